#include <gtest/gtest.h>

#include <mshtmhst.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/html_tip_browser.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/images/tooltip_styles.h"

// The HTML tip is tested against a stand-in for the platform's web browser control (Wine has no
// HTML engine): an OLE object that records what its host asks of it, lays its text out as words
// of a fixed width on lines of a fixed height at the width it was last given, and paints its view
// in one colour. Whether real HTML renders is not proved here.
namespace
{
struct StandInRecord
{
    // Set by the test.
    int words = 4, wordWidth = 50, lineHeight = 20;
    // refuseActivation makes DoVerb fail; noBody makes SetBodyHtml fail.
    bool refuseActivation = false, noBody = false;
    COLORREF paint = RGB(255, 128, 0);
    // Recorded.
    std::vector<std::string> calls;
    HWND verbWindow = nullptr, siteWindow = nullptr;
    // verbRect is the rectangle passed to DoVerb; contextRect is the position the in-place site
    // gave back.
    RECT verbRect = {}, contextRect = {};
    DWORD hostFlags = 0;
    // Set when the site that is not an in-place site answered IDocHostUIHandler.
    bool siteAnswersUiHandler = false;
    std::wstring url, body;
    int width = 0;
    // Set on the final Release, whichever of the host or the browser wrapper drops the last
    // reference.
    bool released = false;
};
// Release dereferences this, so it must point at a live record until the object is gone.
StandInRecord* g_record = nullptr;

// One object with one reference count serves three interfaces. IOleWindow is answered with
// IOleInPlaceObject, which derives from it, and IUnknown is answered with IOleObject, so every
// IUnknown query gives the same pointer.
class StandInObject final : public IOleObject, public IOleInPlaceObject, public IViewObject
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleObject)
            *ppv = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (riid == IID_IViewObject)
            *ppv = static_cast<IViewObject*>(this);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_ref; }
    // On the last reference the object releases the site it still holds before deleting itself.
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--m_ref)
            return m_ref;
        g_record->released = true;
        if (m_site)
            m_site->Release();
        delete this;
        return 0;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override
    {
        // The site is named by what it answers: an in-place site first, otherwise a UI handler,
        // whose host flags are recorded on the spot. A site that answers neither is logged as null
        // as well.
        std::string who = "null";
        if (site)
        {
            IOleInPlaceSite* inPlace = nullptr;
            IDocHostUIHandler* handler = nullptr;
            if (SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))))
            {
                who = "in-place site";
                inPlace->Release();
            }
            else if (SUCCEEDED(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))))
            {
                who = "tip site";
                DOCHOSTUIINFO info = {};
                info.cbSize = sizeof(info);
                handler->GetHostInfo(&info);
                g_record->hostFlags = info.dwFlags;
                g_record->siteAnswersUiHandler = true;
                handler->Release();
            }
            // The new site gets its reference before the old one is released, so passing the same
            // site again keeps it alive.
            site->AddRef();
        }
        if (m_site)
            m_site->Release();
        m_site = site;
        g_record->calls.push_back("SetClientSite " + who);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override
    {
        *site = m_site;
        // The caller receives its own reference along with the site, as COM out parameters
        // require.
        if (m_site)
            m_site->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override
    {
        g_record->calls.push_back("Close");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override
    {
        // The verb, parent window and rectangle are recorded before any check, so a refused
        // activation still shows what was asked.
        g_record->calls.push_back("DoVerb " + std::to_string(verb));
        g_record->verbWindow = parent;
        if (rect)
            g_record->verbRect = *rect;
        if (g_record->refuseActivation || verb != OLEIVERB_INPLACEACTIVATE || !site)
            return E_FAIL;
        // What an in-place object does: ask the site, tell it, learn its window and rectangles.
        IOleInPlaceSite* inPlace = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))))
            return E_FAIL;
        // Each step runs only when the one before returned S_OK, so the first failure skips the
        // rest and DoVerb returns E_FAIL.
        HRESULT hr = inPlace->CanInPlaceActivate();
        if (hr == S_OK)
            hr = inPlace->OnInPlaceActivate();
        if (hr == S_OK)
            hr = inPlace->GetWindow(&g_record->siteWindow);
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        RECT position = {}, clip = {};
        OLEINPLACEFRAMEINFO info = {};
        info.cb = sizeof(info);
        if (hr == S_OK)
            hr = inPlace->GetWindowContext(&frame, &document, &position, &clip, &info);
        // Recorded even on failure, when it stays empty; the width taken here is the first one
        // GetBodyScrollSize lays the text out at.
        g_record->contextRect = position;
        g_record->width = position.right - position.left;
        // The frame and document come back with references of their own, so they are released
        // here.
        if (frame)
            frame->Release();
        if (document)
            document->Release();
        inPlace->Release();
        return hr == S_OK ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override
    {
        g_record->calls.push_back("InPlaceDeactivate");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override
    {
        g_record->width = position->right - position->left;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

    // IViewObject
    HRESULT STDMETHODCALLTYPE Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                   BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override
    {
        // The view is one solid colour over the bounds, so the test finds where the browser was
        // drawn by that colour.
        RECT rc = {bounds->left, bounds->top, bounds->right, bounds->bottom};
        HBRUSH brush = ::CreateSolidBrush(g_record->paint);
        ::FillRect(dc, &rc, brush);
        ::DeleteObject(brush);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

private:
    // Private, so the object can only go away through Release.
    ~StandInObject() = default;
    // Starts at 1 for the reference that StandInBrowser holds and drops in its destructor.
    ULONG m_ref = 1;
    IOleClientSite* m_site = nullptr;
};

class StandInBrowser : public CQTKHtmlTipBrowser
{
public:
    ~StandInBrowser() override { m_object->Release(); }
    IOleObject* GetOleObject() override { return m_object; }
    BOOL Navigate(LPCWSTR url) override
    {
        g_record->url = url;
        return TRUE;
    }
    BOOL IsComplete() override { return TRUE; }
    BOOL SetBodyHtml(LPCWSTR html) override
    {
        g_record->body = html;
        return !g_record->noBody;
    }
    // Words per line is the width divided by the word width, with a minimum of 1. The height is
    // the number of lines times the line height, and the reported width is never below one word.
    // Example: 4 words of 50 at width 200 fit on one line, height 20; at width 150 they take 2
    // lines, height 40.
    BOOL GetBodyScrollSize(long* width, long* height) override
    {
        const StandInRecord& r = *g_record;
        const int perLine = std::max(1, r.width / r.wordWidth);
        *width = std::max(r.width, r.wordWidth);
        *height = (r.words + perLine - 1) / perLine * r.lineHeight;
        return TRUE;
    }

private:
    StandInObject* m_object = new StandInObject;
};

CQTKHtmlTipBrowser* MakeStandIn()
{
    return new StandInBrowser;
}

// A factory that gives no browser, used for the failure case.
CQTKHtmlTipBrowser* MakeNothing()
{
    return nullptr;
}

// Puts a factory behind the seam for one test.
class FactoryScope
{
public:
    // The setter returns the factory it replaces, and the destructor puts that one back, also when
    // an ASSERT leaves the test early.
    explicit FactoryScope(QTKHtmlTipBrowserFactory factory) : m_old(QTKSetHtmlTipBrowserFactory(factory)) {}
    ~FactoryScope() { QTKSetHtmlTipBrowserFactory(m_old); }

private:
    QTKHtmlTipBrowserFactory m_old;
};

// The child's screen rectangle mapped into its parent's client coordinates.
RECT ChildRectInParent(HWND child)
{
    RECT rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}
} // namespace

// The browser is active in place in a child window of the tip (id 59648, first 200 x 200), gets
// the tip's client site with its UI handler, and the tip takes the narrowest width at which the
// text keeps the height it has when laid out wide.
TEST(HtmlTipTest, HostsTheBrowserInPlaceAndSizesToTheText)
{
    EnsureToolkitServices();
    FactoryScope factory(&MakeStandIn);
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    struct Case
    {
        const char* name;
        int words, wordWidth;
        int best;  // the browser's width found
    } cases[] = {
        {"four words fit on one line of 200", 4, 50, 200},
        {"one word wider than the search point", 1, 260, 260},
        {"a line longer than the maximum width may take up to twice it", 12, 50, 600},
    };
    for (const Case& c : cases)
    {
        StandInRecord record;
        record.words = c.words;
        record.wordWidth = c.wordWidth;
        g_record = &record;
        CQTKToolTipContext context;
        context.SetStyle(6);
        context.m_nMaxTipWidth = 300;
        // Margins are left 1, top 2, right 3 and bottom 4. The expected size adds them plus 6
        // more, 3 on each side, to the browser's area. For the first case that is 200 + 6 + 1 + 3
        // = 210 wide and 20 + 6 + 2 + 4 = 32 high.
        context.m_rcMargin = {1, 2, 3, 4};
        context.m_clrBack = RGB(250, 250, 200);
        // The tip lives on the heap and is deleted only after DestroyWindow, so the teardown calls
        // can be recorded in between.
        auto* tip = new CQTKToolTipContext::CHTMLToolTip(&context);
        ASSERT_TRUE(tip->Create(CWnd::FromHandle(owner.hwnd())));
        CQTKToolTipContextToolTip::TOOLITEM tool;
        tool.hwnd = owner.hwnd();
        tool.uId = 1;
        tool.text = L"<b>Some</b> words";
        // This call fills the record: the host child, the activation and the body all exist once
        // it returns.
        const SIZE size = tip->CalcTipSize(tool);
        EXPECT_EQ(c.best + 6 + 1 + 3, size.cx) << c.name;
        EXPECT_EQ(20 + 6 + 2 + 4, size.cy) << c.name;
        EXPECT_EQ(std::wstring(L"<b>Some</b> words"), record.body) << c.name;

        // The host child: a visible child window with the control id, where the browser was
        // activated at 200 x 200 and which now lies inside the margins at the width found.
        HWND child = ::GetDlgItem(tip->GetSafeHwnd(), 59648);
        ASSERT_NE(nullptr, child) << c.name;
        EXPECT_TRUE(::GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
        EXPECT_TRUE(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(child, record.verbWindow);
        EXPECT_EQ(child, record.siteWindow) << "the in-place site names the host child";
        EXPECT_EQ(200, record.verbRect.right - record.verbRect.left);
        EXPECT_EQ(200, record.verbRect.bottom - record.verbRect.top);
        EXPECT_EQ(200, record.contextRect.right - record.contextRect.left);
        const RECT placed = ChildRectInParent(child);
        // The child sits inside the margins plus the 3-pixel inset: left is 3 + 1 and top is 3 +
        // 2.
        EXPECT_EQ(3 + 1, placed.left) << c.name;
        EXPECT_EQ(3 + 2, placed.top) << c.name;
        EXPECT_EQ(c.best, placed.right - placed.left) << c.name;
        EXPECT_EQ(20, placed.bottom - placed.top) << c.name;
        EXPECT_EQ(c.best, record.width) << "the object was told its new rectangle";

        // Activation first, on the host's in-place site; then the tip's own site.
        ASSERT_GE(record.calls.size(), 3u);
        EXPECT_EQ("SetClientSite in-place site", record.calls[0]);
        EXPECT_EQ("DoVerb " + std::to_string(OLEIVERB_INPLACEACTIVATE), record.calls[1]);
        EXPECT_EQ("SetClientSite tip site", record.calls[2]);
        EXPECT_EQ(0x4000Du, record.hostFlags);
        EXPECT_EQ(0u, record.url.find(L"about:<head><style> body {font-family:")) << c.name;
        // #fafac8 is m_clrBack, RGB(250, 250, 200), written in hex.
        EXPECT_NE(std::wstring::npos, record.url.find(L"bgColor=#fafac8"));

        // Drawn: the frame, the background around the browser, and the browser's own view where
        // its child lies (a print does not reach the child window, so the view is drawn).
        ::SetWindowPos(tip->GetSafeHwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The tool is made current so that WM_PRINTCLIENT paints this tool's tip.
        tip->m_current = tool;
        DibCanvas canvas(size.cx, size.cy, RGB(0, 255, 0));
        ::SendMessageW(tip->GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
        EXPECT_EQ(RGB(0, 0, 0), canvas.At(0, 0)) << "frame";
        EXPECT_EQ(RGB(250, 250, 200), canvas.At(2, 2)) << "background around the browser";
        EXPECT_EQ(record.paint, canvas.At(placed.left, placed.top)) << c.name;
        EXPECT_EQ(record.paint, canvas.At(placed.right - 1, placed.bottom - 1)) << c.name;
        EXPECT_EQ(RGB(250, 250, 200), canvas.At(placed.right, placed.bottom)) << c.name;

        // Going away: deactivated and closed while the window exists, the site taken back, the
        // object released.
        record.calls.clear();
        tip->DestroyWindow();
        delete tip;
        const std::vector<std::string> expected = {"InPlaceDeactivate", "Close", "SetClientSite null"};
        EXPECT_EQ(expected, record.calls) << c.name;
        EXPECT_TRUE(record.released) << c.name;
        g_record = nullptr;
    }
}

// Every failed step gives no tip (size 0 x 0) and leaves no child window behind where set-up
// failed; a page without a body only fails that text.
TEST(HtmlTipTest, FailedSetUpGivesNoTip)
{
    EnsureToolkitServices();
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    struct Case
    {
        const char* name;
        QTKHtmlTipBrowserFactory factory;
        bool refuseActivation, noBody;
        // childStays is true only where activation succeeded and setting the body then failed.
        bool childStays;
    } cases[] = {
        {"no browser", &MakeNothing, false, false, false},
        {"activation refused", &MakeStandIn, true, false, false},
        {"no document body", &MakeStandIn, false, true, true},
    };
    for (const Case& c : cases)
    {
        FactoryScope factory(c.factory);
        StandInRecord record;
        record.refuseActivation = c.refuseActivation;
        record.noBody = c.noBody;
        g_record = &record;
        {
            CQTKToolTipContext context;
            // The tip is a stack object in its own block, so its destructor has run before
            // record.released is checked.
            CQTKToolTipContext::CHTMLToolTip tip(&context);
            ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner.hwnd())));
            CQTKToolTipContextToolTip::TOOLITEM tool;
            tool.hwnd = owner.hwnd();
            tool.uId = 1;
            tool.text = L"text";
            const SIZE size = tip.CalcTipSize(tool);
            EXPECT_EQ(0, size.cx) << c.name;
            EXPECT_EQ(0, size.cy) << c.name;
            EXPECT_EQ(c.childStays, ::GetDlgItem(tip.GetSafeHwnd(), 59648) != nullptr) << c.name;
            // A second measurement fails the same way instead of reporting a size.
            EXPECT_EQ(0, tip.CalcTipSize(tool).cx) << c.name << ", asked again";
            tip.DestroyWindow();
        }
        if (c.factory == &MakeStandIn)
        {
            EXPECT_TRUE(record.released) << c.name;
            ASSERT_FALSE(record.calls.empty());
            // Whichever step failed, taking the site back is the last call the object sees.
            EXPECT_EQ("SetClientSite null", record.calls.back()) << c.name;
        }
        g_record = nullptr;
    }
}
