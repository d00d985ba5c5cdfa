/*
 * Embeds one OLE object in a child window and acts as its container. CQTKHtmlTipHost creates the
 * window and stores itself in the window's user data so the window procedure can find it. It then
 * activates the object in place with a reference-counted CQTKHtmlTipSite, which serves as client
 * site, in-place site and frame. Size changes reach the object through WM_SIZE. Teardown runs
 * through ReleaseObject in a fixed order: deactivate, close, clear the client site, then detach
 * and release the site. It runs from Destroy, or from WM_DESTROY when the parent takes the window
 * down first.
 */
#include "toolkit/images/html_tip_host.h"

// The site an embedded object talks to. It is a COM object of its own, because the object may
// hold references to it after the host has let go; the host clears the window it names first.
class CQTKHtmlTipSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame
{
public:
    explicit CQTKHtmlTipSite(HWND hwnd) : m_hWnd(hwnd) {}
    CQTKHtmlTipSite(const CQTKHtmlTipSite&) = delete;
    CQTKHtmlTipSite& operator=(const CQTKHtmlTipSite&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // Six interface ids map onto three base pointers. IUnknown always yields the
        // IOleClientSite pointer, so COM identity comparisons agree. Each successful query adds a
        // reference.
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *ppv = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *ppv = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
            *ppv = static_cast<IOleInPlaceFrame*>(this);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRef)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The object deletes itself when the count reaches zero. The interlocked operations keep
        // the count right if references are released on different threads.
        const LONG n = ::InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override
    {
        // The site has no container, so the out parameter is set to null before the refusal.
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override
    {
        if (!hwnd)
            return E_POINTER;
        *hwnd = m_hWnd;
        // Once Detach has run, the window is null and the call fails.
        return m_hWnd ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return m_hWnd ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    // The frame is handed out with an added reference, which the caller releases. There is no
    // separate document window. Position and clip are both the whole client area, and an empty
    // rectangle after Detach. There is no accelerator table.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        if (!frame || !document || !position || !clip)
            return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        *document = nullptr;
        RECT client = {0, 0, 0, 0};
        if (m_hWnd)
            ::GetClientRect(m_hWnd, &client);
        *position = client;
        *clip = client;
        if (info)
        {
            info->fMDIApp = FALSE;
            info->hwndFrame = m_hWnd;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: a tip has no tool space, menus or status line.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the object the message was not handled here.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // The window goes away: the object may keep the site, but it names no window any more.
    void Detach() { m_hWnd = nullptr; }

private:
    // The private destructor means a site can only live on the heap and end through Release. The
    // count starts at one, and that reference is held by the host that creates the site.
    ~CQTKHtmlTipSite() = default;
    LONG m_nRef = 1;
    HWND m_hWnd;
};

namespace
{
const wchar_t kHostClass[] = L"QTKHtmlTipHost";

// The class is registered once per module. Later calls find it through GetClassInfoExW, and a
// registration that reports it already exists also counts as success.
bool RegisterHostClass()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (::GetClassInfoExW(instance, kHostClass, &wc))
        return true;
    wc.cbSize = sizeof(wc);
    // WM_ERASEBKGND is answered with 1 below, so the host never paints a background under the
    // object.
    wc.style = 0;
    wc.lpfnWndProc = &CQTKHtmlTipHost::HostWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
} // namespace

CQTKHtmlTipHost::~CQTKHtmlTipHost()
{
    Destroy();
}

BOOL CQTKHtmlTipHost::Create(HWND parent, UINT id, int cx, int cy, IOleObject* object)
{
    // Destroy runs first, so a second Create replaces the earlier window and object instead of
    // leaking them.
    Destroy();
    if (!parent || !object || !RegisterHostClass())
        return FALSE;
    HWND hwnd = ::CreateWindowExW(0, kHostClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, cx, cy, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        return FALSE;
    m_hWnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The new site holds one reference, owned by the host and given up in ReleaseObject.
    m_pSite = new CQTKHtmlTipSite(hwnd);
    m_pObject = object;
    RECT rc = {0, 0, cx, cy};
    // The client site is set before the in-place activation verb, which receives the same site,
    // the host window and the full client rectangle. If either step fails, Destroy releases the
    // object and site and removes the window.
    if (FAILED(object->SetClientSite(static_cast<IOleClientSite*>(m_pSite))) ||
        FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_pSite), 0, hwnd, &rc)))
    {
        Destroy();
        return FALSE;
    }
    return TRUE;
}

void CQTKHtmlTipHost::ReleaseObject()
{
    // Deactivate before the site goes: an active object still calls its in-place site.
    if (m_pObject)
    {
        IOleInPlaceObject* inPlace = nullptr;
        if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) && inPlace)
        {
            inPlace->InPlaceDeactivate();
            inPlace->Release();
        }
        // The object is closed without saving, then its client site is cleared so it drops its
        // reference to the site. m_pObject is only nulled, not released, because the host holds no
        // reference to it.
        m_pObject->Close(OLECLOSE_NOSAVE);
        m_pObject->SetClientSite(nullptr);
        m_pObject = nullptr;
    }
    if (m_pSite)
    {
        // The site is detached before the host's reference goes, because the object may still hold
        // the site. Calls that reach it afterwards get no window.
        m_pSite->Detach();
        m_pSite->Release();
        m_pSite = nullptr;
    }
}

void CQTKHtmlTipHost::Destroy()
{
    ReleaseObject();
    if (m_hWnd)
    {
        // The member and the user data are cleared before DestroyWindow. WM_DESTROY then finds no
        // host and does not repeat the ReleaseObject that has already run.
        HWND hwnd = m_hWnd;
        m_hWnd = nullptr;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd);
    }
}

void CQTKHtmlTipHost::Move(int x, int y, int cx, int cy)
{
    // The object follows through the WM_SIZE this resize produces.
    if (m_hWnd)
        ::MoveWindow(m_hWnd, x, y, cx, cy, TRUE);
}

// Draws through IViewObject, using lindex -1 for the whole content, no target device, and rc as
// bounds in the DC's coordinates. The view reference is released before returning.
BOOL CQTKHtmlTipHost::DrawObject(HDC dc, const RECT& rc)
{
    if (!m_pObject || !dc)
        return FALSE;
    IViewObject* view = nullptr;
    if (FAILED(m_pObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) || !view)
        return FALSE;
    RECTL bounds = {rc.left, rc.top, rc.right, rc.bottom};
    const HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    view->Release();
    return SUCCEEDED(hr);
}

LRESULT CALLBACK CQTKHtmlTipHost::HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host is null while the window is being created and after Destroy or WM_DESTROY has
    // cleared the user data, so each case checks it.
    CQTKHtmlTipHost* host = reinterpret_cast<CQTKHtmlTipHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message)
    {
    case WM_SIZE:
        if (host && host->m_pObject)
        {
            // The object covers the whole client area and is told so on every size change.
            IOleInPlaceObject* inPlace = nullptr;
            if (SUCCEEDED(host->m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) &&
                inPlace)
            {
                // The low and high words of lParam are the new client width and height. A 300x200
                // client gives the rectangle 0,0,300,200 for both position and clip.
                RECT rc = {0, 0, LOWORD(lParam), HIWORD(lParam)};
                inPlace->SetObjectRects(&rc, &rc);
                inPlace->Release();
            }
        }
        return 0;
    case WM_ERASEBKGND:
        // Reporting the background as erased keeps GDI from painting under the embedded object.
        return 1;
    case WM_DESTROY:
        // The window goes with its parent: the object is let go of while its window still exists.
        if (host)
        {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            host->ReleaseObject();
            // With the window gone, the member is cleared so a later Destroy does not destroy it
            // again.
            host->m_hWnd = nullptr;
        }
        // WM_DESTROY falls through to DefWindowProcW like every unhandled message.
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
