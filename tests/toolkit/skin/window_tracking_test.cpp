// Window tracking and the skin object base: the class table, objects for the children of a
// template dialog, subclassing and its removal, filters, Windows Forms names, dialog kinds, the
// skin-change notices across threads, the DC test, the two message roads and detaching.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_frame_test_support.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/registrations.h"
#include "toolkit/skin/skin_object_app_frame.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_object_button.h"
#include "toolkit/skin/skin_object_lists.h"

namespace
{
// Reads the window's current procedure, so tests can tell whether SkinObjectWindowProc,
// RecordingProc or a saved procedure is installed.
WNDPROC ProcOf(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
}

// A function-local static: every window using RecordingProc appends to this one list, so tests
// clear it before the messages they want to check.
std::vector<UINT>& Recorded()
{
    static std::vector<UINT> messages;
    return messages;
}

// Records each message and then falls back to DefWindowProcW, which makes the class own its
// procedure rather than use a system one.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Recorded().push_back(message);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t kOwnClass[] = L"SkinTestOwnProcedure";

// The result of RegisterClassW is ignored: registering a name a second time fails and leaves the
// first registration in use, so CreateOwn may be called repeatedly with one name.
void RegisterOwnClass(const wchar_t* name = kOwnClass)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// Registers the class, then makes a parentless 200 by 150 window at 10,10; the manager's creation
// tracking may attach an object to it, which several tests remove at once.
HWND CreateOwn(const wchar_t* name = kOwnClass, DWORD style = WS_OVERLAPPEDWINDOW)
{
    RegisterOwnClass(name);
    return CreateWindowExW(0, name, L"own", style, 10, 10, 200, 150, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// A frame object that records what reaches its message map and paints WM_PAINT red.
class RecordingFrame : public CQTKSkinObjectFrame
{
public:
    // Every message handed to the message map, in arrival order; tests count it to see which road
    // let a message through.
    std::vector<UINT> mapMessages;
    // Paints WM_PAINT red over a 1000 by 1000 area through the object's paint DC and returns it as
    // handled with result 0; every other message is recorded and passed on to the frame's own map.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        mapMessages.push_back(message);
        if (message == WM_PAINT)
        {
            CQTKSkinObjectPaintDC dc(this);
            RECT all = {0, 0, 1000, 1000};
            dc.FillSolidRect(&all, RGB(255, 0, 0));
            *result = 0;
            return TRUE;
        }
        return CQTKSkinObjectFrame::OnWndMsg(message, wParam, lParam, result);
    }
};

// Registers the object in the manager's window map under the write lock before hooking, so any
// lookup made while AttachHook runs already finds it. With forceSubclass TRUE the tests below see
// SkinObjectWindowProc installed even on a window with its own procedure. Callers first remove the
// object the manager made for the window.
RecordingFrame* AttachRecording(CQTKSkinManager* manager, HWND hwnd, BOOL forceSubclass)
{
    RecordingFrame* object = new RecordingFrame();
    object->m_pSkinManager = manager;
    object->m_bForceSubclass = forceSubclass;
    {
        // The lock scope ends before AttachHook, so the lock is not held while hooking.
        WriteLockScope lock(manager);
        manager->m_mapWindows.SetAt(hwnd, object);
    }
    object->AttachHook(hwnd, nullptr, TRUE);
    return object;
}
} // namespace

TEST(SkinClassMapTest, DefaultTableAndAliases)
{
    FrameStyle style;
    CQTKSkinObjectClassMap* map = style.manager()->GetClassMap();
    ASSERT_NE(nullptr, map);
    // The default table holds 41 entries.
    EXPECT_EQ(41, map->GetCount());
    // Lookup ignores case: "edit" and "EDIT" find the same entry.
    EXPECT_EQ(map->Lookup(L"edit"), map->Lookup(L"EDIT"));
    EXPECT_EQ(map->Lookup(L"Edit"), map->Lookup(L"TMemo"));
    EXPECT_EQ(map->Lookup(L"ListBox"), map->Lookup(L"ComboLBox"));
    EXPECT_NE(nullptr, map->Lookup(L"#32768"));
    // The menu class has an entry, but its factory makes no object.
    EXPECT_EQ(nullptr, map->Lookup(L"#32768")->CreateObject(L"#32768", nullptr));
    // The dialog class has no entry; dialogs get their frame objects by another route.
    EXPECT_EQ(nullptr, map->Lookup(L"#32770"));
    // The aliases are entered only when absent: a second run leaves them as they are.
    CQTKSkinObjectClassInfo* tbutton = map->Lookup(L"TButton");
    // A second run of AddDefaultClasses must not grow the table: the count stays 41.
    map->AddDefaultClasses();
    EXPECT_EQ(41, map->GetCount());
    EXPECT_EQ(tbutton, map->Lookup(L"TButton"));   // the alias was there: left alone
    EXPECT_NE(map->Lookup(L"Button"), map->Lookup(L"TButton"));   // while the class got a new entry
    // Kinds: edits and list boxes are user32 controls, list and tree views common controls.
    CQTKSkinObject* edit = map->Lookup(L"Edit")->CreateObject(L"Edit", nullptr);
    // The three objects are made by the factories alone, with no window.
    CQTKSkinObject* tree = map->Lookup(L"SysTreeView32")->CreateObject(L"SysTreeView32", nullptr);
    CQTKSkinObject* button = map->Lookup(L"Button")->CreateObject(L"Button", nullptr);
    EXPECT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CQTKSkinObjectUser32Control)));
    EXPECT_TRUE(tree->IsKindOf(RUNTIME_CLASS(CQTKSkinObjectComCtl32Control)));
    EXPECT_TRUE(button->IsKindOf(RUNTIME_CLASS(CQTKSkinObjectFrame)));
    // A button is a frame object but not a user32 control, unlike the edit.
    EXPECT_FALSE(button->IsKindOf(RUNTIME_CLASS(CQTKSkinObjectUser32Control)));
    edit->InternalRelease();
    tree->InternalRelease();
    button->InternalRelease();
}

TEST(WindowTrackingTest, TemplateDialogChildrenAreSubclassedAndPutBack)
{
    FrameStyle style;
    // The child classes are the standard dialog-template ordinals: 0x82 static, 0x81 edit, 0x83
    // list box and 0x80 button.
    HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 200, 120,
                                       {{0x82, nullptr, 10, SS_LEFT, 5, 5, 80, 10, L"Label"},
                                        {0x81, nullptr, 11, ES_MULTILINE | WS_VSCROLL, 5, 20, 80, 40, L""},
                                        {0x83, nullptr, 12, LBS_NOTIFY, 90, 5, 60, 40, nullptr},
                                        {0x80, nullptr, 13, BS_PUSHBUTTON, 90, 60, 50, 14, L"OK"}});
    ASSERT_NE(nullptr, dialog);
    CQTKSkinManager* manager = style.manager();
    struct Expect
    {
        int id;
        CRuntimeClass* kind;
    } expected[] = {{10, RUNTIME_CLASS(CQTKSkinObjectApplicationFrame)},   // a class the table does not name
                    {11, RUNTIME_CLASS(CQTKSkinObjectEdit)},
                    {12, RUNTIME_CLASS(CQTKSkinObjectListBox)},
                    {13, RUNTIME_CLASS(CQTKSkinObjectButton)}};
    // Each child with the procedure its object saved, so after removal the test can check that the
    // very same procedure was put back.
    std::vector<std::pair<HWND, WNDPROC>> saved;
    for (const Expect& e : expected)
    {
        HWND child = GetDlgItem(dialog, e.id);
        CQTKSkinObject* object = manager->FindSkinObject(child);
        ASSERT_NE(nullptr, object) << e.id;
        EXPECT_EQ(e.kind, object->GetRuntimeClass()) << e.id;
        EXPECT_TRUE(object->m_bSystemProcedure) << e.id;
        EXPECT_TRUE(object->m_bSubclassed) << e.id;
        // The shared SkinObjectWindowProc is installed on every child.
        EXPECT_EQ(&SkinObjectWindowProc, ProcOf(child)) << e.id;
        // Never the permanent class-library object of the window.
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(child));
        saved.push_back({child, object->m_pfnSavedWndProc});
    }
    CQTKSkinObjectFrame* frame = FrameOf(manager, dialog);
    ASSERT_NE(nullptr, frame);
    // A plain template dialog with a modal frame gets dialog kind 2.
    EXPECT_EQ(2, frame->m_nDialogKind);
    EXPECT_EQ(&SkinObjectWindowProc, ProcOf(dialog));
    // The subclassed controls still work through their own procedures.
    SetDlgItemTextW(dialog, 11, L"through the skin");
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, 11, text, 64);
    EXPECT_STREQ(L"through the skin", text);

    // With TRUE the objects are detached as they go, which restores each child's saved procedure
    // and the dialog's procedure; compare the FALSE run further down, which leaves the shared
    // procedure in place.
    manager->RemoveAllSkinObjects(TRUE);
    for (const auto& s : saved)
    {
        EXPECT_EQ(nullptr, manager->FindSkinObject(s.first));
        EXPECT_EQ(s.second, ProcOf(s.first));
    }
    EXPECT_NE(&SkinObjectWindowProc, ProcOf(dialog));
    DestroyWindow(dialog);
}

TEST(WindowTrackingTest, FiltersAndWindowsFormsNames)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    InitCommonControls();
    // A tooltip and a window of the OLE main-thread class get no object.
    HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, tooltip);
    EXPECT_EQ(nullptr, manager->FindSkinObject(tooltip));
    DestroyWindow(tooltip);
    HWND ole = CreateOwn(L"XOleMainThreadWndClass");
    ASSERT_NE(nullptr, ole);
    EXPECT_EQ(nullptr, manager->FindSkinObject(ole));
    DestroyWindow(ole);

    // A host whose own object is removed at once, so AttachSkinObject can be tried with any class
    // name: the name passed, not the window's real class, picks the object kind.
    HWND plain = CreateOwn(L"SkinTestFormsHost");
    ASSERT_NE(nullptr, plain);
    manager->RemoveSkinObject(plain, TRUE);
    // A Windows Forms name counts by the part after the first dot only when another dot follows
    // it: "WindowsForms10.EDIT.app…" gives an edit object, while "WindowsForms10.EDIT" and bare
    // "WindowsForms10" fall back to the application frame. All five still set m_bWindowsForms.
    struct Case
    {
        const wchar_t* name;
        CRuntimeClass* kind;
    } cases[] = {
        {L"WindowsForms10.EDIT.app.0.2bf8098_r6_ad1", RUNTIME_CLASS(CQTKSkinObjectEdit)},
        {L"WindowsForms10.SysTreeView32.app.0.1", RUNTIME_CLASS(CQTKSkinObjectTreeView)},
        {L"WindowsForms10.Window.8.app.0.1", RUNTIME_CLASS(CQTKSkinObjectApplicationFrame)},
        {L"WindowsForms10", RUNTIME_CLASS(CQTKSkinObjectApplicationFrame)},
        {L"WindowsForms10.EDIT", RUNTIME_CLASS(CQTKSkinObjectApplicationFrame)},
    };
    for (const Case& c : cases)
    {
        CQTKSkinObject* object = manager->AttachSkinObject(plain, c.name, nullptr, TRUE);
        ASSERT_NE(nullptr, object) << c.name;
        EXPECT_EQ(c.kind, object->GetRuntimeClass()) << c.name;
        EXPECT_TRUE(object->m_bWindowsForms);
        // Removed after each case so that the next attach starts on a window with no object.
        manager->RemoveSkinObject(plain, TRUE);
    }
    // A class name given with an excluded part or in the list gets nothing.
    EXPECT_EQ(nullptr, manager->AttachSkinObject(plain, L"Internet Explorer_Server", nullptr, TRUE));
    EXPECT_EQ(nullptr, manager->AttachSkinObject(plain, L"ime", nullptr, TRUE));
    // "WorkerW" is excluded by its class name alone.
    EXPECT_TRUE(manager->IsWindowExcluded(plain, L"WorkerW", nullptr, FALSE));
    EXPECT_FALSE(manager->IsWindowExcluded(plain, nullptr, nullptr, TRUE));
    DestroyWindow(plain);
}

TEST(WindowTrackingTest, OwnProcedureIsNotSubclassed)
{
    FrameStyle style;
    HWND own = CreateOwn();
    ASSERT_NE(nullptr, own);
    // A window of a class with its own procedure still gets an object from the manager.
    CQTKSkinObject* object = style.manager()->FindSkinObject(own);
    ASSERT_NE(nullptr, object);
    EXPECT_FALSE(object->m_bSystemProcedure);
    EXPECT_FALSE(object->m_bSubclassed);
    // The class's own procedure stays installed: nothing was subclassed.
    EXPECT_EQ(&RecordingProc, ProcOf(own));
    DestroyWindow(own);
    // WM_NCDESTROY reaches the object only through the default procedures (not hooked here), so
    // the object is taken away by the manager.
    style.manager()->RemoveSkinObject(own, TRUE);
}

TEST(WindowTrackingTest, SkinnedDCOfAMemoryDC)
{
    FrameStyle style;
    HDC memory = CreateCompatibleDC(nullptr);
    // The memory DC belongs to no window, so only the options decide: it counts as skinned with 31
    // but not with 15, and 31 differs from 15 only in the bit of value 16.
    style.manager()->SetSkinOptions(15);
    EXPECT_FALSE(style.manager()->IsSkinnedDC(memory));
    style.manager()->SetSkinOptions(31);
    EXPECT_TRUE(style.manager()->IsSkinnedDC(memory));
    DeleteDC(memory);
    // A window DC of a skinned dialog is skinned; one of a window without an object is not.
    HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION, 0, 100, 50, {});
    HDC dc = GetWindowDC(dialog);
    EXPECT_TRUE(style.manager()->IsSkinnedDC(dc));
    ReleaseDC(dialog, dc);
    // Removing the object makes a DC of the same window unskinned.
    style.manager()->RemoveSkinObject(dialog, TRUE);
    dc = GetWindowDC(dialog);
    EXPECT_FALSE(style.manager()->IsSkinnedDC(dc));
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
}

TEST(SkinObjectTest, IgnoredMessagesNeverReachTheMap)
{
    FrameStyle style;
    HWND own = CreateOwn(L"SkinTestRoads");
    // The object the manager made is removed, so the recording one replaces it.
    style.manager()->RemoveSkinObject(own, TRUE);
    RecordingFrame* object = AttachRecording(style.manager(), own, FALSE);
    object->m_bSystemProcedure = TRUE;   // so that the subclass road takes every message
    // WM_COMMAND, WM_NOTIFY, WM_SETCURSOR and WM_ACTIVATE are refused on both roads, each
    // returning FALSE with nothing added to the map's record.
    for (UINT message : {(UINT)WM_COMMAND, (UINT)WM_NOTIFY, (UINT)WM_SETCURSOR, (UINT)WM_ACTIVATE})
    {
        WPARAM w = 0;
        LPARAM l = 0;
        LRESULT r = 0;
        EXPECT_FALSE(object->HandleHookedMessage(message, &w, &l, &r));
        EXPECT_FALSE(object->HandleDefaultProcMessage(message, &w, &l, &r));
    }
    EXPECT_TRUE(object->mapMessages.empty());
    // Other messages do reach it. A window subclassed without a system procedure has only its
    // timers handled on the subclass road; the rest comes back on the default-procedure road.
    WPARAM w = 0;
    LPARAM l = 0;
    LRESULT r = 0;
    // With m_bSystemProcedure set, WM_SIZE on the subclass road reaches the map: count 1.
    object->HandleHookedMessage(WM_SIZE, &w, &l, &r);
    EXPECT_EQ(1u, object->mapMessages.size());
    object->m_bSystemProcedure = FALSE;
    // Now without the system procedure, WM_SIZE on the subclass road is skipped: count stays 1.
    object->HandleHookedMessage(WM_SIZE, &w, &l, &r);
    EXPECT_EQ(1u, object->mapMessages.size());
    // WM_TIMER still passes on the subclass road: count 2.
    object->HandleHookedMessage(WM_TIMER, &w, &l, &r);
    EXPECT_EQ(2u, object->mapMessages.size());
    // The default-procedure road takes the WM_SIZE the subclass road skipped: count 3.
    object->HandleDefaultProcMessage(WM_SIZE, &w, &l, &r);
    EXPECT_EQ(3u, object->mapMessages.size());
    // The state query is answered on the default-procedure road without the map.
    r = 5;
    // The query returns TRUE and overwrites r, from 5 to 0, while the map count stays 3.
    EXPECT_TRUE(object->HandleDefaultProcMessage(QTK_WM_SKINFRAMEWORK_QUERYSTATE, &w, &l, &r));
    EXPECT_EQ(0, r);
    EXPECT_EQ(3u, object->mapMessages.size());
    style.manager()->RemoveSkinObject(own, TRUE);
    DestroyWindow(own);
}

TEST(SkinObjectTest, PaintWithADcInWParamPaintsIntoThatDc)
{
    FrameStyle style;
    HWND own = CreateOwn(L"SkinTestPaint");
    style.manager()->RemoveSkinObject(own, TRUE);
    RecordingFrame* object = AttachRecording(style.manager(), own, TRUE);
    object->m_bSystemProcedure = TRUE;
    ASSERT_EQ(&SkinObjectWindowProc, ProcOf(own));
    Canvas canvas(20, 20);
    // The DC travels in wParam; RecordingFrame's paint DC must draw into it rather than into the
    // window, so the canvas centre turns red.
    SendMessageW(own, WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    EXPECT_EQ(RGB(255, 0, 0), canvas.at(10, 10));
    // No default-procedure descriptor remains pushed once the paint has been handled.
    EXPECT_EQ(0u, object->GetDescriptorDepth());
    style.manager()->RemoveSkinObject(own, TRUE);
    DestroyWindow(own);
}

TEST(SkinObjectTest, DetachingWithTheDestroyedFlagSendsNoSinkRemoved)
{
    FrameStyle style;
    HWND own = CreateOwn(L"SkinTestDetach");
    style.manager()->RemoveSkinObject(own, TRUE);
    RecordingFrame* object = AttachRecording(style.manager(), own, TRUE);
    ASSERT_EQ(&SkinObjectWindowProc, ProcOf(own));
    // Cleared so that only messages sent during the detach are checked.
    Recorded().clear();
    // With TRUE the saved procedure comes back and RecordingProc never sees
    // QTK_WM_HOOKMANAGER_SINKREMOVED.
    object->DetachHook(TRUE);
    EXPECT_EQ(&RecordingProc, ProcOf(own));
    for (UINT m : Recorded())
        EXPECT_NE(QTK_WM_HOOKMANAGER_SINKREMOVED, m);
    // The same object is hooked again to the same window, to try the other flag.
    object->AttachHook(own, nullptr, TRUE);
    ASSERT_EQ(&SkinObjectWindowProc, ProcOf(own));
    Recorded().clear();
    object->DetachHook(FALSE);
    EXPECT_EQ(&RecordingProc, ProcOf(own));
    // With FALSE the window's own procedure does receive the sink-removed message.
    EXPECT_NE(Recorded().end(), std::find(Recorded().begin(), Recorded().end(), QTK_WM_HOOKMANAGER_SINKREMOVED));
    style.manager()->RemoveSkinObject(own, TRUE);
    DestroyWindow(own);
}

TEST(SkinObjectTest, AWindowWhoseObjectIsGoneKeepsItsClassProcedure)
{
    FrameStyle style;
    HWND dialog = CreateTemplateDialog(WS_POPUP, 0, 100, 50, {{0x81, nullptr, 11, 0, 5, 5, 80, 12, L""}});
    HWND edit = GetDlgItem(dialog, 11);
    ASSERT_EQ(&SkinObjectWindowProc, ProcOf(edit));
    // The objects go without being detached: the procedure stays the shared one.
    style.manager()->RemoveAllSkinObjects(FALSE);
    ASSERT_EQ(&SkinObjectWindowProc, ProcOf(edit));
    SetWindowTextW(edit, L"still an edit");
    wchar_t text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(L"still an edit", text);
    // The shared procedure, with no object left, still hands the edit its class behaviour: 13 is
    // the length of "still an edit".
    EXPECT_EQ(13, SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    DestroyWindow(dialog);
}

namespace
{
struct SheetParent
{
    HWND tab = nullptr;
    DWORD_PTR record[3] = {};
};

// Stores the creation lParam in DWLP_USER and answers PSM_GETTABCONTROL with the sheet's own
// window as its tab control; every other message is left unhandled.
INT_PTR CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    if (message == PSM_GETTABCONTROL)
    {
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(hwnd));
        return TRUE;
    }
    return FALSE;
}
} // namespace

TEST(WindowTrackingTest, DialogKindsOfPagesAndAForgedSheetRecord)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    struct Case
    {
        const char* what;
        bool forged;
        DWORD flags;
        int kind;
    } cases[] = {{"tabbed sheet", false, 0, 6}, {"wizard", false, PSH_WIZARD, 2}, {"forged pointer", true, 0, 2}};
    for (const Case& c : cases)
    {
        // Static, so the address stored in the sheet's DWLP_USER stays valid; the record is filled
        // after the sheet exists but before the page is created.
        static DWORD_PTR record[3];
        HWND sheet = CreateTemplateDialog(WS_POPUP | WS_CAPTION, 0, 200, 120, {}, nullptr, &SheetProc,
                                          c.forged ? 0x10 : reinterpret_cast<LPARAM>(record));
        ASSERT_NE(nullptr, sheet);
        // Slot 0 holds the sheet window, slot 1 zero and slot 2 the PSH_ flags of the case.
        record[0] = reinterpret_cast<DWORD_PTR>(sheet);
        record[1] = 0;
        record[2] = c.flags;
        HWND page = CreateTemplateDialog(WS_CHILD | DS_CONTROL, 0, 100, 60, {}, sheet);
        ASSERT_NE(nullptr, page) << c.what;
        CQTKSkinObjectFrame* frame = FrameOf(manager, page);
        ASSERT_NE(nullptr, frame) << c.what;
        EXPECT_EQ(c.kind, frame->m_nDialogKind) << c.what;
        // Destroying the sheet also destroys its child page.
        DestroyWindow(sheet);
    }
}

namespace
{
// Written by the worker thread and read by the test thread, hence atomics; wParam and lParam start
// at 99, so a notice never seen cannot pass for the expected 1 and 0.
struct ThreadRecord
{
    std::atomic<HWND> dialog{nullptr};
    std::atomic<CQTKSkinObject*> object{nullptr};
    std::atomic<bool> attached{false};
    std::atomic<bool> gotChange{false};
    std::atomic<WPARAM> wParam{99};
    std::atomic<LPARAM> lParam{99};
    std::atomic<bool> quit{false};
};
// Points at the running test's record only while the thread test runs; ThreadDialogProc ignores
// skin notices while it is null.
ThreadRecord* g_thread = nullptr;
// Counts WM_SYSCOLORCHANGE on any dialog using ThreadDialogProc; reset before the skin is opened.
std::atomic<int> g_sysColorChanges{0};

// Returns TRUE only for WM_INITDIALOG; it records the notice's parameters without handling
// anything.
INT_PTR CALLBACK ThreadDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == QTK_WM_SKINFRAMEWORK_SKINCHANGED && g_thread)
    {
        g_thread->wParam = wParam;
        g_thread->lParam = lParam;
        g_thread->gotChange = true;
    }
    if (message == WM_SYSCOLORCHANGE)
        ++g_sysColorChanges;
    return message == WM_INITDIALOG;
}
} // namespace

TEST(WindowTrackingTest, SecondThreadGetsObjectsAndTheChangeNotice)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    ThreadRecord record;
    g_thread = &record;
    std::thread worker([&]() {
        // Sets up the creation hook for the worker thread, so the dialog created on it gets an
        // object.
        manager->EnsureThreadHook();
        HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION, 0, 100, 50, {}, nullptr, &ThreadDialogProc);
        CQTKSkinObject* object = manager->FindSkinObject(dialog);
        record.attached = object != nullptr;
        if (object)
        {
            // A mark that only the object's own refresh of its skin state clears (to -1).
            object->m_nClientPaint = 7;
            record.object = object;
        }
        // Stored last: once the test thread sees a non-null dialog, the atomic stores of attached
        // and object before it are visible too.
        record.dialog = dialog;
        MSG msg;
        // Messages posted to the worker's windows are handled only while this loop dispatches
        // them, until the test thread sets quit.
        while (!record.quit)
        {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(5);
        }
        // Clean-up stays on the worker: its object and window are removed there, then the thread's
        // creation hook.
        manager->RemoveSkinObject(dialog, TRUE);
        DestroyWindow(dialog);
        QTKRemoveSkinCreationHook();
    });
    // Waits until the worker has made its dialog and filled the record.
    while (!record.dialog)
        Sleep(5);
    EXPECT_TRUE(record.attached);
    g_sysColorChanges = 0;
    // Opening a skin style raises the skin-change notice, which must cross to the worker's dialog.
    manager->OpenSkinStyle(nullptr, nullptr);
    // Waits at most 200 times 10 ms, two seconds, for the notice.
    for (int i = 0; i < 200 && !record.gotChange; ++i)
        Sleep(10);
    EXPECT_TRUE(record.gotChange);
    EXPECT_EQ(1u, record.wParam.load());
    EXPECT_EQ(0, record.lParam.load());
    // The dialog is subclassed (its procedure is the system's): the notice reached its skin
    // object too, before the dialog's own procedure saw it.
    ASSERT_NE(nullptr, record.object.load());
    EXPECT_TRUE(record.object.load()->m_bSubclassed);
    EXPECT_EQ(-1, record.object.load()->m_nClientPaint) << "the skin object refreshed its state";
    for (int i = 0; i < 200 && g_sysColorChanges == 0; ++i)
        Sleep(10);
    EXPECT_GT(g_sysColorChanges.load(), 0);   // posted to the worker's top-level dialog
    record.quit = true;
    worker.join();
    // Cleared after the join, so no later message can write into the record on the stack.
    g_thread = nullptr;
}

TEST(WindowTrackingTest, ReorderEventStartsTheRefreshTimerOfDialogFramesOnly)
{
    FrameStyle style;
    HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 100, 50, {});
    HWND own = CreateOwn(L"SkinTestReorder", WS_POPUP | WS_BORDER);
    ASSERT_NE(nullptr, style.manager()->FindSkinObject(own));
    // Only a reorder event on the whole window (OBJID_WINDOW) is tried here for each of the two
    // windows.
    SkinWinEventProc(nullptr, EVENT_OBJECT_REORDER, dialog, OBJID_WINDOW, 0, 0, 0);
    SkinWinEventProc(nullptr, EVENT_OBJECT_REORDER, own, OBJID_WINDOW, 0, 0, 0);
    // KillTimer answers whether the timer existed.
    EXPECT_TRUE(KillTimer(dialog, QTK_FRAME_TIMER_REFRESH));
    EXPECT_FALSE(KillTimer(own, QTK_FRAME_TIMER_REFRESH));
    SkinWinEventProc(nullptr, EVENT_OBJECT_SHOW, dialog, OBJID_WINDOW, 0, 0, 0);
    SkinWinEventProc(nullptr, EVENT_OBJECT_REORDER, dialog, OBJID_CLIENT, 0, 0, 0);
    // A show event and a reorder on the client area start no refresh timer.
    EXPECT_FALSE(KillTimer(dialog, QTK_FRAME_TIMER_REFRESH));
    style.manager()->RemoveSkinObject(own, TRUE);
    DestroyWindow(own);
    DestroyWindow(dialog);
}

namespace
{
HWND g_frameProcWindow = nullptr, g_frameProcClient = nullptr;
UINT g_frameProcMessage = 0;
// Matches the DefFrameProc signature; it records its window, client and message and returns the
// recognisable 77.
LRESULT WINAPI FakeDefFrameProc(HWND hwnd, HWND client, UINT message, WPARAM, LPARAM)
{
    g_frameProcWindow = hwnd;
    g_frameProcClient = client;
    g_frameProcMessage = message;
    return 77;
}
HWND g_defWindow = nullptr;
// Records its window and returns 55, so the caller can tell which procedure ran.
LRESULT WINAPI FakeDefWindowProc(HWND hwnd, UINT, WPARAM, LPARAM)
{
    g_defWindow = hwnd;
    return 55;
}
} // namespace

TEST(SkinObjectTest, DefaultProcessingFollowsTheNewestDescriptor)
{
    FrameStyle style;
    HWND own = CreateOwn(L"SkinTestDescriptors");
    style.manager()->RemoveSkinObject(own, TRUE);
    RecordingFrame* object = AttachRecording(style.manager(), own, FALSE);
    HWND client = reinterpret_cast<HWND>(0x1234);
    // The newest descriptor names WM_SIZE and the frame-style procedure with a client window;
    // DefWindowProc then calls it with the window, that client and the message being defaulted.
    object->PushDefWindowDescriptor(WM_SIZE, 4, reinterpret_cast<void*>(&FakeDefFrameProc), client);
    EXPECT_EQ((UINT)WM_SIZE, object->GetCurrentDefWindowMessage());
    EXPECT_EQ(77, object->DefWindowProc(WM_MOVE, 0, 0));
    EXPECT_EQ(own, g_frameProcWindow);
    EXPECT_EQ(client, g_frameProcClient);
    EXPECT_EQ((UINT)WM_MOVE, g_frameProcMessage);
    object->PushDefWindowDescriptor(WM_PAINT, 2, reinterpret_cast<void*>(&FakeDefWindowProc), nullptr);
    // A newer descriptor takes over: the window-style procedure now answers 55.
    EXPECT_EQ(55, object->DefWindowProc(WM_MOVE, 0, 0));
    EXPECT_EQ(own, g_defWindow);
    object->PushDefWindowDescriptor(WM_PAINT, 9, nullptr, nullptr);
    // A descriptor with no procedure makes DefWindowProc answer 0.
    EXPECT_EQ(0, object->DefWindowProc(WM_MOVE, 0, 0));
    object->PopDefWindowDescriptor();
    object->PopDefWindowDescriptor();
    object->PopDefWindowDescriptor();
    // After three pops the stack is empty, and the current message reads 0.
    EXPECT_EQ(0u, object->GetCurrentDefWindowMessage());
    // Popping an empty stack is the class library's invalid-argument error.
    bool thrown = false;
    try
    {
        object->PopDefWindowDescriptor();
    }
    catch (CException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    style.manager()->RemoveSkinObject(own, TRUE);
    DestroyWindow(own);
}

TEST(WindowTrackingTest, BufferOverASkinnedWindowIsSkinned)
{
    FrameStyle style;
    style.manager()->SetSkinOptions(15);
    HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION, 0, 100, 50, {});
    HDC dc = GetWindowDC(dialog);
    {
        // A buffer over the dialog's window DC maps back to the dialog, and so does a buffer
        // nested inside it.
        CQTKBufferDC buffer(dc, RECT{0, 0, 20, 20});
        EXPECT_EQ(dialog, QTKWindowOfBufferDC(buffer.GetSafeHdc()));
        // Skinned even with options 15, because the buffer belongs to a skinned window.
        EXPECT_TRUE(style.manager()->IsSkinnedDC(buffer.GetSafeHdc()));
        CQTKBufferDCEx inner(buffer.GetSafeHdc(), RECT{2, 2, 10, 10});
        EXPECT_EQ(dialog, QTKWindowOfBufferDC(inner.GetSafeHdc()));
    }
    // A plain memory DC is a DC of no window: not skinned with options 15.
    HDC memory = CreateCompatibleDC(dc);
    // A DC merely compatible with the window DC maps to no window.
    EXPECT_EQ(nullptr, QTKWindowOfBufferDC(memory));
    EXPECT_FALSE(style.manager()->IsSkinnedDC(memory));
    DeleteDC(memory);
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
}
