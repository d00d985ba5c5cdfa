/*
 * Reads dialog templates from resources with a bounds-checked reader and uses them to lay a live
 * dialog out again at a chosen dpi. apply builds a font of the template's point size at that dpi
 * and gives it to the dialog. It then measures that font's base units and sizes the dialog.
 * Finally it walks the template's control records in step with the dialog's child windows, moving
 * and refonting each by id. The font the dialog had before apply is remembered, and a later apply
 * restores first, giving that font back to the dialog and its controls. The template name is kept,
 * copied when it is a string, so restore can load the template again.
 */
#include "setup/kit/dialog_layout_scaler.h"

#include <cwctype>

#include "setup/kit/window_helper.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/window_class.h"

namespace Quelt {

namespace {

// A bounded little-endian reader over a template image.
class TemplateReader {
public:
    // pos_ starts at offset, which may already lie past the end; every read then fails.
    TemplateReader(const BYTE* data, size_t size, size_t offset) : data_(data), size_(size), pos_(offset) {}

    bool word(uint16_t& value)
    {
        // Testing pos_ > size_ first keeps size_ - pos_ from wrapping around once fail has pushed
        // pos_ past the end.
        if (pos_ > size_ || size_ - pos_ < 2)
            return fail();
        value = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool dword(uint32_t& value)
    {
        uint16_t low = 0, high = 0;
        if (!word(low) || !word(high))
            return false;
        // Low word first: the bytes 01 02 03 04 give 0x04030201.
        value = low | (static_cast<uint32_t>(high) << 16);
        return true;
    }
    bool byte(uint8_t& value)
    {
        if (pos_ >= size_)
            return fail();
        value = data_[pos_++];
        return true;
    }
    // A UTF-16 text with its terminator.
    bool text(std::wstring* out)
    {
        // Reads units up to the zero terminator, which is consumed but not stored; a null out only
        // skips the text.
        for (;;) {
            uint16_t unit = 0;
            if (!word(unit))
                return false;
            if (unit == 0)
                return true;
            if (out)
                out->push_back(static_cast<wchar_t>(unit));
        }
    }
    // Menu or class field: 0 none, 0xFFFF an ordinal, else a name. Answers whether one is named.
    bool nameOrOrdinal(bool& present)
    {
        uint16_t first = 0;
        if (!word(first))
            return false;
        present = first != 0;
        if (first == 0)
            return true;
        // 0xFFFF is followed by a one-word ordinal. Any other first word is the first unit of a
        // name, so text reads on from the second unit.
        if (first == 0xFFFF) {
            uint16_t ordinal = 0;
            return word(ordinal);
        }
        return text(nullptr);
    }
    bool skip(size_t count)
    {
        if (pos_ > size_ || size_ - pos_ < count)
            return fail();
        pos_ += count;
        return true;
    }
    // Rounds up to a multiple of 4: 13 becomes 16, 16 stays. It can step past the end, and the
    // next read then fails.
    void align4() { pos_ = (pos_ + 3) & ~static_cast<size_t>(3); }
    size_t pos() const { return pos_; }

private:
    bool fail()
    {
        // Parks the position past the end so every later read on this reader also fails, letting
        // callers chain reads and check once.
        pos_ = size_ + 1;
        return false;
    }
    const BYTE* data_;
    size_t size_;
    size_t pos_;
};

// Callers of the size-less walkers hand over a template they trust; the walk is still bounded.
const size_t kUnboundedTemplate = 0x10000;

int scaleUnit(int value, int base, double factor)
{
    // Scales and rounds halves up: 30 dialog units at base width 7 and factor 0.25 give 52.5 +
    // 0.5, so 53.
    return static_cast<int>(value * base * factor + 0.5);
}

std::wstring upperClassName(HWND window)
{
    // Upper-cased so class names compare alike whatever case the class was registered with.
    std::wstring name = gr1::get_class_name(window).str();
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towupper(c));
    return name;
}

} // namespace

bool readDialogTemplateHeader(const void* dialogTemplate, size_t size, DialogTemplateHeader& header)
{
    header = DialogTemplateHeader{};
    if (!dialogTemplate)
        return false;
    const auto* data = static_cast<const BYTE*>(dialogTemplate);
    TemplateReader reader(data, size, 0);
    uint16_t version = 0, signature = 0;
    if (!reader.word(version) || !reader.word(signature))
        return false;
    // The extended form begins with version 1 and signature 0xFFFF; anything else is read as the
    // plain form.
    header.extended = version == 1 && signature == 0xFFFF;
    uint32_t exStyle = 0;
    int16_t xy[4] = {};
    if (header.extended) {
        uint32_t helpId = 0;
        if (!reader.dword(helpId) || !reader.dword(exStyle) || !reader.dword(header.style))
            return false;
    } else {
        // The plain form has no version words: its first dword is the style, so reading restarts
        // at offset 0.
        reader = TemplateReader(data, size, 0);
        if (!reader.dword(header.style) || !reader.dword(exStyle))
            return false;
    }
    if (!reader.word(header.itemCount))
        return false;
    // x, y, cx and cy as signed 16-bit values; only the size is kept.
    for (int16_t& v : xy) {
        uint16_t raw = 0;
        if (!reader.word(raw))
            return false;
        v = static_cast<int16_t>(raw);
    }
    header.cx = xy[2];
    header.cy = xy[3];
    bool hasClass = false;
    // Menu, window class and caption follow in that order. Only whether a menu is named is kept,
    // and apply uses it for the frame size.
    if (!reader.nameOrOrdinal(header.hasMenu) || !reader.nameOrOrdinal(hasClass) || !reader.text(nullptr))
        return false;
    // Font fields exist only when the style has DS_SETFONT; the extended form adds weight, italic
    // and charset between size and face.
    if (header.style & DS_SETFONT) {
        header.hasFont = true;
        if (!reader.word(header.pointSize))
            return false;
        if (header.extended) {
            uint8_t charset = 0;
            if (!reader.word(header.weight) || !reader.byte(header.italic) || !reader.byte(charset))
                return false;
        }
        if (!reader.text(&header.face))
            return false;
    }
    // Control records start on a 4-byte boundary.
    reader.align4();
    header.firstItemOffset = reader.pos();
    return true;
}

bool readDialogTemplateItem(const void* dialogTemplate, size_t size, bool extended, size_t offset,
                            DialogTemplateItem& item)
{
    item = DialogTemplateItem{};
    TemplateReader reader(static_cast<const BYTE*>(dialogTemplate), size, offset);
    if (extended) {
        uint32_t helpId = 0;
        // The extended form puts help id and extended style before the style; the plain form has
        // style, then extended style, and no help id.
        if (!reader.dword(helpId) || !reader.dword(item.exStyle) || !reader.dword(item.style))
            return false;
    } else if (!reader.dword(item.style) || !reader.dword(item.exStyle)) {
        return false;
    }
    uint16_t raw[4] = {};
    for (uint16_t& v : raw) {
        if (!reader.word(v))
            return false;
    }
    item.x = static_cast<int16_t>(raw[0]);
    item.y = static_cast<int16_t>(raw[1]);
    item.cx = static_cast<int16_t>(raw[2]);
    item.cy = static_cast<int16_t>(raw[3]);
    // The id is a dword in the extended form and a word in the plain one.
    if (extended) {
        if (!reader.dword(item.id))
            return false;
    } else {
        uint16_t id = 0;
        if (!reader.word(id))
            return false;
        item.id = id;
    }
    bool named = false;
    uint16_t extra = 0;
    // Class and caption are skipped with the same flag, then a word count of creation data and
    // that many bytes.
    if (!reader.nameOrOrdinal(named) || !reader.nameOrOrdinal(named) || !reader.word(extra) || !reader.skip(extra))
        return false;
    reader.align4();
    item.nextOffset = reader.pos();
    return true;
}

RECT scaleDialogUnits(int x, int y, int cx, int cy, SIZE baseUnits)
{
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. At base units 7 by 15, the item (10, 8, 40, 16) becomes left 18, top 15, width
    // 70, height 30.
    const int left = scaleUnit(x, baseUnits.cx, 0.25);
    const int top = scaleUnit(y, baseUnits.cy, 0.125);
    return RECT{left, top, left + scaleUnit(cx, baseUnits.cx, 0.25), top + scaleUnit(cy, baseUnits.cy, 0.125)};
}

LONG scaledFontHeight(unsigned points, double dpi)
{
    // Points to pixels is points times dpi over 72. For 8 points at 96 dpi that is 10.67, rounded
    // to 11 and returned as -11, so it names a character height rather than a cell height.
    return -static_cast<LONG>(points * dpi / 72.0 + 0.5);
}

uint16_t dialogTemplateItemCount(const void* dialogTemplate)
{
    DialogTemplateHeader header;
    // 0 when the template is null or its header cannot be read.
    return readDialogTemplateHeader(dialogTemplate, kUnboundedTemplate, header) ? header.itemCount : 0;
}

const void* firstDialogTemplateItem(const void* dialogTemplate)
{
    DialogTemplateHeader header;
    if (!readDialogTemplateHeader(dialogTemplate, kUnboundedTemplate, header))
        return nullptr;
    // Null on the same failures; otherwise the header's aligned offset past the font.
    return static_cast<const BYTE*>(dialogTemplate) + header.firstItemOffset;
}

DialogLayoutScaler::~DialogLayoutScaler()
{
    release();
}

void DialogLayoutScaler::release()
{
    // Drops the scaled font without sending the earlier font back to the dialog, unlike restore.
    m_scaledFont.DeleteObject();
    m_previousFont = nullptr;
    m_window = nullptr;
    m_instance = nullptr;
    m_templateName = nullptr;
    m_templateNameText.clear();
}

const BYTE* DialogLayoutScaler::lockTemplate(size_t& size) const
{
    size = 0;
    // Each step uses the instance and name kept by apply.
    HRSRC resource = FindResourceW(m_instance, m_templateName, RT_DIALOG);
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(m_instance, resource);
    if (!loaded)
        return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(loaded));
    if (data)
        size = SizeofResource(m_instance, resource);
    return data;
}

SIZE DialogLayoutScaler::baseUnits(HWND window, HFONT font)
{
    // The fallback when no DC can be had.
    SIZE units{6, 13};
    const WindowDC dc(window, font);
    if (!dc.get())
        return units;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE extent{};
    GetTextExtentPoint32A(dc.get(), kAlphabet, 52, &extent);
    // The average width of the 52 letters, halved and rounded at .5. An extent of 364 gives 364 /
    // 26 = 14, then (14 + 1) / 2 = 7.
    units.cx = (extent.cx / 26 + 1) / 2;
    units.cy = metrics.tmHeight;
    return units;
}

void DialogLayoutScaler::restore()
{
    if (!m_window)
        return;
    // An earlier apply that found no template changed no font: there is nothing to give back, and
    // handing the dialog the recorded null font would drop it to the system font.
    if (!m_scaledFont.GetSafeHandle()) {
        m_previousFont = nullptr;
        m_window = nullptr;
        m_instance = nullptr;
        return;
    }
    // The dialog first, then each control apply reached.
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_previousFont), TRUE);
    size_t size = 0;
    const BYTE* data = lockTemplate(size);
    DialogTemplateHeader header;
    if (data && readDialogTemplateHeader(data, size, header)) {
        size_t offset = header.firstItemOffset;
        HWND found = nullptr;
        for (uint16_t i = 0; i < header.itemCount; ++i) {
            DialogTemplateItem item;
            if (!readDialogTemplateItem(data, size, header.extended, offset, item))
                break;
            // Controls are matched in template order. The search for each item starts at the
            // sibling after the last match and skips windows with other ids, so the walk stops at
            // the first item with no matching window after it.
            HWND candidate = i == 0 ? GetWindow(m_window, GW_CHILD) : GetWindow(found, GW_HWNDNEXT);
            while (candidate && static_cast<DWORD>(GetDlgCtrlID(candidate)) != item.id)
                candidate = GetWindow(candidate, GW_HWNDNEXT);
            if (!candidate)
                break;
            found = candidate;
            SendMessageW(found, WM_SETFONT, reinterpret_cast<WPARAM>(m_previousFont), TRUE);
            offset = item.nextOffset;
        }
    }
    // Deleted only after every window has been given the earlier font back.
    m_scaledFont.DeleteObject();
    m_previousFont = nullptr;
    m_window = nullptr;
    m_instance = nullptr;
}

void DialogLayoutScaler::apply(HINSTANCE instance, HWND window, LPCWSTR templateName, double dpi)
{
    // Restores first, so a second apply does not record the first apply's scaled font as the
    // previous one.
    if (m_window)
        restore();
    if (!templateName)
        return;
    m_instance = instance;
    m_window = window;
    // An integer resource id is kept as the pointer itself. A string is copied so the name stays
    // valid for restore after the caller's string is gone.
    if (IS_INTRESOURCE(templateName)) {
        m_templateNameText.clear();
        m_templateName = templateName;
    } else {
        m_templateNameText = templateName;
        m_templateName = m_templateNameText.c_str();
    }
    size_t size = 0;
    const BYTE* data = lockTemplate(size);
    DialogTemplateHeader header;
    // When the template cannot be found or read, window and instance stay recorded without a
    // scaled font; restore handles that case.
    if (!data || !readDialogTemplateHeader(data, size, header))
        return;

    unsigned points = 8;
    std::wstring face = L"MS Shell Dlg 2";
    LONG weight = FW_NORMAL;
    BYTE italic = 0;
    if (header.hasFont) {
        points = header.pointSize;
        // A value above 0x7FFF is read as a negative 16-bit number and its magnitude used: 0xFFF8
        // gives 8.
        if (points > 0x7FFF)
            points = 0x10000 - points;
        face = header.face;
        // The plain form carries no weight or italic, so those stay 0.
        weight = header.extended ? header.weight : 0;
        italic = header.extended ? header.italic : 0;
    }

    m_previousFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    const LONG height = scaledFontHeight(points, dpi);
    LOGFONTW logFont{};
    // When the dialog has a font, it supplies face, weight and the rest, and only its height is
    // replaced. The template's values are used only without one.
    if (!m_previousFont || !GetObjectW(m_previousFont, sizeof(logFont), &logFont)) {
        logFont = LOGFONTW{};
        logFont.lfWeight = weight;
        logFont.lfItalic = italic;
        logFont.lfCharSet = DEFAULT_CHARSET;
        wcsncpy(logFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    }
    logFont.lfHeight = height;

    const RtlReading& rtl = RtlReading::instance();
    if (rtl.isOn())
        SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_RTLREADING);

    m_scaledFont.CreateFontIndirect(&logFont);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFont()), TRUE);

    // Base units are measured with the new font, so the layout follows the font actually chosen.
    const SIZE base = baseUnits(window, scaledFont());
    const int clientWidth = scaleUnit(header.cx, base.cx, 0.25);
    const int clientHeight = scaleUnit(header.cy, base.cy, 0.125);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // A child dialog goes to its parent's origin at the client size. A top-level one keeps its
    // position, and AdjustWindowRectEx grows the client size by frame, caption and menu.
    if (style & WS_CHILD) {
        MoveWindow(window, 0, 0, clientWidth, clientHeight, TRUE);
    } else {
        RECT place{};
        GetWindowRect(window, &place);
        RECT frame{0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&frame, style, header.hasMenu, static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
        MoveWindow(window, place.left, place.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    }

    size_t offset = header.firstItemOffset;
    HWND found = nullptr;
    for (uint16_t i = 0; i < header.itemCount; ++i) {
        DialogTemplateItem item;
        if (!readDialogTemplateItem(data, size, header.extended, offset, item))
            break;
        offset = item.nextOffset;
        HWND candidate = i == 0 ? GetWindow(window, GW_CHILD) : GetWindow(found, GW_HWNDNEXT);
        while (candidate && static_cast<DWORD>(GetDlgCtrlID(candidate)) != item.id)
            candidate = GetWindow(candidate, GW_HWNDNEXT);
        if (!candidate)
            break;
        found = candidate;
        const std::wstring className = upperClassName(found);
        if (rtl.isOn()) {
            const DWORD controlStyle = static_cast<DWORD>(GetWindowLongW(found, GWL_STYLE));
            // Password edits and list views do not get right-to-left reading; every other matched
            // control does.
            const bool password = className == L"EDIT" && (controlStyle & ES_PASSWORD);
            if (!password && className != L"SYSLISTVIEW32")
                SetWindowLongW(found, GWL_EXSTYLE, GetWindowLongW(found, GWL_EXSTYLE) | WS_EX_RTLREADING);
            if (className == L"COMBOBOX") {
                COMBOBOXINFO info{};
                info.cbSize = sizeof(info);
                if (GetComboBoxInfo(found, &info) && info.hwndList) {
                    const LONG listStyle = GetWindowLongW(info.hwndList, GWL_EXSTYLE);
                    // The left scroll bar is taken off a combo box's drop-down list.
                    if (listStyle & WS_EX_LEFTSCROLLBAR)
                        SetWindowLongW(info.hwndList, GWL_EXSTYLE, listStyle & ~WS_EX_LEFTSCROLLBAR);
                }
            }
        }
        const RECT place = scaleDialogUnits(item.x, item.y, item.cx, item.cy, base);
        MoveWindow(found, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        SendMessageW(found, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFont()), TRUE);
        // The up-down is handed its buddy again after the buddy has been moved and refonted.
        if (className == L"MSCTLS_UPDOWN32") {
            if (LRESULT buddy = SendMessageW(found, UDM_GETBUDDY, 0, 0))
                SendMessageW(found, UDM_SETBUDDY, static_cast<WPARAM>(buddy), 0);
        }
    }
}

} // namespace Quelt
