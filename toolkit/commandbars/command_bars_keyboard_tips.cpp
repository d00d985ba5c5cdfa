// The manager's keyboard-tip windows: which objects get a tip, how the tips are labelled and
// placed, and their windows' life.
#include "toolkit/commandbars/command_bars.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/themes/paint_manager.h"

BEGIN_MESSAGE_MAP(CQTKCommandBarKeyboardTip, CWnd)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CQTKCommandBarKeyboardTip::CQTKCommandBarKeyboardTip(CQTKCommandBars* pCommandBars, CObject* pTarget,
                                                     LPCWSTR lpszCaption, int x, int y, int nAlign, BOOL bEnabled)
{
    CommandBars = pCommandBars;
    Target = pTarget;
    Caption = lpszCaption;
    AnchorX = x;
    AnchorY = y;
    Align = nAlign;
    Enabled = bEnabled;
}

void CQTKCommandBarKeyboardTip::OnPaint()
{
    CPaintDC dc(this);
    if (CommandBars)
        CommandBars->ResolvePaintManager()->DrawKeyboardTip(&dc, this, FALSE);
}

// Clicks fall through to whatever lies under the tip.
LRESULT CQTKCommandBarKeyboardTip::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

void CQTKCommandBar::CreateKeyboardTips()
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager || !QTKIsLiveManager(manager))
        return;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        const CString caption = control->GetCaption();
        if (!control->IsVisible(0) || caption.IsEmpty() || (control->GetFlags() & 0x02) ||
            control->GetType() == qtkControlGallery)
            continue;
        const CRect rc = control->GetRect();
        CQTKKeyboardTip* tip = new CQTKCommandBarKeyboardTip(manager, control, caption,
                                                            rc.left + DpiScaleHorizontal(12),
                                                            rc.bottom - DpiScaleVertical(11), 0,
                                                            control->ResolveEnabled() != FALSE);
        tip->TargetIsControl = TRUE;
        tip->TipText = control->ResolveKeyboardTip();
        manager->KeyboardTips.Add(tip);
    }
    if (GetParentCommandBar())
        return;
    for (int i = 0; i < manager->GetCount(); ++i) {
        CQTKCommandBar* bar = manager->GetAt(i);
        if (bar == this || !bar->IsWindowShownWithArea())
            continue;
        CRect rc;
        bar->GetWindowRect(&rc);
        manager->KeyboardTips.Add(new CQTKCommandBarKeyboardTip(manager, bar, bar->Title, rc.left, rc.top, 0, TRUE));
    }
}

void CQTKCommandBars::CreateKeyboardTips(CQTKCommandBar* pBar) { pBar->CreateKeyboardTips(); }

void CQTKCommandBars::DestroyKeyboardTips()
{
    // The list and the state are gone before the first window goes: its destruction may move the
    // focus, and the hearer may ask for tips again.
    CArray<CQTKKeyboardTip*, CQTKKeyboardTip*> tips;
    tips.Copy(KeyboardTips);
    KeyboardTips.RemoveAll();
    KeyboardTipBar = nullptr;
    KeyboardTipLevel = 0;
    TypedCount = 0;
    for (INT_PTR i = 0; i < tips.GetSize(); ++i) {
        CQTKKeyboardTip* tip = tips[i];
        if (tip->m_hWnd)
            tip->DestroyWindow();
        delete tip;
    }
}

namespace
{
// The tips' class runs the framework's window procedure itself: a tip is attached to its window
// right after the window is made, so it needs neither the creation hook nor a subclassing, nor
// their undoing when it goes (each a round trip to the window server, several per tip).
LPCWSTR KeyboardTipClass()
{
    static const LPCWSTR s_class = [] {
        static const wchar_t name[] = L"QTKKeyboardTip";
        WNDCLASSW wc = {};
        if (!::GetClassInfoW(AfxGetInstanceHandle(), name, &wc)) {
            wc.style = CS_SAVEBITS;
            wc.lpfnWndProc = &AfxWndProc;
            wc.hInstance = AfxGetInstanceHandle();
            wc.lpszClassName = name;
            ::RegisterClassW(&wc);
        }
        return name;
    }();
    return s_class;
}

// Until it is attached the window answers with the default procedure: a tip handles none of the
// messages of its creation.
BOOL CreateTipWindow(CQTKKeyboardTip* tip, DWORD dwExStyle, const CRect& rc, HWND owner)
{
    const HWND hWnd = ::CreateWindowExW(dwExStyle, KeyboardTipClass(), tip->TipText, WS_POPUP, rc.left, rc.top,
                                        rc.Width(), rc.Height(), owner, nullptr, AfxGetInstanceHandle(), nullptr);
    if (!hWnd)
        return FALSE;
    if (!tip->Attach(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

CRect PlaceTip(const CQTKKeyboardTip* tip, CSize size, CPoint anchor, BOOL bRightToLeft)
{
    int top = anchor.y;
    if (tip->Align & QTK_TIP_ALIGN_VCENTER)
        top -= size.cy / 2;
    else if (tip->Align & QTK_TIP_ALIGN_BOTTOM)
        top -= size.cy;
    int left = anchor.x;
    if (tip->Align & QTK_TIP_ALIGN_CENTER)
        left -= size.cx / 2;
    else if ((tip->Align & QTK_TIP_ALIGN_RIGHT) || bRightToLeft)
        left -= size.cx;
    return CRect(CPoint(left, top), size);
}
} // namespace

void CQTKCommandBars::ShowKeyboardTips(CQTKCommandBar* pBar, int nLevel)
{
    DestroyKeyboardTips();
    if (!Options || !Options->KeyboardTips || !pBar || !pBar->m_hWnd)
        return;
    if (ToolTipContext)
        ToolTipContext->DeactivateToolTip();
    KeyboardTipBar = pBar;
    KeyboardTipLevel = nLevel;
    TypedCount = 0;
    {
        // The bar paints its hosted windows, which may take the bar away or end the manager with
        // their frame: no tips are made then.
        CQTKTargetReference holdBar(pBar);
        const LONG removals = pBar->RemovalCount;
        pBar->UpdateWindow();
        if (!QTKIsLiveManager(this))
            return;
        if (pBar->RemovalCount != removals || !pBar->m_hWnd) {
            KeyboardTipBar = nullptr;
            return;
        }
    }

    CreateKeyboardTips(pBar);
    if (KeyboardTips.GetSize() == 0) {
        KeyboardTipBar = nullptr;
        return;
    }

    CQTKPaintManager* paintManager = ResolvePaintManager();
    CClientDC dc(pBar);
    CFont* oldFont = dc.SelectObject(&paintManager->m_fntStatusFont);
    QTKLabelKeyboardTips(KeyboardTips);

    const BOOL rightToLeft = IsLayoutRTL();
    for (INT_PTR i = 0; i < KeyboardTips.GetSize(); ++i) {
        CQTKKeyboardTip* tip = KeyboardTips[i];
        if (!tip->Visible)
            continue;
        const CSize text = dc.GetTextExtent(tip->TipText, tip->TipText.GetLength());
        const CSize size(std::max(DpiScaleHorizontal(16), (int)text.cx + DpiScaleHorizontal(6)),
                         std::max(DpiScaleVertical(15), (int)text.cy + DpiScaleVertical(2)));
        CPoint anchor(tip->AnchorX, tip->AnchorY);
        if (tip->TargetIsControl)
            pBar->ClientToScreen(&anchor);
        const CRect rc = PlaceTip(tip, size, anchor, rightToLeft);
        const BOOL layered = !tip->Enabled && paintManager->m_pfnSetLayeredWindowAttributes != nullptr;
        // Created at its rectangle, a new pop-up already stands at the top of the z-order, above
        // its owner and the tips made before it: moving it there again would only cost a second
        // round trip per tip.
        if (!CreateTipWindow(tip, WS_EX_TOOLWINDOW | (layered ? WS_EX_LAYERED : 0), rc, pBar->m_hWnd))
            continue;
        paintManager->DrawKeyboardTip(nullptr, tip, TRUE);
        if (layered)
            paintManager->m_pfnSetLayeredWindowAttributes(tip->m_hWnd, 0, 150, LWA_ALPHA);
    }
    dc.SelectObject(oldFont);

    for (INT_PTR i = 0; i < KeyboardTips.GetSize(); ++i) {
        CQTKKeyboardTip* tip = KeyboardTips[i];
        if (tip->Visible && tip->m_hWnd)
            ::SetWindowPos(tip->m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                               SWP_NOOWNERZORDER);
    }
}

namespace
{
// The bars' view of the manager's tips.
class ManagerTipList : public IQTKKeyboardTipList
{
public:
    explicit ManagerTipList(CQTKCommandBars* pManager) : m_manager(pManager) {}

    CQTKCommandBar* GetTipBar() const override { return m_manager->KeyboardTipBar; }
    int GetLevel() const override { return m_manager->KeyboardTipLevel; }
    void ShowTips(CQTKCommandBar* pBar, int nLevel) override
    {
        if (pBar)
            m_manager->ShowKeyboardTips(pBar, nLevel);
        else
            m_manager->DestroyKeyboardTips();
    }
    int GetTypedCount() const override { return m_manager->TypedCount; }
    void SetTypedCount(int nCount) override { m_manager->TypedCount = nCount; }
    int GetTipCount() const override { return (int)m_manager->KeyboardTips.GetSize(); }
    CString GetTipText(int nIndex) const override { return m_manager->KeyboardTips[nIndex]->TipText; }
    BOOL IsTipEnabled(int nIndex) const override { return m_manager->KeyboardTips[nIndex]->Enabled; }
    CQTKKeyboardTip* GetTip(int nIndex) const override { return m_manager->KeyboardTips[nIndex]; }
    void RemoveTip(int nIndex) override
    {
        CQTKKeyboardTip* tip = m_manager->KeyboardTips[nIndex];
        m_manager->KeyboardTips.RemoveAt(nIndex);
        if (tip->m_hWnd)
            tip->DestroyWindow();
        delete tip;
    }

private:
    CQTKCommandBars* m_manager;
};
} // namespace

IQTKKeyboardTipList* QTKMakeManagerTipList(CQTKCommandBars* pManager) { return new ManagerTipList(pManager); }
