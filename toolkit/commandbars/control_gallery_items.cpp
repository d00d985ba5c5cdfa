/*
 * Holds the items a gallery shows and the collection that owns them. The collection takes a
 * reference on each item it adds, points the item back at itself, and on removal clears that
 * back-pointer before releasing the item. Every change to the item list calls OnItemsChanged,
 * which passes the change on to each registered gallery. Items work out their size and image
 * through the back-pointer, using the collection's defaults and image manager. When the collection
 * is destroyed it first calls OnItemsGone on each gallery and only then lets go of the items.
 */
#include "toolkit/commandbars/control_gallery_items.h"

#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKControlGalleryItem, CQTKCmdTarget)
IMPLEMENT_DYNAMIC(CQTKControlGalleryItems, CQTKCmdTarget)

CQTKControlGalleryItem::CQTKControlGalleryItem() {}

CQTKControlGalleryItem::~CQTKControlGalleryItem() {}

CSize CQTKControlGalleryItem::GetSize() const
{
    // A zero width takes ItemSize.cx, except on labels, which keep 0, while a zero height always
    // takes ItemSize.cy. With Size (0,0) and ItemSize (20,20), an item gets 20x20 and a label gets
    // 0x20. Without a collection the item's own Size is returned unchanged.
    CSize size = Size;
    if (m_pItems) {
        if (size.cx == 0 && !Label)
            size.cx = m_pItems->ItemSize.cx;
        if (size.cy == 0)
            size.cy = m_pItems->ItemSize.cy;
    }
    return size;
}

CQTKImageManagerIcon* CQTKControlGalleryItem::GetImage(int nWidth) const
{
    if (!m_pItems || !m_pItems->ImageManager)
        return nullptr;
    // A negative ImageId falls back to the command id: ImageId -1 with Id 105 looks up image 105.
    // When the resulting id is 0 or less there is no image.
    const int id = ImageId < 0 ? Id : ImageId;
    if (id <= 0)
        return nullptr;
    return m_pItems->ImageManager->GetImage((UINT)id, nWidth);
}

void CQTKControlGalleryItem::Draw(CDC* pDC, CQTKControlGallery* pGallery, CRect rc, BOOL bEnabled, BOOL bSelected,
                                  BOOL bPressed, BOOL bChecked)
{
    if (!pDC || !pGallery)
        return;
    CQTKPaintManager* paintManager = pGallery->ResolvePaintManager();
    CQTKControlGalleryPaintManager* family = paintManager ? paintManager->GetGalleryPaintManager() : nullptr;
    // Without a gallery paint family the item is not drawn.
    if (!family)
        return;
    QTKGalleryItemData data;
    data.caption = Caption;
    data.description = DescriptionText;
    // The raw Size is passed here, not the value GetSize resolves.
    data.size = Size;
    // Labels are drawn as headings and get no image lookup.
    if (Label) {
        family->DrawLabel(pDC, &data, rc);
        return;
    }
    // The icon is looked up at the resolved width, so an item with width 0 asks for the
    // collection's default width.
    data.image = GetImage(GetSize().cx);
    family->DrawItem(pDC, rc, bEnabled, bSelected, bPressed, bChecked, &data, pGallery);
}

// --- the collection --------------------------------------------------------------------------

CQTKControlGalleryItems::CQTKControlGalleryItems() {}

CQTKControlGalleryItems::~CQTKControlGalleryItems()
{
    // The galleries let go of their positions into the items before the items go.
    CArray<CQTKControlGallery*, CQTKControlGallery*> galleries;
    // The list is copied and emptied before any gallery is called, so a gallery that unregisters
    // during OnItemsGone cannot change the loop. This also means the RemoveAll below notifies no
    // gallery.
    galleries.Copy(m_arrGalleries);
    m_arrGalleries.RemoveAll();
    for (INT_PTR i = 0; i < galleries.GetSize(); ++i)
        galleries[i]->OnItemsGone();
    RemoveAll();
}

CQTKControlGalleryItem* CQTKControlGalleryItems::GetItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GalleryItemsCount())
        return nullptr;
    return m_arrItems[nIndex];
}

CQTKControlGalleryItem* CQTKControlGalleryItems::AddItem(CQTKControlGalleryItem* pItem, int nIndex)
{
    if (!pItem)
        return nullptr;
    // The new reference is taken before the item leaves its previous collection, whose RemoveItem
    // releases that collection's reference. Without it the item could be freed in the middle of
    // the move.
    pItem->InternalAddRef();
    if (pItem->m_pItems && pItem->m_pItems != this) {
        // An item lives in one collection: it moves.
        CQTKControlGalleryItems* previous = pItem->m_pItems;
        for (int i = 0; i < previous->GalleryItemsCount(); ++i)
            if (previous->m_arrItems[i] == pItem) {
                previous->RemoveItem(i);
                break;
            }
    }
    pItem->m_pItems = this;
    // An index of -1, or any index past the end, appends: with 3 items, nIndex 7 becomes 3.
    if (nIndex < 0 || nIndex > GalleryItemsCount())
        nIndex = GalleryItemsCount();
    m_arrItems.InsertAt(nIndex, pItem);
    OnItemsChanged();
    return pItem;
}

CQTKControlGalleryItem* CQTKControlGalleryItems::AddItem(int nId, LPCWSTR lpszCaption, int nImageId)
{
    CQTKControlGalleryItem* item = new CQTKControlGalleryItem;
    item->Id = nId;
    item->Caption = lpszCaption ? lpszCaption : L"";
    item->ImageId = nImageId;
    AddItem(item);
    // The collection's reference is the only one.
    item->InternalRelease();
    return item;
}

CQTKControlGalleryItem* CQTKControlGalleryItems::AddLabel(LPCWSTR lpszCaption)
{
    CQTKControlGalleryItem* item = new CQTKControlGalleryItem;
    item->Caption = lpszCaption ? lpszCaption : L"";
    // A label keeps Id 0 and ImageId -1, so GetImage finds no image for it.
    item->Label = TRUE;
    AddItem(item);
    item->InternalRelease();
    return item;
}

void CQTKControlGalleryItems::RemoveItem(int nIndex)
{
    CQTKControlGalleryItem* item = GetItem(nIndex);
    if (!item)
        return;
    // The item leaves the array and loses its back-pointer before the galleries are told. They
    // re-lay out without it, and only then is the collection's reference released.
    m_arrItems.RemoveAt(nIndex);
    item->m_pItems = nullptr;
    // Galleries drop their positions before the item may go.
    OnItemsChanged();
    item->InternalRelease();
}

void CQTKControlGalleryItems::RemoveAll()
{
    // An empty collection returns without notifying anyone.
    if (m_arrItems.GetSize() == 0)
        return;
    CArray<CQTKControlGalleryItem*, CQTKControlGalleryItem*> items;
    items.Copy(m_arrItems);
    // All items are removed first and the galleries are notified once, before any item is
    // released.
    m_arrItems.RemoveAll();
    OnItemsChanged();
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        items[i]->m_pItems = nullptr;
        items[i]->InternalRelease();
    }
}

BOOL CQTKControlGalleryItems::PreDrawItem(CDC*, CQTKControlGallery*, CQTKControlGalleryItem*, CRect, BOOL, BOOL, BOOL,
                                          BOOL)
{
    // Returning FALSE lets each item draw itself.
    return FALSE;
}

void CQTKControlGalleryItems::OnItemsChanged()
{
    // A gallery's handler may unregister it: walk a copy.
    CArray<CQTKControlGallery*, CQTKControlGallery*> galleries;
    galleries.Copy(m_arrGalleries);
    for (INT_PTR i = 0; i < galleries.GetSize(); ++i)
        galleries[i]->OnItemsChanged();
}

void CQTKControlGalleryItems::RegisterGallery(CQTKControlGallery* pGallery)
{
    // Registering the same gallery twice has no effect.
    for (INT_PTR i = 0; i < m_arrGalleries.GetSize(); ++i)
        if (m_arrGalleries[i] == pGallery)
            return;
    m_arrGalleries.Add(pGallery);
}

void CQTKControlGalleryItems::UnregisterGallery(CQTKControlGallery* pGallery)
{
    // Only the first match is removed, and a gallery that was never registered is ignored.
    for (INT_PTR i = 0; i < m_arrGalleries.GetSize(); ++i)
        if (m_arrGalleries[i] == pGallery) {
            m_arrGalleries.RemoveAt(i);
            return;
        }
}
