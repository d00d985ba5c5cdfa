// The persisted form of the gallery and the progress control.
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_progress.h"

void CQTKControlGallery::DoPropExchange(CQTKPropExchange* pPX)
{
    // The base properties are exchanged first, then the gallery's own, each with its default.
    // Loaded margins are clamped.
    CQTKControlPopup::DoPropExchange(pPX);
    ExchangeBoolProperty(pPX, L"ShowLabels", &ShowLabels, TRUE);
    ExchangeBoolProperty(pPX, L"ShowBorders", &ShowBorders, TRUE);
    ExchangeBoolProperty(pPX, L"ShowScrollBar", &ShowScrollBar, TRUE);
    ExchangeDpiRectProperty(pPX, L"GalleryMargin", &GalleryMargin, 0, 0, 0, 0);
    if (pPX->IsLoading())
        ClampLoadedRect(GalleryMargin);
    // Resizable is exchanged only for schemas above 23, so older data leaves its value untouched.
    if (pPX->GetSchema() > 23)
        ExchangeIntProperty(pPX, L"Resizable", &Resizable, 0);
}

void CQTKControlProgress::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControl::DoPropExchange(pPX);
    // The defaults give a range of 0..100 with the position at 0.
    ExchangeIntProperty(pPX, L"Min", &m_nMin, 0);
    ExchangeIntProperty(pPX, L"Max", &m_nMax, 100);
    ExchangeIntProperty(pPX, L"Pos", &m_nPos, 0);
}
