#pragma once
// Skin objects of rebars (background, bands, grippers, band images and titles, chevrons, band
// borders), status bars (made to re-read their settings when the style changes) and MDI clients
// (skinned scroll bars kept in step, the link to the frame's skin object, maximized and arranged
// skinned children).
#include <windows.h>
#include <commctrl.h>

#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinObjectReBar : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectReBar)
public:
    CQTKSkinObjectReBar();

    virtual void DrawReBar(CDC* pDC);
    void DrawBand(CDC* pDC, const RECT& rect, const REBARBANDINFOW& band, int bandCount);
    void DrawBandBorders(CDC* pDC);

protected:
    afx_msg LRESULT OnCreateReBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseBkgndReBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintReBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientReBar(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectStatusBar : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectStatusBar)
public:
    CQTKSkinObjectStatusBar();
    void RefreshSkinState() override;

protected:
    afx_msg LRESULT OnCreateStatusBar(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectMDIClient : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectMDIClient)
public:
    CQTKSkinObjectMDIClient();

    void OnAttached(CREATESTRUCTW* create, BOOL automatic) override;
    void OnDetached(BOOL destroyed) override;
    BOOL AcceptsDefaultProcMessage(UINT message) override;

    BOOL m_bArranging;
    CQTKSkinObjectFrame* m_pParentFrame;

protected:
    void RefreshBothScrollBars();

    afx_msg LRESULT OnVScrollMDI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHScrollMDI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCalcScrollMDI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMDI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeMDI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnArrangeMDI(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
