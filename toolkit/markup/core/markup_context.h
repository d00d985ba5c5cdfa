// The host of one family of markup trees: its own reference count, the host window and its
// repaint requests, the rendering defaults, the font and image caches, and the routing of the
// host window's mouse messages to the elements (markup_context_input.cpp).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/images/tooltip_context.h"
#include "toolkit/markup/core/input_element.h"
#include "toolkit/markup/core/markup_font.h"

class CQTKMarkupKeyboardNavigation;
class CQTKMarkupBuilder;
class CQTKActiveScriptEngine;
struct IActiveScriptSite;
class CQTKMarkupStaticExtension;
class CQTKImageManager;
class CQTKMarkupDeviceContext;
class DpiScaler;

// The repaint request a context sends its host before it invalidates: a host that answers
// non-zero repaints the rectangle (lParam, may be null) itself.
#define WM_QTK_MARKUP_REPAINT 0x2A5C

class CQTKMarkupDeviceDependentImage;
class IQTKMarkupDeviceDependentImageSite;
// Makes the images of the image cache instead of the device context's CreateImage (tests);
// null puts back the device context's own.
typedef CQTKMarkupDeviceDependentImage* (*QTKMarkupImageFactory)(CQTKMarkupDeviceContext* dc,
                                                                 IQTKMarkupDeviceDependentImageSite* owner);
QTKMarkupImageFactory SetMarkupImageFactory(QTKMarkupImageFactory factory);

class CQTKMarkupContext;
// A new object of type for context through the context's own creation road (so that it holds the
// context reference its final release gives back), or by the type alone without a context.
CQTKMarkupObject* CreateMarkupInstance(CQTKMarkupContext* context, CQTKMarkupType* type);

class CQTKMarkupContext
{
public:
    // The host's tooltip machinery, asking the context which element's tooltip is under the mouse.
    class CTooltipContext : public CQTKToolTipContext
    {
    public:
        explicit CTooltipContext(CQTKMarkupContext* context) : m_pContext(context) {}
        INT_PTR ToolHitTest(CWnd* wnd, CPoint point, TOOLINFOW* ti) override;
        CQTKMarkupContext* m_pContext;
    };

    // The input elements of one dispatch, innermost first; each held for the dispatch.
    class CInputElementCollection
    {
    public:
        CInputElementCollection() = default;
        // The chain from element up its logical parents, every input element on the way.
        explicit CInputElementCollection(CQTKMarkupObject* element);
        ~CInputElementCollection();
        CInputElementCollection(const CInputElementCollection&) = delete;
        CInputElementCollection& operator=(const CInputElementCollection&) = delete;

        void Add(CQTKMarkupInputElement* element);
        void RemoveLast();
        int GetCount() const { return static_cast<int>(m_items.size()); }
        CQTKMarkupInputElement* GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
        CQTKMarkupInputElement* GetLast() const { return m_items.empty() ? nullptr : m_items.back(); }

    private:
        std::vector<CQTKMarkupInputElement*> m_items;
    };

    struct CachedImageData
    {
        CQTKMarkupDeviceDependentImage* image;
        int width;
        int height;
        const void* deviceKind;
        IQTKMarkupDeviceDependentImageSite* owner;
    };

    CQTKMarkupContext();
    CQTKMarkupContext(const CQTKMarkupContext&) = delete;
    CQTKMarkupContext& operator=(const CQTKMarkupContext&) = delete;

    LONG AddRef();
    LONG Release();
    LONG GetRefCount() const { return m_nRef; }

    virtual BOOL OnWndMsg(CQTKMarkupObject* root, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void InvalidateVisual(CQTKMarkupObject* element);
    virtual void InvalidateAll();

    void SetHostWindow(HWND hwnd, const RECT* rect);
    HWND GetHostWindow() const { return m_hWndHost; }
    const RECT& GetClientRect() const { return m_rcClient; }
    void SetDpiAware(BOOL aware, HWND hwnd);
    void Cleanup();

    CQTKMarkupObject* CreateInstanceOf(CQTKMarkupType* type);
    void OnObjectReleased(CQTKMarkupObject* object);

    // Input routing.
    BOOL HandleSetCursor();
    void CaptureMouse(CQTKMarkupInputElement* element);
    void ReleaseMouseCapture();
    INT_PTR HitTestToolTip(TOOLINFOW* ti);
    void OnRoutedEvent(CQTKMarkupObject* source, CQTKMarkupRoutedEventArgs* arguments);
    RECT GetElementClientRect(CQTKMarkupObject* element);
    void HandleMouseMove(CQTKMarkupObject* root, int x, int y);
    void SetMouseOver(CQTKMarkupInputElement* element, int x, int y);
    BOOL HandleMouseButton(UINT message, WPARAM wParam, LPARAM lParam);
    CQTKMarkupInputElement* GetMouseOver() const { return m_pMouseOver; }
    CQTKMarkupInputElement* GetCaptureElement() const { return m_pCapture; }
    CQTKMarkupObject* GetActiveRoot() const { return m_pActiveRoot; }

    // Painting.
    void InvalidateHostRect(const RECT* rect, BOOL invalidateOnly);
    void FreezeUpdates();
    void UnfreezeUpdates();
    int GetFreezeCount() const { return m_nFreezeCount; }

    // Defaults.
    const LOGFONTW& GetDefaultFont() const { return m_lfDefault; }
    void SetDefaultFont(const LOGFONTW& lf) { m_lfDefault = lf; }
    COLORREF GetDefaultTextColor() const { return m_clrDefaultText; }
    void SetDefaultTextColor(COLORREF color) { m_clrDefaultText = color; }
    int GetDefaultSmoothingMode() const { return m_nDefaultSmoothingMode; }
    void SetDefaultSmoothingMode(int mode) { m_nDefaultSmoothingMode = mode; }
    BOOL GetDefaultTextSmoothing() const { return m_bDefaultTextSmoothing; }
    void SetDefaultTextSmoothing(BOOL on) { m_bDefaultTextSmoothing = on; }
    BOOL IsGdiPlusEnabled() const { return m_bGdiPlusEnabled; }
    void SetGdiPlusEnabled(BOOL on) { m_bGdiPlusEnabled = on; }
    CQTKImageManager* GetImageManager() const;
    void SetImageManager(CQTKImageManager* manager);
    COLORREF GetImageMaskColor() const;
    CQTKMarkupKeyboardNavigation* GetKeyboardNavigation() const { return m_pKeyboardNavigation; }
    CTooltipContext* GetToolTipContext() const { return m_pToolTipContext; }
    DpiScaler* GetDpiScaler() const { return m_pDpiScaler; }

    // DPI scaling (unchanged without a scaler).
    int ScaleHorizontal(int length);
    float ScaleHorizontal(float length);
    double ScaleHorizontalReal(double length);
    int ScaleVertical(int length);
    float ScaleVertical(float length);
    double ScaleVerticalReal(double length);
    SIZE ScaleSize(SIZE size);
    POINT ScaleSize(POINT point);

    // Caches.
    // A font with one reference for the caller (the cache keeps its own).
    CQTKMarkupFont* GetCachedFont(const LOGFONTW& lf);
    static int LogFontsEqual(const LOGFONTW& a, const LOGFONTW& b);
    // An image with one reference for the caller, or null when it cannot be loaded.
    CQTKMarkupDeviceDependentImage* LoadCachedImage(LPCWSTR source, int width, int height, CQTKMarkupDeviceContext* dc,
                                                    IQTKMarkupDeviceDependentImageSite* owner);
    void ClearImageCache();
    void ClearCaches();
    int GetCachedFontCount() const;
    // The font cache's list (null before the first font).
    CQTKMarkupFontList* GetFontList() const { return m_pFontCache; }

    // The delegate registered under name, else a new automatic delegate for the name entered in
    // the table (no reference for the caller).
    CQTKMarkupDelegate* GetDelegate(LPCWSTR name);
    // The caller's reference to delegate passes to the table; an earlier one of the name goes
    // (elements bound to it keep their own reference).
    void SetDelegate(LPCWSTR name, CQTKMarkupDelegate* delegate);
    // The handler that automatic delegates call; held with a reference until it is replaced, or
    // until Cleanup or destruction (a handler its owner released must stay callable).
    void SetDefaultHandler(IDispatch* handler);
    IDispatch* GetDefaultHandler() const { return m_pDefaultHandler; }
    // The object scripts see as "MarkupContext" (made on first request; no reference added).
    IDispatch* GetAutomationObject();
    // The root of the static-extension tree (made on first use, owned by the context).
    CQTKMarkupStaticExtension* GetExtensionRoot();
    // Script hosting (markup_context_scripts.cpp): one engine per context, for the scripts of the
    // last build.
    void AddScript(CQTKMarkupBuilder* builder, LPCWSTR language, LPCWSTR code, LPCWSTR requires);
    void AddNamedElements(CQTKMarkupBuilder* builder, CQTKMarkupObject* object);
    void RunScripts(CQTKMarkupBuilder* builder);
    void ResetScripts(BOOL clearNamedItems);
    [[noreturn]] void ThrowScriptError(CQTKMarkupBuilder* builder, HRESULT hr);
    void GetNamedItemNames(std::vector<std::wstring>* names);
    HRESULT GetNamedItem(LPCWSTR name, IUnknown** unknown);
    // The context's IActiveScriptSite (its AddRef and Release are the context's).
    IActiveScriptSite* GetScriptSite();
    // The engine of the last build's scripts, or null.
    CQTKActiveScriptEngine* GetScriptEngine() const;

    // The table of handlers for bubbling events that no element handled (made on first use).
    CQTKMarkupEventHandlerTable* GetContextHandlerTable();

    // Number of contexts alive in the process (for leak checks).
    static LONG GetLiveContextCount();

protected:
    virtual ~CQTKMarkupContext();

private:
    // One dispatch along a chain: the element's own handlers, then (unless handled) its virtual
    // handler; stops at the first element that marks the arguments handled.
    template <class Args, class Handler>
    void DispatchAlongChain(CInputElementCollection& chain, Args* arguments, Handler handler);
    BOOL RouteMessage(CQTKMarkupObject* root, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);

    COLORREF m_clrDefaultText = 0;
    COLORREF m_clrImageTransparent = COLORREF(-1);
    LOGFONTW m_lfDefault = {};
    int m_nDefaultSmoothingMode = 0;
    BOOL m_bDefaultTextSmoothing = FALSE;
    CQTKMarkupInputElement* m_pMouseOver = nullptr;   // borrowed
    CQTKMarkupInputElement* m_pCapture = nullptr;     // borrowed
    CQTKMarkupObject* m_pActiveRoot = nullptr;        // borrowed
    // The tooltip relay: whether the last relayed move asked for the tool under the mouse and
    // what it got, and whether that move found none over the element still under the mouse.
    BOOL m_bToolHitAsked = FALSE;
    INT_PTR m_nToolHit = -1;
    BOOL m_bNoToolUnderMouse = FALSE;
    CQTKMarkupFontList* m_pFontCache = nullptr;
    CQTKMarkupEventHandlerTable* m_pContextHandlers = nullptr;
    std::unordered_map<std::wstring, CQTKMarkupDelegate*> m_delegates;
    CQTKMarkupKeyboardNavigation* m_pKeyboardNavigation = nullptr;
    CTooltipContext* m_pToolTipContext = nullptr;
    volatile LONG m_nRef = 1;
    CQTKImageManager* m_pImageManager = nullptr;
    CQTKMarkupStaticExtension* m_pExtensionRoot = nullptr;
    IDispatch* m_pDefaultHandler = nullptr;         // one reference
    struct ScriptState;
    ScriptState* m_pScriptState = nullptr;          // made on first use
    ScriptState* Scripts();
    void FreeScriptState();
    BOOL m_bGdiPlusEnabled = TRUE;
    DpiScaler* m_pDpiScaler = nullptr;
    int m_nFreezeCount = 0;
    HWND m_hWndHost = nullptr;
    RECT m_rcClient = {};
    std::unordered_map<std::wstring, std::vector<CachedImageData>> m_imageCache;
    IDispatch* m_pAutomation = nullptr;             // filled by the context's automation object
};
