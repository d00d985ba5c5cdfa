#pragma once
// The class library's toolbar as far as the toolkit loads it: the toolbar resource (type 241) of
// the current resource module gives the buttons' image size and their command ids.
#include <windows.h>

#include <vector>

#include "platform/object.h"

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCEW(241)
#endif

class CToolBar : public CObject
{
public:
    ~CToolBar() override = default;

    // Reads the toolbar resource from the current resource module (AfxGetResourceHandle): 16-bit
    // words version, image width, image height, count, then the command ids (0 = separator).
    // FALSE, with no buttons, when it is missing or shorter than its count says.
    virtual BOOL LoadToolBar(LPCWSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEW(nIDResource)); }

    const std::vector<UINT>& GetButtonIds() const { return m_buttonIds; }
    SIZE GetImageSize() const { return m_imageSize; }

private:
    std::vector<UINT> m_buttonIds;
    SIZE m_imageSize{0, 0};
};
