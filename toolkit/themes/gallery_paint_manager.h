// The gallery paint family: background and border of a gallery control, its items (icons with
// captions, descriptions, markup, label rows) and the column of three buttons at its right edge.
// The gallery control decides layout, scrolling and hit testing; the family only paints what the
// control hands it through IQTKGalleryPaintSource.
//
// Ownership: a member is owned by the paint manager or theme that created it; the paint manager
// pointer it keeps is not owned and outlives it. Items, images and markup elements belong to
// the gallery.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"

class CQTKPaintManager;
class CQTKScrollBase;
class CQTKImageManagerIcon;
class CQTKMarkupUIElement;

// What the family reads of one gallery item.
struct QTKGalleryItemData
{
    CString caption;
    CString description;
    CQTKMarkupUIElement* markup = nullptr;
    CSize size = CSize(0, 0);             // width 0: the item spans the row
    CQTKImageManagerIcon* image = nullptr;
    int iconSize = 0;                    // a vector image's own icon size (below 1: none)
};

// What the family reads of a gallery control.
class IQTKGalleryPaintSource
{
public:
    virtual ~IQTKGalleryPaintSource() {}
    virtual BOOL IsGalleryEnabled() const = 0;
    virtual int GetGalleryStyle() const = 0;          // button style
    virtual int GetGallerySelected() const = 0;       // 0 none, 1 mouse, 2 and 3 keyboard
    virtual BOOL IsGalleryTransparent() const = 0;
    virtual BOOL IsGalleryBorderShown() const = 0;
    virtual CRect GetGalleryRect() const = 0;
    virtual int GetGallerySelectedItem() const = 0;   // -1 none
    virtual int GetGalleryParentBarType() const = 0;
    virtual int GetGalleryParentBarPosition() const = 0;
    virtual BOOL IsScrollPartEnabled(int nCode) const = 0;
    virtual BOOL HasNextVisibleInPopup() const = 0;
    virtual CQTKScrollBase* GetGalleryScrollBase() const = 0;
};

class CQTKControlGalleryPaintManager : public CObject
{
    DECLARE_DYNAMIC(CQTKControlGalleryPaintManager)
public:
    explicit CQTKControlGalleryPaintManager(CQTKPaintManager* pPaintManager);
    void Serialize(CArchive&) override {}

    virtual void DrawLabel(CDC* pDC, const QTKGalleryItemData* pItem, CRect rc);
    virtual void FillControl(CDC* pDC, IQTKGalleryPaintSource* pGallery, CRect rc);
    virtual void DrawItem(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked,
                          const QTKGalleryItemData* pItem, IQTKGalleryPaintSource* pGallery);
    virtual void DrawItemBackground(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked,
                                    int nBarType);
    virtual COLORREF GetItemTextColor(BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked, int nBarType);
    virtual void DrawScrollButtons(CDC* pDC, IQTKGalleryPaintSource* pGallery);
    virtual void RefreshMetrics();

    // Hot and pressed scroll part of the gallery's scroll base (pressed while tracked).
    static void GetButtonParts(IQTKGalleryPaintSource* pGallery, int* pHot, int* pPressed);

    int m_nUpButtonHeight;
    int m_nDownButtonHeight;
    int m_nButtonColumnWidth;
    COLORREF m_clrBorder;
    CQTKPaintManager* m_pPaintManager;

protected:
    HFONT RegularFont() const;
    HFONT BoldFont() const;
    COLORREF Indexed(int nIndex) const;
};

class CQTKControlGalleryOffice2013Theme : public CQTKControlGalleryPaintManager
{
    DECLARE_DYNAMIC(CQTKControlGalleryOffice2013Theme)
public:
    enum Key { KeyBack, KeyBorder, KeyScrollTriangle, KeyScrollTriangleHighlight, KeyScrollTrianglePushed,
               KeyScrollTriangleDisabled, KeyScrollBorder, KeyScrollBorderHighlight, KeyScrollBorderDisabled,
               KeyScrollBackHighlight, KeyScrollBackPushed, KeyCount };
    static LPCWSTR StyleKey(int nKey);
    static COLORREF DefaultColor(int nKey);

    explicit CQTKControlGalleryOffice2013Theme(CQTKPaintManager* pPaintManager);
    void FillControl(CDC* pDC, IQTKGalleryPaintSource* pGallery, CRect rc) override;
    void DrawScrollButtons(CDC* pDC, IQTKGalleryPaintSource* pGallery) override;
    void RefreshMetrics() override;
    virtual void DrawScrollButton(CDC* pDC, CRect rc, int nCode, IQTKGalleryPaintSource* pGallery);

    COLORREF m_clrStyle[KeyCount];
};

#define QTK_GALLERY_OFFICE2013_MEMBER(name)                                                           \
    class name : public CQTKControlGalleryOffice2013Theme                                              \
    {                                                                                                  \
        DECLARE_DYNAMIC(name)                                                                          \
    public:                                                                                            \
        explicit name(CQTKPaintManager* pPaintManager) : CQTKControlGalleryOffice2013Theme(pPaintManager) {} \
    };
QTK_GALLERY_OFFICE2013_MEMBER(CQTKControlGalleryNativeWindows10Theme)
QTK_GALLERY_OFFICE2013_MEMBER(CQTKControlGalleryNativeWindows11Theme)
QTK_GALLERY_OFFICE2013_MEMBER(CQTKControlGalleryVisualStudio2015Theme)
QTK_GALLERY_OFFICE2013_MEMBER(CQTKControlGalleryVisualStudio2017Theme)
QTK_GALLERY_OFFICE2013_MEMBER(CQTKControlGalleryVisualStudio2019Theme)
QTK_GALLERY_OFFICE2013_MEMBER(CQTKControlGalleryVisualStudio2022Theme)
#undef QTK_GALLERY_OFFICE2013_MEMBER

class CQTKControlGalleryResourceTheme : public CQTKControlGalleryPaintManager
{
    DECLARE_DYNAMIC(CQTKControlGalleryResourceTheme)
public:
    explicit CQTKControlGalleryResourceTheme(CQTKPaintManager* pPaintManager);
    void DrawLabel(CDC* pDC, const QTKGalleryItemData* pItem, CRect rc) override;
    void FillControl(CDC* pDC, IQTKGalleryPaintSource* pGallery, CRect rc) override;
    void DrawScrollButtons(CDC* pDC, IQTKGalleryPaintSource* pGallery) override;
    void RefreshMetrics() override;

    COLORREF m_clrSelectedBack;
    COLORREF m_clrNormalBack;
    COLORREF m_clrResourceBorder;
};
