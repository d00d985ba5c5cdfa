// The key tip of a backstage button: drawn only while the button shows it and only inside a
// backstage view, whose key-tip font and colour it takes.
#include "toolkit/ribbon/ribbon_backstage_button.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"

CQTKRibbonBackstageView* CQTKRibbonBackstageButton::FindBackstageView() const
{
    if (!m_hWnd)
        return nullptr;
    for (HWND hwnd = ::GetParent(m_hWnd); hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hwnd);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageView)))
            return static_cast<CQTKRibbonBackstageView*>(pWnd);
    }
    return nullptr;
}

void QTKDrawBackstageButtonKeyTip(CDC* pDC, CQTKButton* pButton)
{
    if (!pDC || !pButton || !pButton->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageButton)))
        return;
    auto* button = static_cast<CQTKRibbonBackstageButton*>(pButton);
    if (!button->m_bShowKeyTip)
        return;
    CQTKRibbonBackstageView* view = button->FindBackstageView();
    if (!view)
        return;
    const BOOL enabled = button->m_hWnd && ::IsWindowEnabled(button->m_hWnd);
    CQTKRibbonBackstagePaintManager::DrawKeyboardTipBox(pDC, POINT{0, 0}, button->m_strKeyTip,
                                                        view->GetKeyboardTipFont(),
                                                        view->GetKeyboardTipBackColor(), enabled);
}
