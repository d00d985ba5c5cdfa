#pragma once
#include <exdisp.h>
#include <mshtmhst.h>

#include "toolkit/base/rich_render.h"
#include "toolkit/images/tooltip_context.h"

class CQTKMarkupContext;
class CQTKMarkupUIElement;

// The system tooltip control (styles 0 and 1); answers TTM_WINDOWFROMPOINT with the child rule.
class CQTKToolTipContext::CStandardToolTip : public CToolTipCtrl
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CQTKToolTipContext::CLunaToolTip : public CQTKToolTipContextToolTip
{
public:
    using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
    void DrawTipBackground(CDC* pDC, TOOLITEM& tool, RECT rc) override;
};

class CQTKToolTipContext::COfficeToolTip : public CQTKToolTipContextToolTip
{
public:
    using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
    void DrawTipBackground(CDC* pDC, TOOLITEM& tool, RECT rc) override;
    static void DrawOfficeBackground(CDC* pDC, RECT rc);
};

class CQTKToolTipContext::COffice2013ToolTip : public CQTKToolTipContextToolTip
{
public:
    using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc) override;
    void DrawTipBackground(CDC* pDC, TOOLITEM& tool, RECT rc) override;
};

class CQTKToolTipContext::CRichEditToolTip : public CQTKToolTipContextToolTip
{
public:
    using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc) override;

    CQTKRichRender m_render;
};

class CQTKToolTipContext::CMarkupToolTip : public CQTKToolTipContextToolTip
{
public:
    explicit CMarkupToolTip(CQTKToolTipContext* context);
    ~CMarkupToolTip() override;
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc) override;
    void DrawTipBackground(CDC* pDC, TOOLITEM& tool, RECT rc) override;

    CQTKMarkupUIElement* m_pElement = nullptr;
    CQTKMarkupContext* m_pMarkupContext = nullptr;
};

class CQTKToolTipContext::CHTMLToolTip : public CQTKToolTipContextToolTip
{
public:
    using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
    ~CHTMLToolTip() override;
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC*, TOOLITEM&, RECT) override {}

    // The "about:" page that sets the body's font and colour; the face is reduced to characters a
    // face name can hold and percent-encoded.
    static CString BuildStyleUrl(LPCWSTR face, int size, COLORREF background);

    HWND m_hBrowserHost = nullptr;
    IWebBrowser2* m_pBrowser = nullptr;
    BOOL m_bSetUpFailed = FALSE;
};
