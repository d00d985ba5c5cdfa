// The items a gallery shows and their collection. A collection is linked to an action
// (CQTKControlAction::SetGalleryItems), so every gallery linked to the same command shows the same
// items; the galleries lay them out, hit-test, scroll and track them, and each item draws itself
// through the gallery paint family.
//
// Ownership: the collection holds one reference per item and clears an item's back-pointer when
// it lets the item go. The image manager is not owned and must outlive the collection. Galleries
// showing the collection register themselves (plain pointers) and unregister before they go, so
// the collection can tell them that its items changed.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"

class CDC;
class CQTKControlGallery;
class CQTKControlGalleryItems;
class CQTKImageManager;
class CQTKImageManagerIcon;

class CQTKControlGalleryItem : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKControlGalleryItem)
public:
    CQTKControlGalleryItem();
    ~CQTKControlGalleryItem() override;

    // The item's size: its own, or the collection's default where its own is 0 (a width that is
    // still 0 spans the gallery's item area).
    virtual CSize GetSize() const;
    // Draws the item at rc (already scrolled) through the gallery paint family.
    virtual void Draw(CDC* pDC, CQTKControlGallery* pGallery, CRect rc, BOOL bEnabled, BOOL bSelected,
                      BOOL bPressed, BOOL bChecked);
    // A click on the item: TRUE when the item handled it, so the gallery executes nothing more.
    virtual BOOL OnClick() { return FALSE; }

    // The image at an icon width: the collection's image manager at the item's image id (the
    // command id when the image id is negative); null without one.
    CQTKImageManagerIcon* GetImage(int nWidth) const;
    CQTKControlGalleryItems* GetItems() const { return m_pItems; }

    int Id = 0;
    CString Caption;
    CString TooltipText;
    CString DescriptionText;
    BOOL Label = FALSE;        // a group heading: not selectable, full width
    BOOL Enabled = TRUE;
    CSize Size = CSize(0, 0);  // 0 takes the collection's default
    int ImageId = -1;          // negative: the command id

private:
    friend class CQTKControlGalleryItems;
    CQTKControlGalleryItems* m_pItems = nullptr;   // the owning collection (not referenced)
};

class CQTKControlGalleryItems : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKControlGalleryItems)
public:
    CQTKControlGalleryItems();
    ~CQTKControlGalleryItems() override;

    int GalleryItemsCount() const { return (int)m_arrItems.GetSize(); }
    // Null outside 0..count-1.
    CQTKControlGalleryItem* GetItem(int nIndex) const;

    // Adds an item (referenced by the collection: the caller's own reference stays its own).
    CQTKControlGalleryItem* AddItem(CQTKControlGalleryItem* pItem, int nIndex = -1);
    CQTKControlGalleryItem* AddItem(int nId, LPCWSTR lpszCaption, int nImageId = -1);
    CQTKControlGalleryItem* AddLabel(LPCWSTR lpszCaption);
    void RemoveItem(int nIndex);
    void RemoveAll();

    // Runs before each item is drawn: TRUE when it drew the item itself. By default nothing.
    virtual BOOL PreDrawItem(CDC* pDC, CQTKControlGallery* pGallery, CQTKControlGalleryItem* pItem, CRect rc,
                             BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked);

    // The registered galleries re-lay their items out.
    void OnItemsChanged();
    void RegisterGallery(CQTKControlGallery* pGallery);
    void UnregisterGallery(CQTKControlGallery* pGallery);

    CSize ItemSize = CSize(20, 20);            // default item size
    CQTKImageManager* ImageManager = nullptr;   // not owned
    // Hot changes invalidate only the two items concerned instead of the whole gallery.
    BOOL InvalidateItemsOnly = FALSE;

private:
    CArray<CQTKControlGalleryItem*, CQTKControlGalleryItem*> m_arrItems;   // referenced
    CArray<CQTKControlGallery*, CQTKControlGallery*> m_arrGalleries;       // not referenced
};
