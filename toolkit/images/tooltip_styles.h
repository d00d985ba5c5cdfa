/*
 * Declares the tooltip window variants nested in CQTKToolTipContext, one per drawing style. Every
 * variant except CStandardToolTip derives from CQTKToolTipContextToolTip and overrides some of its
 * three hooks: CalcTipSize, DrawTipContent and DrawTipBackground. The base calls CalcTipSize when
 * it shows a tip, and calls the two draw hooks in that order while painting. CHTMLToolTip also
 * embeds a browser in a child window and gives it its own OLE client-site and UI-handler objects.
 */
#pragma once
#include <mshtmhst.h>

#include "toolkit/base/rich_render.h"
#include "toolkit/images/html_tip_browser.h"
#include "toolkit/images/html_tip_host.h"
#include "toolkit/images/tooltip_context.h"

class CQTKMarkupContext;
class CQTKMarkupUIElement;

// The system tooltip control (styles 0 and 1); answers TTM_WINDOWFROMPOINT with the child rule.
class CQTKToolTipContext::CStandardToolTip : public CToolTipCtrl
{
public:
    // The override lets this control, which derives from CToolTipCtrl rather than the custom base,
    // answer hit-testing with the same child-to-parent rule as the custom windows.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Only the background changes; sizing and content come from the base class.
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
    // Static, so the Office background can be drawn without a COfficeToolTip instance.
    static void DrawOfficeBackground(CDC* pDC, RECT rc);
};

// Overrides all three hooks, so its size, content and background all differ from the base.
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
    // The rich-text variant replaces sizing and content and keeps the base background.
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc) override;

    CQTKRichRender m_render;
};

class CQTKToolTipContext::CMarkupToolTip : public CQTKToolTipContextToolTip
{
public:
    // Declares its own constructor instead of inheriting the base one like the other variants.
    explicit CMarkupToolTip(CQTKToolTipContext* context);
    ~CMarkupToolTip() override;
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc) override;
    void DrawTipBackground(CDC* pDC, TOOLITEM& tool, RECT rc) override;

    // Both pointers start null.
    CQTKMarkupUIElement* m_pElement = nullptr;
    CQTKMarkupContext* m_pMarkupContext = nullptr;
};

class CQTKToolTipContext::CHTMLToolTip : public CQTKToolTipContextToolTip
{
public:
    using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
    ~CHTMLToolTip() override;
    SIZE CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc) override;

    // Control id of the browser's host child window.
    static const UINT BrowserHostId = 59648;

    // The "about:" page that sets the body's font and colour; the face is reduced to characters a
    // face name can hold and percent-encoded.
    static CString BuildStyleUrl(LPCWSTR face, int size, COLORREF background);

    // The host interfaces the browser sees; their reference counts are the window object's.
    class XOleClientSite : public IOleClientSite
    {
    public:
        // Each interface object keeps only a back-pointer to its tooltip; the members returning
        // E_NOTIMPL decline those container services.
        explicit XOleClientSite(CHTMLToolTip* owner) : m_pOwner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE ShowObject() override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
        CHTMLToolTip* m_pOwner;
    };
    class XDocHostUIHandler : public IDocHostUIHandler
    {
    public:
        explicit XDocHostUIHandler(CHTMLToolTip* owner) : m_pOwner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        // Returning S_OK tells the browser the host handled the context menu, so the browser shows
        // none.
        HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
        // S_OK from ShowUI and HideUI, and from UpdateUI below, tells the browser that the host
        // dealt with the UI, so no browser menus or toolbars appear.
        HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                         IOleInPlaceUIWindow*) override
        {
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
        // S_FALSE means the host did not handle the key, so the browser processes it itself.
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
        HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }
        CHTMLToolTip* m_pOwner;
    };

    // The child window the browser is active in, and the browser (owned; made on first use).
    CQTKHtmlTipHost m_host;
    CQTKHtmlTipBrowser* m_pBrowser = nullptr;
    BOOL m_bSetUpFailed = FALSE;
    // These objects are built with this, but they only store the pointer, so construction order
    // among the members does not matter to them.
    XOleClientSite m_xOleClientSite{this};
    XDocHostUIHandler m_xDocHostUIHandler{this};

private:
    // Private: only the class's own methods build and destroy the browser.
    BOOL SetUpBrowser();
    void TearDownBrowser();
};
