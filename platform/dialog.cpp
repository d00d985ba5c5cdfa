/*
 * Creates modal and modeless dialogs from templates and exchanges data between dialog controls and
 * member variables. loadTemplate resolves the template, createModeless hooks creation so the new
 * window is attached to the object, and DoModal disables the owner, runs the class's modal loop
 * and then undoes its changes in finish. The message map routes IDOK and IDCANCEL to OnOK and
 * OnCancel, and WM_INITDIALOG to OnInitDialog, which fill or read the controls through UpdateData.
 * UpdateData hands a CDataExchange to DoDataExchange, and every DDX or DDV routine first prepares
 * its control through it. On bad input a routine shows a message and calls Fail, whose thrown user
 * exception makes UpdateData return FALSE.
 */
#include "platform/dialog.h"

#include "platform/exceptions.h"
#include "platform/winapp.h"

#include <cerrno>
#include <cwchar>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    // Every message returns FALSE, which hands it to the dialog manager's default processing. The
    // class's own handling reaches the window through the creation hook and the message map
    // instead.
    return FALSE;
}

CDialog::CDialog() = default;

// An integer template id also serves as the help id.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    // IS_INTRESOURCE is also true for a null pointer, hence the explicit null tests. An integer id
    // doubles as the help id, while a named template is copied so that m_lpszTemplateName does not
    // point into the caller's buffer.
    if (lpszTemplateName != nullptr && IS_INTRESOURCE(lpszTemplateName))
    {
        m_lpszTemplateName = lpszTemplateName;
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    }
    else if (lpszTemplateName != nullptr)
    {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
}

CDialog::~CDialog()
{
    // The window is destroyed only when the permanent handle map ties it to this object, so a
    // handle attached elsewhere is left alone.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

LPCDLGTEMPLATE CDialog::loadTemplate(HINSTANCE& hInstance) const
{
    // Sources are tried in order: an in-memory template, then a template handle, then a named
    // resource. hInstance reports the module the template came from, and createModeless passes it
    // on.
    hInstance = AfxGetResourceHandle();
    if (m_lpDialogTemplate != nullptr)
        return m_lpDialogTemplate;
    if (m_hDialogTemplate != nullptr)
        return static_cast<LPCDLGTEMPLATE>(::LockResource(m_hDialogTemplate));
    if (m_lpszTemplateName == nullptr)
        return nullptr;
    HRSRC resource = ::FindResourceW(hInstance, m_lpszTemplateName, MAKEINTRESOURCEW(5));
    // A resource missing from the resource module is searched for again in the executable's own
    // module.
    if (resource == nullptr && hInstance != AfxGetInstanceHandle())
    {
        hInstance = AfxGetInstanceHandle();
        resource = ::FindResourceW(hInstance, m_lpszTemplateName, MAKEINTRESOURCEW(5));
    }
    HGLOBAL data = resource ? ::LoadResource(hInstance, resource) : nullptr;
    return data ? static_cast<LPCDLGTEMPLATE>(::LockResource(data)) : nullptr;
}

BOOL CDialog::createModeless(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInstance)
{
    if (lpDialogTemplate == nullptr)
        return FALSE;
    // The hook is installed before creation so that the window is attached to this object while it
    // is being created, in time for WM_INITDIALOG. It is removed right after, whether creation
    // succeeded or not.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInstance, lpDialogTemplate, SafeHwnd(pParentWnd), &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr)
        return FALSE;
    // If the hook did not attach the new window, it is subclassed now. The result tells whether
    // this object ended up owning the handle.
    if (m_hWnd != hWnd)
        SubclassWindow(hWnd);
    return m_hWnd == hWnd;
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    // A named template is copied into m_strTemplateName and the pointer is redirected to that
    // copy, which stays valid for as long as the dialog exists.
    if (lpszTemplateName != nullptr && !IS_INTRESOURCE(lpszTemplateName))
    {
        m_strTemplateName = lpszTemplateName;
        lpszTemplateName = m_strTemplateName;
    }
    m_lpszTemplateName = lpszTemplateName;
    // An integer id becomes the help id only if none was set before.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    HINSTANCE hInstance = nullptr;
    // loadTemplate still prefers a template given earlier to InitModalIndirect over the name set
    // here.
    return createModeless(loadTemplate(hInstance), m_pParentWnd, hInstance);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    // An indirect template has no owning module, so the resource handle serves as the instance.
    return createModeless(lpDialogTemplate, m_pParentWnd, AfxGetResourceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    if (hDialogTemplate == nullptr)
        return FALSE;
    return CreateIndirect(static_cast<LPCDLGTEMPLATE>(::LockResource(hDialogTemplate)), pParentWnd);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    if (lpDialogTemplate == nullptr)
        return FALSE;
    // These functions only record the template; DoModal picks it up later through loadTemplate. If
    // both a pointer and a handle are recorded, the pointer wins.
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpDialogInit = lpDialogInit;
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    if (hDialogTemplate == nullptr)
        return FALSE;
    m_hDialogTemplate = hDialogTemplate;
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    // The owner is the given parent; failing that, the main window, unless this dialog is the main
    // window; failing that, the active window.
    HWND hWndParent = SafeHwnd(m_pParentWnd);
    if (hWndParent == nullptr)
    {
        CWnd* main = AfxGetMainWnd();
        hWndParent = main != this ? SafeHwnd(main) : nullptr;
    }
    if (hWndParent == nullptr)
        hWndParent = ::GetActiveWindow();
    // A modal dialog belongs to the top-level window of its parent.
    while (hWndParent != nullptr && (::GetWindowLongW(hWndParent, GWL_STYLE) & WS_CHILD))
        hWndParent = ::GetParent(hWndParent);
    // The result may be null, in which case the dialog has no owner.
    return hWndParent;
}

void CDialog::PostModal()
{
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInstance = nullptr;
    LPCDLGTEMPLATE dialogTemplate = loadTemplate(hInstance);
    // -1 reports a template that could not be found or loaded.
    if (dialogTemplate == nullptr)
        return -1;
    HWND hWndParent = PreModal();
    bool enableParent = false;
    // The owner is disabled only if it was enabled and is not the desktop. enableParent records
    // this, so that only a window disabled here is enabled again.
    if (hWndParent != nullptr && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        enableParent = true;
    }
    // A dialog destroyed without EndDialog therefore returns -1. The continue flag is set before
    // creation so that an EndDialog call during initialization takes its modal-loop branch.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    auto finish = [&]() {
        m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
        // The owner is enabled before it is activated, because a disabled window cannot be made
        // active. It is activated while the dialog is still the active window, so activation does
        // not pass elsewhere when the dialog window is destroyed.
        if (enableParent)
            ::EnableWindow(hWndParent, TRUE);
        if (hWndParent != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndParent);
        DestroyWindow();
        PostModal();
    };
    try
    {
        if (createModeless(dialogTemplate, CWnd::FromHandle(hWndParent), hInstance))
        {
            // The loop runs only if the flag is still set once creation returns.
            if (m_nFlags & WF_CONTINUEMODAL)
                RunModalLoop(MLF_SHOWONIDLE);
            // The dialog is hidden without activating any other window before finish destroys it.
            if (m_hWnd != nullptr)
                ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    catch (...)
    {
        // finish runs on both paths, so the owner is re-enabled and the window destroyed even when
        // a handler throws.
        finish();
        throw;
    }
    finish();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // The class's modal loop is ended if it is running or pending, and then the window itself is
    // marked ended through the system call.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, nResult);
}

void CDialog::OnOK()
{
    // A failed validation keeps the dialog open, because the failing DDX or DDV routine has
    // already moved the focus and shown its message.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::PreInitDialog()
{
}

BOOL CDialog::OnInitDialog()
{
    // The controls are filled by running DoDataExchange in the load direction. If that fails, the
    // dialog ends with -1. Returning TRUE lets the system place the focus.
    if (!UpdateData(FALSE))
    {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnSetFont(CFont*)
{
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    PreInitDialog();
    // PreInitDialog runs first, so it sees the controls before any data is exchanged.
    return OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    // Default runs after the notification, so the window's normal font handling still happens.
    return Default();
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard and mouse messages for the dialog or any of its descendants go to
    // IsDialogMessageW, which handles Tab, arrow-key, Enter and Escape navigation. A TRUE result
    // means the message was consumed.
    bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                 (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    if (!input || m_hWnd == nullptr)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

// --- data exchange -------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // The exchange object carries the direction, and DoDataExchange passes it to every DDX and DDV
    // routine it calls.
    CDataExchange dx(this, bSaveAndValidate);
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // The previous lockout window is saved and restored on every path, so nested UpdateData calls
    // leave the thread state as they found it.
    HWND previousLockout = state->m_hLockoutNotifyWindow;
    state->m_hLockoutNotifyWindow = m_hWnd;
    BOOL ok = FALSE;
    try
    {
        DoDataExchange(&dx);
        ok = TRUE;
    }
    catch (CUserException* e)
    {
        // The routine that failed has already told the user.
        e->Delete();
    }
    catch (CException* e)
    {
        // Any other class-library exception is deleted silently, and UpdateData returns FALSE.
        e->Delete();
    }
    catch (...)
    {
        state->m_hLockoutNotifyWindow = previousLockout;
        // Exceptions from outside the class library pass through after the state is restored.
        throw;
    }
    state->m_hLockoutNotifyWindow = previousLockout;
    return ok;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // A control id missing from the dialog throws the not-supported exception.
    HWND hWndCtrl = ::GetDlgItem(SafeHwnd(m_pDlgWnd), nIDC);
    if (hWndCtrl == nullptr)
        AfxThrowNotSupportedException();
    // The control is recorded so that Fail can put the focus back on the last control prepared.
    // Plain controls clear the edit mark.
    m_idLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Marking the control as an edit field makes Fail select its whole text as well.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    // The focus moves only when reading from the controls. The user exception is thrown in both
    // directions and ends DoDataExchange.
    if (m_bSaveAndValidate && m_idLastControl != nullptr)
    {
        ::SetFocus(m_idLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace
{
CString windowText(HWND hWnd)
{
    CString text;
    CWnd::FromHandle(hWnd)->GetWindowText(text);
    return text;
}

// The whole text (surrounding blanks allowed) must be one number.
template <class T>
bool parseNumber(const CString& text, T& value)
{
    const wchar_t* begin = text.GetString();
    wchar_t* end = nullptr;
    // errno is reset so that ERANGE can only come from this conversion.
    errno = 0;
    if constexpr (std::is_floating_point<T>::value)
        value = (T)std::wcstod(begin, &end);
    else if constexpr (std::is_signed<T>::value)
    {
        // The text is read as long long and then bounded by T. For int, "3000000000" parses but
        // exceeds the int maximum, so it is rejected.
        long long v = std::wcstoll(begin, &end, 10);
        if (v < (long long)std::numeric_limits<T>::min() || v > (long long)std::numeric_limits<T>::max())
            return false;
        value = (T)v;
    }
    else
    {
        // Leading blanks are skipped and a minus sign is rejected, because wcstoull accepts
        // negative text and wraps it, turning "-1" into the largest value.
        while (iswspace(*begin))
            ++begin;
        if (*begin == L'-')
            return false;
        unsigned long long v = std::wcstoull(begin, &end, 10);
        if (v > (unsigned long long)std::numeric_limits<T>::max())
            return false;
        value = (T)v;
    }
    // No digits at all, including an empty field, leaves end at begin. Trailing blanks are
    // allowed, but any other trailing character fails, as in "12abc".
    if (end == begin || errno == ERANGE)
        return false;
    while (iswspace(*end))
        ++end;
    return *end == 0;
}

template <class T>
void exchangeNumber(CDataExchange* pDX, int nIDC, T& value, LPCWSTR format, LPCWSTR complaint)
{
    // PrepareEditCtrl marks the field, so a failure selects its text.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        if (!parseNumber(windowText(hWndCtrl), value))
        {
            // The complaint is shown first and then Fail throws, so the remaining exchanges in
            // DoDataExchange are skipped.
            AfxMessageBox(complaint, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    else
    {
        CString text;
        // The format matches T: %I64d and %I64u for 64-bit values, and %.15g for doubles, so 0.25
        // appears as "0.25" without trailing zeros.
        text.Format(format, value);
        ::SetWindowTextW(hWndCtrl, text);
    }
}

const wchar_t kEnterInteger[] = L"Please enter an integer.";
const wchar_t kEnterPositive[] = L"Please enter a positive integer.";
const wchar_t kEnterNumber[] = L"Please enter a number.";
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = windowText(hWndCtrl);
    else
        ::SetWindowTextW(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, LPWSTR value, int nMaxLen)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // GetWindowTextW copies at most nMaxLen - 1 characters plus the terminator. A zero or
        // negative nMaxLen leaves the buffer untouched.
        if (nMaxLen > 0)
            ::GetWindowTextW(hWndCtrl, value, nMaxLen);
    }
    else
    {
        ::SetWindowTextW(hWndCtrl, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { exchangeNumber(pDX, nIDC, value, L"%d", kEnterInteger); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { exchangeNumber(pDX, nIDC, value, L"%u", kEnterPositive); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { exchangeNumber(pDX, nIDC, value, L"%ld", kEnterInteger); }
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { exchangeNumber(pDX, nIDC, value, L"%lu", kEnterPositive); }
void DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value) { exchangeNumber(pDX, nIDC, value, L"%I64d", kEnterInteger); }
void DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value) { exchangeNumber(pDX, nIDC, value, L"%I64u", kEnterPositive); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { exchangeNumber(pDX, nIDC, value, L"%.15g", kEnterNumber); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = (int)::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0);
    }
    else
    {
        // Only the three check states 0 to 2 are sent. Any other value is reset to 0, in the
        // caller's variable as well.
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessageW(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // nIDC must name the first button of the group. The value stays -1 when no button is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    do
    {
        // Only radio buttons are counted, so other controls inside the group do not shift the
        // indexes. With buttons A, B and C and B checked, value becomes 1; if several are checked,
        // the last one wins.
        if (::SendMessageW(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        {
            if (pDX->m_bSaveAndValidate)
            {
                if (::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = index;
            }
            else
            {
                ::SendMessageW(hWndCtrl, BM_SETCHECK, index == value, 0);
            }
            ++index;
        }
        // The walk follows the sibling order. It stops at the next window with WS_GROUP, which
        // starts the following group, or after the last sibling.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != nullptr && !(::GetWindowLongW(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageW(hWndCtrl, TBM_GETPOS, 0, 0);
    else
        ::SendMessageW(hWndCtrl, TBM_SETPOS, TRUE, value);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and setting -1 clears the
    // selection.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

namespace
{
void exchangeComboString(CDataExchange* pDX, int nIDC, CString& value, bool exact)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // The low two style bits hold the combo box type. Every type except the drop-down list has an
    // edit field, and for those the value is the edit field's text.
    bool editable = (::GetWindowLongW(hWndCtrl, GWL_STYLE) & 3) != CBS_DROPDOWNLIST;
    if (pDX->m_bSaveAndValidate)
    {
        if (editable)
        {
            value = windowText(hWndCtrl);
            return;
        }
        int index = (int)::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0);
        value.Empty();
        if (index != CB_ERR)
        {
            int length = (int)::SendMessageW(hWndCtrl, CB_GETLBTEXTLEN, (WPARAM)index, 0);
            // The buffer leaves room for the terminator, and a CB_ERR result is treated as an
            // empty string.
            int copied = (int)::SendMessageW(hWndCtrl, CB_GETLBTEXT, (WPARAM)index, (LPARAM)value.GetBuffer(length + 1));
            value.ReleaseBuffer(copied < 0 ? 0 : copied);
        }
        return;
    }
    // The search starts at the top of the list. CB_FINDSTRING matches items that begin with value,
    // ignoring case, while the exact form matches whole items only.
    int index = exact ? (int)::SendMessageW(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)value.GetString())
                      : (int)::SendMessageW(hWndCtrl, CB_FINDSTRING, (WPARAM)-1, (LPARAM)value.GetString());
    ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
    // When no item matches, CB_SETCURSEL with CB_ERR clears the selection, and an editable combo
    // box still shows the text.
    if (index == CB_ERR && editable)
        ::SetWindowTextW(hWndCtrl, value);
}

void exchangeListString(CDataExchange* pDX, int nIDC, CString& value, bool exact)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        int index = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
        value.Empty();
        if (index != LB_ERR)
        {
            int length = (int)::SendMessageW(hWndCtrl, LB_GETTEXTLEN, (WPARAM)index, 0);
            int copied = (int)::SendMessageW(hWndCtrl, LB_GETTEXT, (WPARAM)index, (LPARAM)value.GetBuffer(length + 1));
            value.ReleaseBuffer(copied < 0 ? 0 : copied);
        }
        return;
    }
    // A list box has no edit field, so an unmatched value just leaves nothing selected.
    int index = exact ? (int)::SendMessageW(hWndCtrl, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)value.GetString())
                      : (int)::SendMessageW(hWndCtrl, LB_FINDSTRING, (WPARAM)-1, (LPARAM)value.GetString());
    ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { exchangeComboString(pDX, nIDC, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) { exchangeComboString(pDX, nIDC, value, true); }

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { exchangeListString(pDX, nIDC, value, false); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) { exchangeListString(pDX, nIDC, value, true); }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control that is already attached is not subclassed again, so later UpdateData calls skip
    // it.
    if (rControl.m_hWnd != nullptr)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl))
        AfxThrowNotSupportedException();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // This must follow the DDX call for the same field. In the load direction it limits the last
    // prepared edit control, and a failure focuses that same control.
    if (pDX->m_bSaveAndValidate)
    {
        if (value.GetLength() > nChars)
        {
            CString message;
            message.Format(L"Please enter no more than %d characters.", nChars);
            AfxMessageBox(message, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    else if (pDX->m_idLastControl != nullptr && pDX->m_bEditLastControl)
    {
        ::SendMessageW(pDX->m_idLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // The range is checked only when reading. Like the other DDV routines, this must follow the
    // DDX call that filled value, so that Fail refers to the right control.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    {
        CString message;
        message.Format(L"Please enter an integer between %d and %d.", minVal, maxVal);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    // The bounds are formatted with %u, so values above the int maximum are shown correctly.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    {
        CString message;
        message.Format(L"Please enter an integer between %u and %u.", minVal, maxVal);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
