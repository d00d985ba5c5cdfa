/*
 * Runs real modal and modeless dialogs of the class library and checks what they did. Each dialog
 * drives itself once its loop runs, from a posted private message or a timer, and records what it
 * saw in public fields that the tests read afterwards. ResourceDialog covers data exchange,
 * notifications and an exception thrown inside the modal loop. MemoryDialog builds its template in
 * memory through TemplateBuilder. SelfDestroyingDialog and TimedDialog end their loops by
 * destroying the window or from a timer.
 */
#include "platform/classlib.h"

#include "dialog_template_builder.h"
#include "platform_test_resources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// Private messages in the WM_APP range, which cannot clash with system messages. The dialogs post
// them to themselves so the work happens while the modal loop pumps.
const UINT WM_TEST_DRIVE = WM_APP + 10;
const UINT WM_TEST_THROW = WM_APP + 11;

// Runs a modal dialog from its resource template the way a user would: the dialog drives itself
// from a posted message once its modal loop runs.
class ResourceDialog : public CDialog
{
public:
    ResourceDialog() : CDialog(IDD_PLATFORM_TEST) {}

    // These starting values differ from what OnDrive types, so the test can tell the load into the
    // controls (name "initial", count "5", box checked, third radio) from the save back.
    CString m_name = L"initial";
    int m_count = 5;
    int m_check = 1;
    int m_radio = 2;
    // Bound through DDX_Control; the first test expects its handle to be null once the dialog is
    // gone.
    CStatic m_label;

    // Set by OnInitDialog; OnCreate reads it to record that WM_CREATE came first.
    bool initialised = false;
    bool createdBeforeInit = false;
    int creates = 0;
    int nameChanges = 0;
    int presses = 0;
    // When set, OnInitDialog posts WM_TEST_THROW instead of WM_TEST_DRIVE, so the drive runs only
    // after a handler has thrown.
    bool throwFirst = false;
    bool survivedThrow = false;
    CString shownName;
    CString shownCount;
    // Stays -1 until OnDrive reads the controls; shownRadio also stays -1 if no radio in the range
    // is checked.
    int shownCheck = -1;
    int shownRadio = -1;

protected:
    // Runs in both directions: at start the members fill the controls, and on OK the controls are
    // read back. DDX_Radio maps the group that starts at IDC_TEST_RADIO1 to a zero-based index.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEST_NAME, m_name);
        DDX_Text(pDX, IDC_TEST_COUNT, m_count);
        DDX_Check(pDX, IDC_TEST_CHECK, m_check);
        DDX_Radio(pDX, IDC_TEST_RADIO1, m_radio);
        DDX_Control(pDX, IDC_TEST_LABEL, m_label);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        ++creates;
        createdBeforeInit = !initialised;
        return CDialog::OnCreate(lpCreateStruct);
    }
    afx_msg void OnNameChange() { ++nameChanges; }
    // Calls the base first so the controls already hold the members' values. It then posts rather
    // than sends, so the next step runs inside DoModal's loop.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        initialised = true;
        PostMessage(throwFirst ? WM_TEST_THROW : WM_TEST_DRIVE);
        return TRUE;
    }
    // Posts the drive before throwing, so work is still queued if the loop recovers. The second
    // test expects IDOK after this, which needs the loop to keep dispatching past the exception.
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        PostMessage(WM_TEST_DRIVE);
        throw std::runtime_error("handler failed inside the modal loop");
    }
    // Reads what the controls show, changes them as a user would, then clicks synchronously.
    // BM_CLICK sends the button's WM_COMMAND through the message map to OnPress.
    afx_msg LRESULT OnDrive(WPARAM, LPARAM)
    {
        survivedThrow = throwFirst;
        GetDlgItemText(IDC_TEST_NAME, shownName);
        GetDlgItemText(IDC_TEST_COUNT, shownCount);
        shownCheck = (int)IsDlgButtonChecked(IDC_TEST_CHECK);
        // Relies on the three radio ids being consecutive and keeps the offset of the checked one;
        // with m_radio 2 that gives 2.
        for (int id = IDC_TEST_RADIO1; id <= IDC_TEST_RADIO3; ++id)
            if (IsDlgButtonChecked(id))
                shownRadio = id - IDC_TEST_RADIO1;
        // What the user changes before pressing the button.
        SetDlgItemText(IDC_TEST_NAME, L"typed");
        // Padded with blanks: the test expects m_count to be 42, so the integer exchange must
        // accept surrounding spaces.
        SetDlgItemText(IDC_TEST_COUNT, L" 42 ");
        CheckDlgButton(IDC_TEST_CHECK, BST_UNCHECKED);
        CheckRadioButton(IDC_TEST_RADIO1, IDC_TEST_RADIO3, IDC_TEST_RADIO1);
        GetDlgItem(IDC_TEST_PRESS)->SendMessage(BM_CLICK);
        return 0;
    }
    afx_msg void OnPress()
    {
        ++presses;
        // Pressing the button confirms the dialog like the OK button.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(IDOK)->GetSafeHwnd());
    }
    DECLARE_MESSAGE_MAP()
};

// A handler that is not listed here is never reached, however it is declared.
BEGIN_MESSAGE_MAP(ResourceDialog, CDialog)
    ON_WM_CREATE()
    ON_EN_CHANGE(IDC_TEST_NAME, OnNameChange)
    ON_MESSAGE(WM_TEST_DRIVE, OnDrive)
    ON_MESSAGE(WM_TEST_THROW, OnThrow)
    ON_BN_CLICKED(IDC_TEST_PRESS, OnPress)
END_MESSAGE_MAP()

const WORD kButtonAtom = 0x0080;
const WORD kEditAtom = 0x0081;
// Control ids shared by the template in memoryTemplate and by MemoryDialog's message map and data
// exchange.
const WORD kActionButton = 300;
const WORD kTextEdit = 301;

// Has no resource id. It is used either modeless through CreateIndirect or modal after
// InitModalIndirect, and its counters show how often init, click and cancel ran.
class MemoryDialog : public CDialog
{
public:
    CString m_text = L"from member";
    int initialisations = 0;
    int clicks = 0;
    int cancels = 0;
    bool endOnClick = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kTextEdit, m_text); }
    BOOL OnInitDialog() override
    {
        ++initialisations;
        return CDialog::OnInitDialog();
    }
    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }
    // With endOnClick set, saves the controls into the members before ending. m_text then holds
    // the edit's text and DoModal returns 77.
    afx_msg void OnAction()
    {
        ++clicks;
        if (endOnClick)
        {
            UpdateData(TRUE);
            EndDialog(77);
        }
    }
    // Edits first, then clicks synchronously, so OnAction sees the new text when it saves.
    afx_msg LRESULT OnDrive(WPARAM, LPARAM)
    {
        SetDlgItemText(kTextEdit, L"edited in memory dialog");
        GetDlgItem(kActionButton)->SendMessage(BM_CLICK);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MemoryDialog, CDialog)
    ON_BN_CLICKED(kActionButton, OnAction)
    ON_MESSAGE(WM_TEST_DRIVE, OnDrive)
END_MESSAGE_MAP()

TemplateBuilder memoryTemplate(DWORD extraStyle)
{
    // A 160 by 60 popup with a caption, holding the Act button and the text edit. extraStyle is
    // OR-ed into the dialog style, and every caller here passes 0.
    TemplateBuilder builder(WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle, 160, 60, L"Memory dialog");
    builder.item(kButtonAtom, kActionButton, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 50, 14, L"Act");
    builder.item(kEditAtom, kTextEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 10, 80, 14, L"");
    return builder;
}

// Answers the modal dialog's first idle moment with a message that makes it drive itself.
class DrivenMemoryDialog : public MemoryDialog
{
protected:
    BOOL OnInitDialog() override
    {
        // Keeps the base's return value, then posts so the drive runs once DoModal's loop is
        // pumping.
        BOOL result = MemoryDialog::OnInitDialog();
        PostMessage(WM_TEST_DRIVE);
        return result;
    }
};
}

// One DoModal call runs the whole scenario: init posts the drive, the drive edits and clicks, the
// click posts IDOK, and OK saves the controls into the members.
TEST(Dialog, ModalFromResourceExchangesDataAndEndsWithOk)
{
    ResourceDialog dialog;
    INT_PTR result = dialog.DoModal();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(dialog.creates, 1);
    EXPECT_TRUE(dialog.createdBeforeInit);
    // Loading the controls does not notify the dialog; the user's edit does.
    EXPECT_EQ(dialog.nameChanges, 1);
    // Members went into the controls when the dialog started...
    EXPECT_STREQ(dialog.shownName, L"initial");
    EXPECT_STREQ(dialog.shownCount, L"5");
    EXPECT_EQ(dialog.shownCheck, BST_CHECKED);
    EXPECT_EQ(dialog.shownRadio, 2);
    // ...the click reached the message-map handler, and OK brought the controls back.
    EXPECT_EQ(dialog.presses, 1);
    // After OK, "typed" is saved, " 42 " is parsed to 42, the cleared box gives 0 and the first
    // radio gives index 0.
    EXPECT_STREQ(dialog.m_name, L"typed");
    EXPECT_EQ(dialog.m_count, 42);
    EXPECT_EQ(dialog.m_check, 0);
    EXPECT_EQ(dialog.m_radio, 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_label.m_hWnd, nullptr);   // the bound control was released with its window
}

// throwFirst sends the first posted message to OnThrow. Getting IDOK and one press proves the
// drive still ran after the exception.
TEST(Dialog, ModalLoopSurvivesAnExceptionInAHandler)
{
    ResourceDialog dialog;
    dialog.throwFirst = true;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.survivedThrow);
    EXPECT_EQ(dialog.presses, 1);
}

// InitModalIndirect stores the template for DoModal. The 77 passed to EndDialog becomes DoModal's
// result.
TEST(Dialog, ModalFromInMemoryTemplateEndsWithTheHandlersCode)
{
    TemplateBuilder builder = memoryTemplate(0);
    DrivenMemoryDialog dialog;
    dialog.endOnClick = true;
    ASSERT_TRUE(dialog.InitModalIndirect(builder.get()));
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_EQ(dialog.initialisations, 1);
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_STREQ(dialog.m_text, L"edited in memory dialog");
}

// CreateIndirect returns with the window live and OnInitDialog already run, so the controls can be
// read and clicked without a message loop.
TEST(Dialog, ModelessFromInMemoryTemplate)
{
    TemplateBuilder builder = memoryTemplate(0);
    MemoryDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(builder.get()));
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.initialisations, 1);
    CString shown;
    dialog.GetDlgItemText(kTextEdit, shown);
    EXPECT_STREQ(shown, L"from member");

    dialog.GetDlgItem(kActionButton)->SendMessage(BM_CLICK);
    EXPECT_EQ(dialog.clicks, 1);
    dialog.SetDlgItemText(kTextEdit, L"changed");
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.m_text, L"changed");

    // Escape goes through PreTranslateMessage and the dialog manager to OnCancel, which ends
    // a modeless dialog without destroying it.
    MSG escape = {dialog.GetDlgItem(kTextEdit)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001};
    EXPECT_TRUE(AfxPreTranslateMessage(&escape));
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_NE(dialog.m_hWnd, nullptr);
    // Cancel left the window alive, so it is destroyed explicitly here.
    EXPECT_TRUE(dialog.DestroyWindow());
}

namespace
{
// Destroys its own window inside the modal loop instead of calling EndDialog; the test expects
// DoModal to return -1 and the handle to be cleared.
class SelfDestroyingDialog : public CDialog
{
public:
    SelfDestroyingDialog() : CDialog(IDD_PLATFORM_TEST) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        PostMessage(WM_TEST_DRIVE);
        return TRUE;
    }
    afx_msg LRESULT OnDrive(WPARAM, LPARAM)
    {
        DestroyWindow();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfDestroyingDialog, CDialog)
    ON_MESSAGE(WM_TEST_DRIVE, OnDrive)
END_MESSAGE_MAP()
}

TEST(Dialog, DestroyingAModalDialogEndsItsLoop)
{
    SelfDestroyingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

namespace
{
// Ends itself from a timer, so its modal loop goes idle first.
class TimedDialog : public CDialog
{
public:
    TimedDialog() : CDialog(IDD_PLATFORM_TEST) {}
    bool shownWhenEnded = false;
    bool stayHidden = false;
    int refusedShows = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Timer 1 with a 50 ms period, so the first tick comes after the loop has handled the
        // messages already queued.
        SetTimer(1, 50);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        // Kills the timer first so a later tick cannot end the dialog again, then samples
        // visibility just before ending with 5.
        KillTimer(1);
        shownWhenEnded = IsWindowVisible() != FALSE;
        EndDialog(5);
    }
    // A quiet dialog refuses to become visible while it runs.
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos)
    {
        // Calls the base first, then strips any show request and counts each refusal.
        CDialog::OnWindowPosChanging(lpwndpos);
        if (stayHidden && (lpwndpos->flags & SWP_SHOWWINDOW))
        {
            lpwndpos->flags &= ~SWP_SHOWWINDOW;
            ++refusedShows;
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimedDialog, CDialog)
    ON_WM_TIMER()
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()
}

// A nested modal dialog owned by a modeless one must leave the caller's temporary CWnd for the
// edit in place. The lookup through z7FindTemporary must still return the same pointer with the
// same handle.
TEST(Dialog, ModalRunKeepsTheCallersTemporaryObjects)
{
    TemplateBuilder builder = memoryTemplate(0);
    MemoryDialog owner;
    ASSERT_TRUE(owner.CreateIndirect(builder.get()));
    HWND hEdit = ::GetDlgItem(owner.m_hWnd, kTextEdit);
    CWnd* edit = owner.GetDlgItem(kTextEdit);   // a temporary: the edit has no object of its own
    ASSERT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);

    TimedDialog nested;
    // Set directly so the nested dialog is owned by the modeless one.
    nested.m_pParentWnd = &owner;
    EXPECT_EQ(nested.DoModal(), 5);
    EXPECT_TRUE(nested.shownWhenEnded);   // the hidden template was shown once the loop was idle
    EXPECT_EQ(z7FindTemporary(RUNTIME_CLASS(CWnd), hEdit), edit);
    EXPECT_EQ(edit->m_hWnd, hEdit);
    owner.DestroyWindow();
}

TEST(Dialog, ModalDialogCanStayHiddenThroughWindowPosChanging)
{
    TimedDialog quiet;
    quiet.stayHidden = true;
    // With the show blocked, OnTimer finds the window invisible, yet the loop still ends with 5.
    EXPECT_EQ(quiet.DoModal(), 5);
    EXPECT_GE(quiet.refusedShows, 1);
    EXPECT_FALSE(quiet.shownWhenEnded);
}

TEST(Dialog, MissingTemplateFailsCleanly)
{
    CDialog missing(9999u);
    // 9999 names no template here, so DoModal returns -1 and modeless Create returns FALSE.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(9999u));
}
