#pragma once
// Resource blocks and the markup parts of zipped themes: a theme finds its "STYLE" resource with
// CQTKResource, opens it with OpenZipFromMemory and loads each of its parts from an item.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi.h"

struct ZipArchiveHandle;
class CQTKMarkupContext;
class CQTKMarkupUIElement;

class CQTKResource
{
public:
    CQTKResource();
    virtual ~CQTKResource();

    // Finds, loads and locks the resource; each handle is kept the moment it is obtained.
    BOOL Load(HMODULE module, LPCWSTR name, LPCWSTR type);

    HRSRC m_hResource;
    HGLOBAL m_hGlobal;
    const void* m_pData;
    uint32_t m_nSize;
};

// The text of a part's bytes, decoded as the part itself says: a byte-order mark (UTF-8, UTF-16
// either way round), else the encoding of its XML declaration, else UTF-8, the markup default.
// A declared encoding this reader does not know is read as UTF-8 as well.
std::wstring QTKDecodeMarkupPartText(const char* bytes, size_t size);

class CQTKMarkupThemePart
{
public:
    CQTKMarkupThemePart();
    virtual ~CQTKMarkupThemePart();
    CQTKMarkupThemePart(const CQTKMarkupThemePart&) = delete;
    CQTKMarkupThemePart& operator=(const CQTKMarkupThemePart&) = delete;

    // Loads the item (its name matched ignoring the case of ASCII letters) and parses it as
    // markup. An item that exists but does not parse still loads: the part is then empty.
    BOOL LoadFromZip(ZipArchiveHandle* zip, LPCWSTR name, CQTKMarkupContext* context);
    SIZE GetSize(int availableWidth, int availableHeight);
    void RenderPart(CDC* pDC, const RECT& rect);
    CQTKMarkupUIElement* GetElement() const { return m_pElement; }

protected:
    CQTKMarkupUIElement* m_pElement;
};
