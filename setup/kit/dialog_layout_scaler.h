#pragma once
// Lays a resource dialog out again at run time: the template's font at a chosen dpi, and the
// dialog and each control moved and sized from the template's dialog units with that font's
// base units, so the pixel layout does not depend on the font the system substituted.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/gdi.h"

namespace Quelt {

// The font part and size of a dialog template header (plain or extended form).
struct DialogTemplateHeader {
    bool extended = false;
    uint32_t style = 0;
    uint16_t itemCount = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    bool hasMenu = false;
    bool hasFont = false;
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    std::wstring face;
    size_t firstItemOffset = 0;   // rounded up to 4 bytes
};

// One control record of a template.
struct DialogTemplateItem {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    size_t nextOffset = 0;   // start of the following record (rounded up to 4 bytes)
};

// Reads the header of a template of the given size; false when it is cut short.
bool readDialogTemplateHeader(const void* dialogTemplate, size_t size, DialogTemplateHeader& header);
// Reads the control record at an offset; false when it is cut short.
bool readDialogTemplateItem(const void* dialogTemplate, size_t size, bool extended, size_t offset,
                            DialogTemplateItem& item);

// The pixel placement of a dialog-unit rectangle (x, y, cx, cy) for base units, as
// (left, top, left + width, top + height).
RECT scaleDialogUnits(int x, int y, int cx, int cy, SIZE baseUnits);
// The font height for a template point size at a dpi (negative: a character height).
LONG scaledFontHeight(unsigned points, double dpi);

uint16_t dialogTemplateItemCount(const void* dialogTemplate);
const void* firstDialogTemplateItem(const void* dialogTemplate);

class DialogLayoutScaler {
public:
    DialogLayoutScaler() = default;
    ~DialogLayoutScaler();
    DialogLayoutScaler(const DialogLayoutScaler&) = delete;
    DialogLayoutScaler& operator=(const DialogLayoutScaler&) = delete;

    void apply(HINSTANCE instance, HWND window, LPCWSTR templateName, double dpi);
    void release();

    HFONT scaledFont() const { return static_cast<HFONT>(m_scaledFont.GetSafeHandle()); }
    HFONT previousFont() const { return m_previousFont; }
    HWND window() const { return m_window; }

    // Base units of a font on a window's DC (6 x 13 without a DC).
    static SIZE baseUnits(HWND window, HFONT font);

private:
    void restore();
    // Finds, loads and locks the template; null (size 0) when any step fails.
    const BYTE* lockTemplate(size_t& size) const;

    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    CFont m_scaledFont;
    HFONT m_previousFont = nullptr;
    LPCWSTR m_templateName = nullptr;
    std::wstring m_templateNameText;   // keeps a string name alive
};

} // namespace Quelt
