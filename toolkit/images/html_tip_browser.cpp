/*
 * Supplies the default browser behind HTML tips: the platform's WebBrowser control, created
 * in-process through COM and wrapped as a CQTKHtmlTipBrowser. QTKCreateHtmlTipBrowser calls the
 * process-wide factory pointer when one is set, and otherwise makes this control. The page calls
 * reach the body element by walking from the browser to its document and then to the body. Each
 * call returns FALSE as soon as an interface on that path is missing or a call fails.
 */
#include "toolkit/images/html_tip_browser.h"

#include <exdisp.h>
#include <mshtml.h>

namespace
{
// Releases a COM pointer when it leaves scope.
template <class T>
class ComHolder
{
public:
    // Keeps one COM reference. Out and OutVoid hand out the pointer slot itself without releasing
    // what it holds, so they are used only on empty holders.
    ComHolder() = default;
    ~ComHolder()
    {
        if (m_p)
            m_p->Release();
    }
    ComHolder(const ComHolder&) = delete;
    ComHolder& operator=(const ComHolder&) = delete;
    T** Out() { return &m_p; }
    void** OutVoid() { return reinterpret_cast<void**>(&m_p); }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// The platform's web browser control, created in-process.
class CQTKWebBrowserControl : public CQTKHtmlTipBrowser
{
public:
    // Takes over the two references that CreateWebBrowserControl acquired. The destructor releases
    // them, the browser before the object.
    CQTKWebBrowserControl(IOleObject* object, IWebBrowser2* browser) : m_pObject(object), m_pBrowser(browser) {}
    ~CQTKWebBrowserControl() override
    {
        m_pBrowser->Release();
        m_pObject->Release();
    }
    CQTKWebBrowserControl(const CQTKWebBrowserControl&) = delete;
    CQTKWebBrowserControl& operator=(const CQTKWebBrowserControl&) = delete;

    IOleObject* GetOleObject() override { return m_pObject; }

    BOOL Navigate(LPCWSTR url) override
    {
        BSTR text = ::SysAllocString(url);
        if (!text)
            return FALSE;
        // VariantInit makes a VT_EMPTY variant. It is passed for all four optional Navigate
        // arguments: flags, target frame, post data and headers.
        VARIANT empty;
        ::VariantInit(&empty);
        const HRESULT hr = m_pBrowser->Navigate(text, &empty, &empty, &empty, &empty);
        ::SysFreeString(text);
        return SUCCEEDED(hr);
    }

    BOOL IsComplete() override
    {
        READYSTATE state = READYSTATE_UNINITIALIZED;
        return SUCCEEDED(m_pBrowser->get_ReadyState(&state)) && state == READYSTATE_COMPLETE;
    }

    BOOL SetBodyHtml(LPCWSTR html) override
    {
        ComHolder<IHTMLElement> body;
        if (!GetBody(body))
            return FALSE;
        BSTR text = ::SysAllocString(html);
        if (!text)
            return FALSE;
        const HRESULT hr = body->put_innerHTML(text);
        ::SysFreeString(text);
        return SUCCEEDED(hr);
    }

    BOOL GetBodyScrollSize(long* width, long* height) override
    {
        ComHolder<IHTMLElement> body;
        ComHolder<IHTMLElement2> body2;
        // Scroll sizes belong to IHTMLElement2, so the body is queried for it. Width and height
        // are reported only when both reads succeed.
        if (!GetBody(body) || FAILED(body->QueryInterface(IID_IHTMLElement2, body2.OutVoid())) || !body2)
            return FALSE;
        return SUCCEEDED(body2->get_scrollWidth(width)) && SUCCEEDED(body2->get_scrollHeight(height));
    }

private:
    // Walks from the browser to the document's IDispatch, then to IHTMLDocument2, then to the
    // body. It fails when any step fails or returns null. The intermediate holders release their
    // references on return, and the caller's holder keeps the body's reference.
    BOOL GetBody(ComHolder<IHTMLElement>& body)
    {
        ComHolder<IDispatch> dispatch;
        ComHolder<IHTMLDocument2> document;
        return SUCCEEDED(m_pBrowser->get_Document(dispatch.Out())) && dispatch &&
               SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, document.OutVoid())) && document &&
               SUCCEEDED(document->get_body(body.Out())) && body;
    }

    IOleObject* m_pObject;
    IWebBrowser2* m_pBrowser;
};

CQTKHtmlTipBrowser* CreateWebBrowserControl()
{
    IOleObject* object = nullptr;
    // CoCreateInstance needs COM initialised on the calling thread.
    if (FAILED(::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&object))) ||
        !object)
        return nullptr;
    IWebBrowser2* browser = nullptr;
    // Without IWebBrowser2 the object's reference is released here. On success both references
    // pass to the wrapper, which the caller then owns.
    if (FAILED(object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) || !browser)
    {
        object->Release();
        return nullptr;
    }
    return new CQTKWebBrowserControl(object, browser);
}

// Null means the platform control is used.
QTKHtmlTipBrowserFactory g_htmlTipBrowserFactory = nullptr;
} // namespace

CQTKHtmlTipBrowser* QTKCreateHtmlTipBrowser()
{
    return g_htmlTipBrowserFactory ? g_htmlTipBrowserFactory() : CreateWebBrowserControl();
}

QTKHtmlTipBrowserFactory QTKSetHtmlTipBrowserFactory(QTKHtmlTipBrowserFactory factory)
{
    // The previous factory is returned so that a caller can restore it afterwards.
    const QTKHtmlTipBrowserFactory previous = g_htmlTipBrowserFactory;
    g_htmlTipBrowserFactory = factory;
    return previous;
}
