/*
 * Builds dialogs at run time from a list of control records instead of a resource. Controls added
 * as template items go into an in-memory plain dialog template, which DoModal writes out and the
 * dialog manager creates. OnCreate creates the other controls as child windows, optionally into
 * caller-owned window objects, and DoDataExchange ties them to caller data. DoModal also picks the
 * template's font, copies the bytes into local memory, runs the dialog modal or modeless and frees
 * the memory when the call returns. Each control's kind is its class's index in a fixed table plus
 * 0x80.
 */
#include "setup/kit/dyn_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/winapp.h"
#include "setup/kit/alert_box.h"
#include "setup/product/ui_language.h"

namespace Quelt {

// Handed out, then raised, for each control added with id 0; shared by every dialog in the
// process.
int nextDialogItemId = 1024;

namespace {

// Order matters: a kind is 0x80 plus the index here, and templateBytes writes that kind as the
// class ordinal.
const wchar_t* const kKindClassNames[] = {
    L"BUTTON",          L"EDIT",           L"STATIC",         L"LISTBOX",         L"SCROLLBAR",
    L"COMBOBOX",        L"msctls_updown32", L"msctls_progress32", L"msctls_trackbar32", L"msctls_hotkey32",
    L"SysListView32",   L"SysTreeView32",  L"SysTabControl32", L"SysAnimate32",    L"RICHEDIT",
    L"SysDateTimePick32", L"SysMonthCal32", L"SysIPAddress32", L"ComboBoxEx32",
};
const int kFirstKind = 0x80;
const int kKindCount = static_cast<int>(sizeof(kKindClassNames) / sizeof(kKindClassNames[0]));

const wchar_t kTemplateFace[] = L"MS Shell Dlg 2";

// The class library's standard help command.
const UINT kHelpCommand = 0xE146;

// The right-to-left extended style from the UI language, ORed into every control's extended style.
DWORD rtlExStyle()
{
    return RtlReading::instance().windowExStyle();
}

// Set while a failure of the kit is being reported: the report is itself a kit dialog, and a
// failure inside it must not report again (that would recurse without end).
bool g_reportingFailure = false;

void reportKitFailure(const wchar_t* message)
{
    // A failure raised while an earlier one is being shown is dropped.
    if (g_reportingFailure)
        return;
    g_reportingFailure = true;
    try {
        // Exceptions from showing the alert are swallowed, so the flag below is always cleared.
        showAlert(nullptr, nullptr, Z7String(UiStrings::text(0)), Z7String(message), Z7String(), 3,
                  Z7String(UiStrings::text(4)), Z7String(), Z7String(), 1, 0, nullptr, true, nullptr, false, nullptr);
    } catch (...) {
    }
    g_reportingFailure = false;
}

void putWord(std::vector<BYTE>& bytes, uint16_t value)
{
    // Little-endian, low byte first.
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

void putDword(std::vector<BYTE>& bytes, uint32_t value)
{
    putWord(bytes, static_cast<uint16_t>(value & 0xFFFF));
    putWord(bytes, static_cast<uint16_t>(value >> 16));
}

void putText(std::vector<BYTE>& bytes, const wchar_t* text, size_t length)
{
    // Each wchar_t is written as one UTF-16 unit, followed by a zero terminator.
    for (size_t i = 0; i < length; ++i)
        putWord(bytes, static_cast<uint16_t>(text[i]));
    putWord(bytes, 0);
}

} // namespace

DynDialogMemory& dynDialogMemory()
{
    // DoModal allocates and locks template memory only through this one shared pair, LocalAlloc
    // and LocalLock unless replaced.
    static DynDialogMemory memory{&LocalAlloc, &LocalLock};
    return memory;
}

int dynControlKindOf(LPCWSTR className)
{
    if (!className)
        return 0;
    for (int i = 0; i < kKindCount; ++i) {
        // Exact, case-sensitive match: "EDIT" gives 0x81, "Edit" gives 0.
        if (wcscmp(className, kKindClassNames[i]) == 0)
            return kFirstKind + i;
    }
    return 0;
}

LPCWSTR dynControlClassOf(int kind)
{
    // An empty class name outside the table's range.
    if (kind < kFirstKind || kind >= kFirstKind + kKindCount)
        return L"";
    return kKindClassNames[kind - kFirstKind];
}

// ---------------------------------------------------------------------------------------------

CDynDialogItemEx::~CDynDialogItemEx() = default;

bool CDynDialogItemEx::dataIsWindow() const
{
    switch (m_kind) {
    case kDynKindButton:
        // For buttons, m_data is a window object unless the style has both bits of 9 or both bits
        // of 3 set. DoDataExchange binds an int in those two cases, as radio and check.
        return (m_style & 9) != 9 && (m_style & 3) != 3;
    case kDynKindEdit:
    case kDynKindStatic:
    case kDynKindScrollBar:
    case kDynKindTrackBar:
    case kDynKindDateTime:
    case kDynKindMonthCalendar:
    // Edits, statics, scroll bars, track bars, date pickers and month calendars bind values;
    // unknown kinds have nothing.
    case kDynKindUnknown:
        return false;
    default:
        return true;
    }
}

BOOL CDynDialogItemEx::create(CWnd* parent)
{
    // Unknown kinds create no window and count as success.
    if (m_kind == kDynKindUnknown)
        return TRUE;
    CWnd* target = this;
    // When m_data is a window object, the control is created into it so the caller's object holds
    // the window; otherwise into the item itself.
    if (m_data && dataIsWindow())
        target = static_cast<CWnd*>(m_data);
    // The id travels in the menu argument, which carries the control id for a child window.
    return target->CreateEx(m_exStyle, m_className.GetString(), m_caption.GetString(), m_style, m_rect.left,
                            m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                            parent ? parent->GetSafeHwnd() : nullptr,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id)), nullptr);
}

void CDynDialogItemEx::DoDataExchange(CDataExchange* pDX)
{
    // Nothing is exchanged without bound data or for an unknown kind.
    if (!m_data || m_kind == kDynKindUnknown)
        return;
    switch (m_kind) {
    case kDynKindButton:
        if ((m_style & 9) == 9)
            DDX_Radio(pDX, m_id, *static_cast<int*>(m_data));
        else if ((m_style & 3) == 3)
            DDX_Check(pDX, m_id, *static_cast<int*>(m_data));
        else
            DDX_Control(pDX, m_id, *static_cast<CWnd*>(m_data));
        break;
    case kDynKindEdit:
    case kDynKindStatic:
        DDX_Text(pDX, m_id, *static_cast<CString*>(m_data));
        break;
    case kDynKindScrollBar:
        DDX_Scroll(pDX, m_id, *static_cast<int*>(m_data));
        break;
    case kDynKindTrackBar:
        DDX_Slider(pDX, m_id, *static_cast<int*>(m_data));
        break;
    case kDynKindDateTime:
        // The date picker binds a CTime when its time-format style is set and a COleDateTime
        // otherwise.
        if ((m_style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
            DDX_DateTimeCtrl(pDX, m_id, *static_cast<CTime*>(m_data));
        else
            DDX_DateTimeCtrl(pDX, m_id, *static_cast<COleDateTime*>(m_data));
        break;
    case kDynKindMonthCalendar:
        DDX_MonthCalCtrl(pDX, m_id, *static_cast<COleDateTime*>(m_data));
        break;
    default:
        DDX_Control(pDX, m_id, *static_cast<CWnd*>(m_data));
        break;
    }
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDynDialogEx, CDialog)
    ON_WM_CREATE()
    ON_WM_HELPINFO()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDynDialogEx::CDynDialogEx(CWnd* parent) : CDialog(), m_parentWindow(parent)
{
    // Also stored in the base class's parent field so CDialog uses the same parent.
    m_pParentWnd = parent;
    // DS_SETFONT always, since templateBytes always writes the font fields.
    m_template.style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    m_template.dwExtendedStyle = WS_EX_DLGMODALFRAME;
}

CDynDialogEx::~CDynDialogEx()
{
    // Controls are deleted in reverse order of adding.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        delete *it;
    m_controls.clear();
    // The font is deleted only when OnCreate made it; otherwise it belongs elsewhere.
    if (m_fontCreated)
        delete m_font;
    m_font = nullptr;
}

CDynDialogItemEx* CDynDialogEx::control(int id) const
{
    // The first control with that id, or null.
    for (CDynDialogItemEx* item : m_controls) {
        if (item->m_id == id)
            return item;
    }
    return nullptr;
}

void CDynDialogEx::growTemplateBounds(const RECT& rect)
{
    const int x = static_cast<int16_t>(m_template.x);
    const int y = static_cast<int16_t>(m_template.y);
    const int cx = static_cast<int16_t>(m_template.cx);
    const int cy = static_cast<int16_t>(m_template.cy);
    // Left and top only take the smaller value. Right and bottom grow to the rect's edge plus 5
    // when it lies past them: from x 0, y 0, cx 100, cy 50, the rect (10, 60, 270, 72) gives cx
    // 275 and cy 77.
    const int left = std::min(x, static_cast<int>(rect.left));
    const int right = rect.right > x + cx ? rect.right + 5 : x + cx;
    const int top = std::min(y, static_cast<int>(rect.top));
    const int bottom = rect.bottom > y + cy ? rect.bottom + 5 : y + cy;
    m_template.x = static_cast<short>(left);
    m_template.y = static_cast<short>(top);
    m_template.cx = static_cast<short>(right - left);
    m_template.cy = static_cast<short>(bottom - top);
}

int CDynDialogEx::appendControl(LPCWSTR className, int kind, LPCWSTR caption, DWORD style, DWORD exStyle,
                                const RECT& rect, void* data, int id, bool templateItem)
{
    growTemplateBounds(rect);
    auto* item = new CDynDialogItemEx;
    item->m_className = className ? className : L"";
    item->m_kind = kind;
    item->m_style = style;
    item->m_exStyle = exStyle | rtlExStyle();
    item->m_rect = rect;
    item->m_caption = caption ? caption : L"";
    item->m_templateItem = templateItem ? TRUE : FALSE;
    // The dialog manager creates template items, so they never keep data and are never bound.
    item->m_data = templateItem ? nullptr : data;
    // Only template items are counted in cdit, the count the template header carries.
    item->m_id = id != 0 ? id : nextDialogItemId++;
    m_controls.push_back(item);
    if (templateItem)
        ++m_template.cdit;
    return item->m_id;
}

int CDynDialogEx::addControl(LPCWSTR className, LPCWSTR caption, DWORD style, DWORD exStyle, const RECT* rect,
                             void* data, int id)
{
    // Without a rect, the control goes at the current row, 260 units wide and 12 high. The row
    // advances by 12 even when a rect is given: with m_row 20 the fallback is (10, 20, 270, 32),
    // and m_row becomes 32.
    const RECT fallback{10, m_row, 270, m_row + 12};
    m_row += 12;
    return appendControl(className, dynControlKindOf(className), caption, style, exStyle, rect ? *rect : fallback,
                         data, id, false);
}

int CDynDialogEx::addControlOfKind(int kind, LPCWSTR caption, DWORD style, DWORD exStyle, const RECT* rect,
                                   void* data, int id)
{
    // As in addControl, but 110 units wide.
    const RECT fallback{10, m_row, 120, m_row + 12};
    m_row += 12;
    return appendControl(dynControlClassOf(kind), kind, caption, style, exStyle, rect ? *rect : fallback, data, id,
                         false);
}

int CDynDialogEx::addTemplateControl(LPCWSTR className, LPCWSTR caption, DWORD style, DWORD exStyle,
                                     const RECT* rect, int id)
{
    const RECT fallback{10, m_row, 270, m_row + 12};
    m_row += 12;
    return appendControl(className, dynControlKindOf(className), caption, style, exStyle, rect ? *rect : fallback,
                         nullptr, id, true);
}

std::vector<BYTE> CDynDialogEx::templateBytes() const
{
    std::vector<BYTE> bytes;
    // Plain template header: style, extended style, control count, position and size, then menu,
    // class, caption, font size and face.
    putDword(bytes, m_template.style);
    putDword(bytes, m_template.dwExtendedStyle);
    putWord(bytes, m_template.cdit);
    putWord(bytes, static_cast<uint16_t>(m_template.x));
    putWord(bytes, static_cast<uint16_t>(m_template.y));
    putWord(bytes, static_cast<uint16_t>(m_template.cx));
    putWord(bytes, static_cast<uint16_t>(m_template.cy));
    putWord(bytes, 0);   // no menu
    putWord(bytes, 0);   // the standard dialog class
    putText(bytes, m_caption.GetString(), static_cast<size_t>(m_caption.GetLength()));
    putWord(bytes, m_fontSize);
    putText(bytes, kTemplateFace, wcslen(kTemplateFace));
    for (const CDynDialogItemEx* item : m_controls) {
        if (!item->m_templateItem)
            continue;
        // Each control record starts on a 4-byte boundary; the padding before the first one also
        // aligns the end of the face.
        while (bytes.size() % 4)
            bytes.push_back(0);
        putDword(bytes, item->m_style);
        putDword(bytes, item->m_exStyle);
        putWord(bytes, static_cast<uint16_t>(item->m_rect.left));
        putWord(bytes, static_cast<uint16_t>(item->m_rect.top));
        putWord(bytes, static_cast<uint16_t>(item->m_rect.right - item->m_rect.left));
        putWord(bytes, static_cast<uint16_t>(item->m_rect.bottom - item->m_rect.top));
        putWord(bytes, static_cast<uint16_t>(item->m_id));
        // 0xFFFF then the kind: the class is written as an ordinal, not a name.
        putWord(bytes, 0xFFFF);
        putWord(bytes, static_cast<uint16_t>(item->m_kind));
        putText(bytes, item->m_caption.GetString(), static_cast<size_t>(item->m_caption.GetLength()));
        putWord(bytes, 0);   // no creation data
    }
    return bytes;
}

INT_PTR CDynDialogEx::DoModal()
{
    if (m_addSystemButtons) {
        // OK and Cancel go on a new row 6 units lower, each 50 wide and 14 high.
        m_row += 6;
        const RECT ok{10, m_row, 60, m_row + 14};
        addControlOfKind(kDynKindButton, L"OK", 0x50010000, rtlExStyle(), &ok, nullptr, IDOK);
        const RECT cancel{65, m_row, 115, m_row + 14};
        addControlOfKind(kDynKindButton, L"Annuleren", 0x50010000, rtlExStyle(), &cancel, nullptr, IDCANCEL);
    }

    // Font choice: the dialog's own, else the parent's, else the active window's, else an 11-pixel
    // default in the template face. With that default, m_fontSize becomes 0xFFF5.
    HFONT font = m_font ? static_cast<HFONT>(m_font->GetSafeHandle()) : nullptr;
    if (!font && m_parentWindow && m_parentWindow->GetSafeHwnd())
        font = reinterpret_cast<HFONT>(::SendMessageW(m_parentWindow->GetSafeHwnd(), WM_GETFONT, 0, 0));
    if (!font) {
        if (HWND active = ::GetActiveWindow())
            font = reinterpret_cast<HFONT>(::SendMessageW(active, WM_GETFONT, 0, 0));
    }
    LOGFONTW logFont{};
    if (!font || !::GetObjectW(font, sizeof(logFont), &logFont)) {
        logFont = LOGFONTW{};
        logFont.lfHeight = -11;
        wcscpy(logFont.lfFaceName, kTemplateFace);
    }
    // The field receives the LOGFONT height as it stands (a negative pixel height, not points).
    if (m_fontSize == 0)
        m_fontSize = static_cast<uint16_t>(logFont.lfHeight & 0xFFFF);

    // Written only after the system buttons and the font size are settled, since both go into the
    // bytes.
    const std::vector<BYTE> bytes = templateBytes();
    HLOCAL block = dynDialogMemory().allocate(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes.size());
    if (!block) {
        reportKitFailure(L"CDynDialogEx::DoModal() : LocalAllock Failed");
        return -1;
    }
    auto* image = static_cast<BYTE*>(dynDialogMemory().lock(block));
    if (!image) {
        LocalFree(block);
        reportKitFailure(L"CDynDialogEx::DoModal() : LocalLock Failed");
        return -1;
    }
    memcpy(image, bytes.data(), bytes.size());

    // Cleared so the dialog runs from the indirect template given below and not from a resource
    // template.
    m_lpDialogTemplate = nullptr;
    m_hDialogTemplate = nullptr;
    INT_PTR result = -1;
    try {
        const auto* dialogTemplate = reinterpret_cast<LPCDLGTEMPLATE>(image);
        // Modeless returns CreateIndirect's result. Modal returns CDialog::DoModal's, or -1 when
        // InitModalIndirect fails or anything throws.
        if (m_modeless) {
            result = CreateIndirect(dialogTemplate, m_parentWindow);
        } else if (InitModalIndirect(dialogTemplate, m_parentWindow)) {
            result = CDialog::DoModal();
        }
    } catch (...) {
        result = -1;
    }
    m_lpDialogTemplate = nullptr;
    // The block is freed when the call returns, in both modes.
    LocalUnlock(block);
    LocalFree(block);
    return result;
}

int CDynDialogEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without a supplied font, controls get an 11-pixel font in the template face; it is owned
    // here and deleted by the destructor.
    if (!m_font) {
        LOGFONTW logFont{};
        logFont.lfHeight = -11;
        wcscpy(logFont.lfFaceName, kTemplateFace);
        auto* font = new CFont;
        if (font->CreateFontIndirect(&logFont)) {
            m_font = font;
            m_fontCreated = TRUE;
        } else {
            delete font;
        }
    }
    for (CDynDialogItemEx* item : m_controls) {
        // Template items already exist, made by the dialog manager from the template.
        if (item->m_templateItem)
            continue;
        // A control that fails is reported and skipped; the rest are still created.
        if (!item->create(this)) {
            reportKitFailure(L"Failed to create DlgItem.");
            continue;
        }
        if (item->m_kind == kDynKindUnknown)
            continue;
        HWND created = item->m_data && item->dataIsWindow() ? static_cast<CWnd*>(item->m_data)->GetSafeHwnd()
                                                            : item->GetSafeHwnd();
        // FALSE sets the font without a redraw.
        if (created && m_font)
            ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetSafeHandle()), FALSE);
    }
    return 0;
}

BOOL CDynDialogEx::OnHelpInfo(HELPINFO*)
{
    // Help is offered to the command routing as the standard help command; the box itself
    // never shows help.
    OnCmdMsg(kHelpCommand, 0, nullptr, nullptr);
    return TRUE;
}

BOOL CDynDialogEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // OK and Cancel are handled here and not passed on.
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    // Other commands with a nonzero id go to the parent window, and then to the default handling
    // as well.
    if (id != 0 && m_parentWindow && m_parentWindow->GetSafeHwnd())
        ::SendMessageW(m_parentWindow->GetSafeHwnd(), WM_COMMAND, wParam, lParam);
    return CDialog::OnCommand(wParam, lParam);
}

void CDynDialogEx::DoDataExchange(CDataExchange* pDX)
{
    // Exchanged in reverse order of adding.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        (*it)->DoDataExchange(pDX);
}

BOOL CDynDialogEx::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Returning FALSE tells Windows not to put focus on the first control.
    return FALSE;
}

void CDynDialogEx::OnOK()
{
    // A modeless dialog has no modal loop to end, so it is destroyed instead.
    if (m_modeless) {
        DestroyWindow();
        return;
    }
    CDialog::OnOK();
}

void CDynDialogEx::OnCancel()
{
    if (m_modeless) {
        DestroyWindow();
        return;
    }
    CDialog::OnCancel();
}

} // namespace Quelt
