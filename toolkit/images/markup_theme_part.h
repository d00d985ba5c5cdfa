#pragma once
// Resource blocks and the markup parts of zipped themes: a theme finds its "STYLE" resource with
// CQTKResource, opens it with OpenZipFromMemory and loads each of its parts from an item.
#include <windows.h>

#include <cstdint>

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
