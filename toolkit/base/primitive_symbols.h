#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "toolkit/base/locks.h"

// A vector image the symbol drawer parses from SVG text. The image subsystem provides the
// implementation through QTKSetSymbolImageFactory; without one no symbol image loads.
class IQTKSymbolImage
{
public:
    virtual ~IQTKSymbolImage() {}
    // Parses narrow SVG text of the given byte length; the image then reports IsLoaded.
    virtual BOOL LoadFromText(const char* text, int length) = 0;
    virtual BOOL IsLoaded() const = 0;
    virtual void Draw(HDC hdc, int left, int top, int right, int bottom, BOOL alpha) = 0;
};

typedef IQTKSymbolImage* (*QTKSymbolImageFactory)();
void QTKSetSymbolImageFactory(QTKSymbolImageFactory factory);

// Symbol codes (characters) of the toolkit's standard glyphs.
typedef int QTKPrimitiveSymbol;

// Resource id of a symbol's SVG text, 0 when the code has none.
UINT QTKSymbolResourceId(QTKPrimitiveSymbol code);

// Formats symbol text with integer arguments. The text comes from resources: it is data, so
// only %d, %i and %u (with optional width digits) take an argument and "%%" gives "%"; every
// other "%" sequence, and any placeholder beyond the arguments, stays as written.
std::wstring QTKFormatSymbolText(const std::wstring& text, const int* args, size_t count);

class CQTKPrimitiveDrawer
{
public:
    struct SymbolData
    {
        std::wstring text;
        std::map<COLORREF, std::unique_ptr<IQTKSymbolImage>> images;
    };

    CQTKPrimitiveDrawer();
    ~CQTKPrimitiveDrawer();

    BOOL LoadSymbol(QTKPrimitiveSymbol code);
    BOOL GetSymbolImage(HDC hdc, QTKPrimitiveSymbol code, COLORREF color);
    void PaintSymbol(HDC hdc, QTKPrimitiveSymbol code, const RECT& rect, COLORREF color,
                     COLORREF secondColor = COLORREF(-1), BOOL flag1 = FALSE, BOOL flag2 = FALSE);

    size_t GetImageCount(QTKPrimitiveSymbol code);
    // Resource lookups made (diagnostics: a code without resource is looked up every time).
    LONG GetResourceLookups() const { return m_nResourceLookups; }

private:
    IQTKSymbolImage* FindImage(HDC hdc, QTKPrimitiveSymbol code, COLORREF color);

    std::map<int, std::unique_ptr<SymbolData>> m_symbols;
    CriticalSectionWrapper m_lock;
    LONG m_nResourceLookups;
};

CQTKPrimitiveDrawer* PrimitiveDrawerInstance();
