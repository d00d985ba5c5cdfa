// The markup context: its life with the objects it created, the font cache, cleanup, automation
// of the element members, repaint requests on a real host window (needs the X display) and the
// render walk into a DIB section.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "element_test_support.h"
#include "toolkit/markup/core/device_context.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_images.h"

namespace
{
// Counts what the host window procedure sees; the repaint test resets it with a fresh value before
// each phase so that counts start at zero.
struct RepaintRecord
{
    // Number of WM_QTK_MARKUP_REPAINT messages the host received.
    int requests = 0;
    int paints = 0;
    // Value the host returns to a repaint request; the repaint test expects a nonzero answer to
    // make the context skip its own invalidation.
    LRESULT answer = 0;
};
RepaintRecord g_repaint;

// Window procedure of the visible host: it counts repaint requests and paints, and passes every
// other message to DefWindowProcW.
LRESULT CALLBACK RepaintHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QTK_MARKUP_REPAINT) {
        ++g_repaint.requests;
        return g_repaint.answer;
    }
    // BeginPaint/EndPaint validate the update region, so a counted paint also clears what
    // GetUpdateRect would report.
    if (message == WM_PAINT) {
        ++g_repaint.paints;
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Creates a 300x200 visible popup host whose update region starts empty. On a failure it returns
// null, and the caller asserts on that.
HWND CreateVisibleHost()
{
    // Static so the class is registered only once per process, however many tests call this.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &RepaintHostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MarkupRepaintHost";
        atom = ::RegisterClassW(&wc);
    }
    HWND hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"MarkupRepaintHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                                  200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // UpdateWindow delivers the first paint now, and ValidateRect drops anything left, so later
    // GetUpdateRect checks see only what the context invalidated.
    if (hwnd) {
        ::UpdateWindow(hwnd);
        ::ValidateRect(hwnd, nullptr);
    }
    return hwnd;
}

// Dispatches every message already queued for this thread and returns when the queue is empty; it
// never waits for new ones.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
}

// Looks up one member id. The HRESULT is ignored, so the test compares whatever id comes back,
// starting from DISPID_UNKNOWN.
DISPID IdOf(IDispatch* d, LPCWSTR name)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    d->GetIDsOfNames(IID_NULL, &n, 1, 0, &id);
    return id;
}
// Property puts through IDispatch must name their single argument DISPID_PROPERTYPUT, which is why
// the one named id is passed alongside the value.
HRESULT Put(IDispatch* d, DISPID id, VARIANT v)
{
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&v, &put, 1, 1};
    EXCEPINFO info = {};
    // Any strings the callee puts into EXCEPINFO belong to the caller; SysFreeString on a null
    // BSTR does nothing, so freeing all three is always allowed.
    HRESULT hr = d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr);
    ::SysFreeString(info.bstrSource);
    ::SysFreeString(info.bstrDescription);
    ::SysFreeString(info.bstrHelpFile);
    return hr;
}
// Reads a property and ignores the HRESULT. A failed call returns the VT_EMPTY variant left by
// VariantInit, so a later field comparison is what fails.
VARIANT Get(IDispatch* d, DISPID id)
{
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT r;
    ::VariantInit(&r);
    d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
    return r;
}
// Builds a VT_I4 variant by hand. Only vt and lVal are set, which is all a VT_I4 value uses.
VARIANT Long(long x)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = x;
    return v;
}
}  // namespace

// Each element holds a reference to the context that made it, so the context stays counted as live
// until its last element is released.
TEST(MarkupContext, ObjectsKeepTheirContextAlive)
{
    EnsureMarkupToolkit();
    const LONG before = CQTKMarkupContext::GetLiveContextCount();
    CQTKMarkupContext* context = NewTestContext();
    TestElement* e = NewElement(context, L"e");
    TestElement* f = NewElement(context, L"f");
    // Expected count: the test's own reference plus one for each of the two elements.
    EXPECT_EQ(3, context->GetRefCount());
    context->Release();
    // After the test drops its reference, e and f still keep the context alive.
    EXPECT_EQ(before + 1, CQTKMarkupContext::GetLiveContextCount());
    f->Release();
    EXPECT_EQ(before + 1, CQTKMarkupContext::GetLiveContextCount());
    e->Release();
    // Only the release of e, the last holder, destroys the context and brings the live count back
    // to the starting value.
    EXPECT_EQ(before, CQTKMarkupContext::GetLiveContextCount());
}

// The context's default font must take the height and face of the system message font, with weight
// and underline zeroed; its default text colour is expected to be zero and GDI+ on.
TEST(MarkupContext, DefaultFontIsTheMessageFontWithoutDecorations)
{
    CQTKMarkupContext* context = NewTestContext();
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const LOGFONTW& lf = context->GetDefaultFont();
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, lf.lfHeight);
    EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, lf.lfFaceName);
    EXPECT_EQ(0, lf.lfWeight);
    EXPECT_EQ(0, lf.lfUnderline);
    EXPECT_EQ(0u, context->GetDefaultTextColor());
    EXPECT_TRUE(context->IsGdiPlusEnabled());
    context->Release();
}

// Two font requests return the same cached font only when height and face name match. Underline,
// strike-out, width and character set are expected not to matter, and LogFontsEqual must agree
// case by case.
TEST(MarkupContext, FontRequestsShareByTheComparedFieldsOnly)
{
    CQTKMarkupContext* context = NewTestContext();
    LOGFONTW base = {};
    base.lfHeight = -13;
    base.lfWeight = FW_NORMAL;
    // The process-wide font cache keeps face names in lower case: the requests must still meet.
    ::wcscpy(base.lfFaceName, L"Arial");
    CQTKMarkupFont* first = context->GetCachedFont(base);
    struct Case
    {
        const char* what;
        void (*change)(LOGFONTW&);
        bool shared;
    } cases[] = {
        {"underline", [](LOGFONTW& f) { f.lfUnderline = 1; }, true},
        {"strike-out", [](LOGFONTW& f) { f.lfStrikeOut = 1; }, true},
        {"width", [](LOGFONTW& f) { f.lfWidth = 9; }, true},
        {"character set", [](LOGFONTW& f) { f.lfCharSet = SYMBOL_CHARSET; }, true},
        {"face name", [](LOGFONTW& f) { ::wcscpy(f.lfFaceName, L"Courier New"); }, false},
        {"height", [](LOGFONTW& f) { f.lfHeight = -20; }, false},
    };
    // Each case changes one field of a copy of base, so any difference from first comes from that
    // field alone.
    for (const Case& c : cases) {
        LOGFONTW request = base;
        c.change(request);
        CQTKMarkupFont* font = context->GetCachedFont(request);
        EXPECT_EQ(c.shared, font == first) << c.what;
        EXPECT_EQ(c.shared ? 1 : 0, CQTKMarkupContext::LogFontsEqual(base, request)) << c.what;
        font->Release();
    }
    // The expected three are base, the Courier New face and the -20 height. The four shared cases
    // add nothing because they all return first.
    EXPECT_EQ(3, context->GetCachedFontCount());
    first->Release();
    // The cache must still be emptied here, even though every font reference was released just
    // before.
    context->Cleanup();
    EXPECT_EQ(0, context->GetCachedFontCount());
    context->Release();
}

// Cleanup must drop the context's hover element and its capture element, and release the Win32
// mouse capture it took on the host.
TEST(MarkupContext, CleanupForgetsHoverAndCapture)
{
    CQTKMarkupContext* context = NewTestContext();
    // HWND_MESSAGE makes a message-only window, which is enough for SetCapture without needing a
    // display.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    context->SetHostWindow(host, nullptr);
    TestElement* e = NewElement(context, L"e", 10, 10);
    // The element has to be arranged before the move, so that the point (5, 5) falls inside its
    // 10x10 rectangle and makes it the hover element.
    e->ArrangeInRect(RECT{0, 0, 10, 10});
    LRESULT r;
    context->OnWndMsg(e, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), &r);
    e->CaptureMouse();
    EXPECT_EQ(e, context->GetMouseOver());
    EXPECT_EQ(host, ::GetCapture());
    context->Cleanup();
    EXPECT_EQ(nullptr, context->GetMouseOver());
    EXPECT_EQ(nullptr, context->GetCaptureElement());
    EXPECT_EQ(nullptr, ::GetCapture());
    e->Release();
    ::DestroyWindow(host);
    context->Release();
}

// Exercises the element's IDispatch members. Each pair of id and value is put, then read back, and
// the members that refuse or change a value are checked.
TEST(MarkupContext, ElementAutomationMembers)
{
    CQTKMarkupContext* context = NewTestContext();
    {
        // The holder releases the element when this scope ends, before the context's own reference
        // is dropped below.
        CQTKMarkupAutoPtr holder(NewElement(context, L"e"));
        TestElement* e = static_cast<TestElement*>(holder.Get());
        IDispatch* d = e->GetIDispatch(FALSE);
        struct Case
        {
            LPCWSTR name;
            DISPID id;
            long put;
            long expect;
        } cases[] = {
            {L"Cursor", 100, 32649, 32649}, {L"MinWidth", 400, 12, 12},   {L"Width", 401, 120, 120},
            {L"MaxHeight", 405, 77, 77},     {L"Visibility", 301, 9, 9},  {L"HorizontalAlignment", 407, 1, 1},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.id, IdOf(d, c.name));
            ASSERT_EQ(S_OK, Put(d, c.id, Long(c.put)));
            VARIANT v = Get(d, c.id);
            EXPECT_EQ(VT_I4, v.vt);
            EXPECT_EQ(c.expect, v.lVal);
        }
        // A put through automation must reach the same Width property that native code reads.
        EXPECT_EQ(120, IntOf(e->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)));
        // Unset limits read as unbounded, the alignment as Stretch.
        EXPECT_EQ(2147483647, Get(d, 402).lVal);
        EXPECT_EQ(3, Get(d, 408).lVal);
        // Read-only members refuse a put.
        for (DISPID readOnly : {102, 202, 203, 304})
            EXPECT_EQ(DISP_E_EXCEPTION, Put(d, readOnly, Long(1))) << readOnly;
        // The tooltip takes a string only.
        VARIANT text;
        text.vt = VT_BSTR;
        text.bstrVal = ::SysAllocString(L"hint");
        // The string is owned by the caller, so it is cleared after the put; the element must keep
        // its own copy for the following Get to return "hint".
        EXPECT_EQ(S_OK, Put(d, 101, text));
        ::VariantClear(&text);
        VARIANT tip = Get(d, 101);
        ASSERT_EQ(VT_BSTR, tip.vt);
        EXPECT_STREQ(L"hint", tip.bstrVal);
        ::VariantClear(&tip);
        // Opacity is clamped on the way in.
        VARIANT opacity;
        opacity.vt = VT_R8;
        opacity.dblVal = 3.0;
        // Putting 3.0 is expected to succeed and to store 1.0, not to fail.
        EXPECT_EQ(S_OK, Put(d, 305, opacity));
        EXPECT_DOUBLE_EQ(1.0, Get(d, 305).dblVal);
        // The margin's members.
        e->SetPropertyValue(CQTKMarkupFrameworkElement::m_pMarginProperty, new CQTKMarkupThickness(1, 2, 3, 4));
        VARIANT margin = Get(d, 406);
        ASSERT_EQ(VT_DISPATCH, margin.vt);
        const LPCWSTR sides[] = {L"Left", L"Top", L"Right", L"Bottom"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(100 + i, IdOf(margin.pdispVal, sides[i]));
            EXPECT_EQ(i + 1, Get(margin.pdispVal, 100 + i).lVal);
            EXPECT_EQ(S_OK, Put(margin.pdispVal, 100 + i, Long(10 * (i + 1))));
        }
        // After the puts, the margin is 10, 20, 30, 40 from left to bottom, so the first and last
        // sides are checked.
        CQTKMarkupThickness* t = e->GetMargin();
        EXPECT_EQ(10, t->m_left);
        EXPECT_EQ(40, t->m_bottom);
        ::VariantClear(&margin);
    }
    context->Release();
}

// Covers members that depend on the tree: naming an element, finding it by name from the root, its
// visual parent, its arranged size and its rectangle in host coordinates.
TEST(MarkupContext, TreeAutomationMembers)
{
    CQTKMarkupContext* context = NewTestContext();
    {
        CQTKMarkupAutoPtr holder(NewElement(context, L"root", 100, 100));
        TestElement* root = static_cast<TestElement*>(holder.Get());
        TestElement* child = NewElement(context, L"child");
        // The child slot {20, 30, 60, 50} gives a size of 40x20. Once the root is arranged at (5,
        // 5), the child's host rectangle is {25, 35, 65, 55}.
        root->AddChild(child, RECT{20, 30, 60, 50});
        root->ArrangeInRect(RECT{5, 5, 105, 105});
        IDispatch* d = child->GetIDispatch(FALSE);
        // Name put and FindName from the root.
        VARIANT name;
        name.vt = VT_BSTR;
        name.bstrVal = ::SysAllocString(L"inner");
        EXPECT_EQ(S_OK, Put(d, 113, name));
        ::VariantClear(&name);
        VARIANT arg;
        arg.vt = VT_BSTR;
        arg.bstrVal = ::SysAllocString(L"inner");
        // One positional argument and no named ones, as a method call takes them.
        DISPPARAMS one = {&arg, nullptr, 1, 0};
        VARIANT found;
        ::VariantInit(&found);
        EXPECT_EQ(S_OK, root->GetIDispatch(FALSE)->Invoke(112, IID_NULL, 0, DISPATCH_METHOD, &one, &found, nullptr,
                                                          nullptr));
        ::VariantClear(&arg);
        ASSERT_EQ(VT_DISPATCH, found.vt);
        // FindName must return the child's own IDispatch pointer, not a second wrapper.
        EXPECT_EQ(d, found.pdispVal);
        ::VariantClear(&found);
        // The visual parent, the actual size and the bounding rectangle in host coordinates.
        VARIANT parent = Get(d, 200);
        ASSERT_EQ(VT_DISPATCH, parent.vt);
        EXPECT_EQ(root->GetIDispatch(FALSE), parent.pdispVal);
        ::VariantClear(&parent);
        EXPECT_EQ(40, Get(d, 202).lVal);
        EXPECT_EQ(20, Get(d, 203).lVal);
        long sides[4] = {-1, -1, -1, -1};
        VARIANT out[4];
        // DISPPARAMS keeps arguments last-first, so the first out parameter (left, sides[0]) goes
        // into out[3].
        for (int i = 0; i < 4; ++i) {
            out[3 - i].vt = VT_BYREF | VT_I4;
            out[3 - i].plVal = &sides[i];
        }
        DISPPARAMS four = {out, nullptr, 4, 0};
        EXPECT_EQ(S_OK, d->Invoke(201, IID_NULL, 0, DISPATCH_METHOD, &four, nullptr, nullptr, nullptr));
        EXPECT_EQ(25, sides[0]);
        EXPECT_EQ(35, sides[1]);
        EXPECT_EQ(65, sides[2]);
        EXPECT_EQ(55, sides[3]);
        // The routed-event objects and their names.
        VARIANT event = Get(d, 107);
        ASSERT_EQ(VT_DISPATCH, event.vt);
        VARIANT eventName = Get(event.pdispVal, 100);
        ASSERT_EQ(VT_BSTR, eventName.vt);
        EXPECT_STREQ(L"MouseLeftButtonDown", eventName.bstrVal);
        ::VariantClear(&eventName);
        ::VariantClear(&event);
    }
    context->Release();
}

// Needs a real visible window, since GetUpdateRect and WM_PAINT need one. The test checks
// invalidation rectangles, freeze counting and the host's answer to a repaint request.
TEST(MarkupContext, RepaintRequestsOnARealHostWindow)
{
    CQTKMarkupContext* context = NewTestContext();
    HWND host = CreateVisibleHost();
    ASSERT_NE(nullptr, host) << "needs the X display";
    context->SetHostWindow(host, nullptr);
    TestElement* root = NewElement(context, L"root", 300, 200);
    TestElement* a = NewElement(context, L"a");
    TestElement* a1 = NewElement(context, L"a1");
    // a1 sits at {5, 6, 25, 26} inside a, and a sits at {40, 30} in root, so its host rectangle is
    // {45, 36, 65, 56}.
    a->AddChild(a1, RECT{5, 6, 25, 26});
    root->AddChild(a, RECT{40, 30, 140, 130});
    root->ArrangeInRect(RECT{0, 0, 300, 200});
    // Pump delivers anything queued while the tree was built, and ValidateRect clears it, so the
    // next update region comes only from InvalidateVisual.
    Pump();
    ::ValidateRect(host, nullptr);

    // A nested element's rectangle, offset by its ancestors.
    context->InvalidateVisual(a1);
    RECT update = {};
    ASSERT_TRUE(::GetUpdateRect(host, &update, FALSE));
    EXPECT_EQ(45, update.left);
    EXPECT_EQ(36, update.top);
    EXPECT_EQ(65, update.right);
    EXPECT_EQ(56, update.bottom);
    ::ValidateRect(host, nullptr);

    // Nested freezes drop invalidations and repaint once, at the last unfreeze.
    g_repaint = RepaintRecord();
    // Freezes nest. While any freeze is held, invalidations leave no update region behind.
    context->FreezeUpdates();
    context->FreezeUpdates();
    context->InvalidateVisual(a1);
    context->InvalidateAll();
    EXPECT_FALSE(::GetUpdateRect(host, &update, FALSE));
    context->UnfreezeUpdates();
    EXPECT_EQ(0, g_repaint.requests);
    context->UnfreezeUpdates();
    // Only the outermost unfreeze sends the one repaint request. The host answers 0, and a paint
    // is expected to have arrived by the time the call returns, without a Pump.
    EXPECT_EQ(1, g_repaint.requests);
    EXPECT_EQ(1, g_repaint.paints);
    // An unmatched unfreeze does nothing.
    context->UnfreezeUpdates();
    EXPECT_EQ(1, g_repaint.requests);
    // The freeze count must stay at zero rather than go negative, so a later freeze still counts
    // from one.
    EXPECT_EQ(0, context->GetFreezeCount());

    // A host that answers the request repaints by itself: no invalidation follows.
    g_repaint = RepaintRecord();
    // With a nonzero answer the host claims the repaint, so the context must leave no update
    // region and no WM_PAINT.
    g_repaint.answer = 1;
    context->FreezeUpdates();
    context->UnfreezeUpdates();
    EXPECT_EQ(1, g_repaint.requests);
    EXPECT_FALSE(::GetUpdateRect(host, &update, FALSE));
    EXPECT_EQ(0, g_repaint.paints);

    // Releasing root is expected to release its children too; the test holds no separate
    // references to a or a1.
    root->Release();
    ::DestroyWindow(host);
    context->Release();
}

namespace
{
// A white 32-bit DIB section selected into a memory DC; tests render into it and read pixels
// straight from its bits.
struct Dib
{
    Dib(int w, int h) : width(w), height(h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so row 0 is the top line and At can index y *
        // width + x.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = ::SelectObject(dc, bitmap);
        // All bits are set, so the background reads as 0xFFFFFF after At masks off the top byte.
        for (int i = 0; i < w * h; ++i)
            bits[i] = 0xFFFFFFFF;
    }
    // The old object is selected back first, because a bitmap still selected into a DC cannot be
    // deleted.
    ~Dib()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // 0xRRGGBB of a pixel.
    DWORD At(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
    // An opaque RGB PNG in the artifacts folder beside the test executable, for a look by eye.
    void SavePng(LPCWSTR name) const
    {
        std::vector<unsigned char> raw;
        for (int y = 0; y < height; ++y) {
            // Each PNG scanline is preceded by a filter byte.
            raw.push_back(0);
            for (int x = 0; x < width; ++x) {
                const DWORD c = At(x, y);
                raw.push_back(static_cast<unsigned char>(c >> 16));
                raw.push_back(static_cast<unsigned char>(c >> 8));
                raw.push_back(static_cast<unsigned char>(c));
            }
        }
        // compressBound gives a buffer that compress always fits; packedSize is then cut down to
        // the real length.
        uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
        std::vector<unsigned char> packed(packedSize);
        if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
            return;
        // compress writes a zlib stream, the form an IDAT chunk's data takes.
        packed.resize(packedSize);
        std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        auto put32 = [](std::vector<unsigned char>& out, uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<unsigned char>(v >> shift));
        };
        // Writes one chunk. The length counts only the data, while the CRC covers the four type
        // bytes and the data.
        auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
            put32(file, static_cast<uint32_t>(data.size()));
            std::vector<unsigned char> body(type, type + 4);
            body.insert(body.end(), data.begin(), data.end());
            file.insert(file.end(), body.begin(), body.end());
            put32(file, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
        };
        std::vector<unsigned char> header;
        put32(header, static_cast<uint32_t>(width));
        put32(header, static_cast<uint32_t>(height));
        header.insert(header.end(), {8, 2, 0, 0, 0});
        chunk("IHDR", header);
        chunk("IDAT", packed);
        chunk("IEND", {});
        WCHAR self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring folder = self;
        // Keeps everything up to and including the last separator of the executable's path, so the
        // folder is created beside it.
        folder.erase(folder.find_last_of(L"\\/") + 1);
        folder += L"artifacts";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        HANDLE out = ::CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                   nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        ::WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
        ::CloseHandle(out);
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits = nullptr;
};
// Extracts one 8-bit channel from an At value: shift 16 gives red, shift 0 gives blue.
int Channel(DWORD c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}
}  // namespace

// One render pass into the DIB, clipped to x < 160. It checks opacity inheritance, clipping of an
// oversized child to its slot, and that hidden or culled elements are never drawn.
TEST(MarkupRenderWalk, CullOpacityAndLayoutClipInPixels)
{
    CQTKMarkupContext* context = NewTestContext();
    Dib dib(200, 100);
    TestElement* root = NewElement(context, L"root", 200, 100);
    // Half opacity, inherited by "faded" and overridden by "opaque".
    TestElement* group = NewElement(context, L"group");
    TestElement* faded = NewElement(context, L"faded");
    TestElement* opaque = NewElement(context, L"opaque");
    faded->m_fill = RGB(0, 0, 255);
    opaque->m_fill = RGB(0, 0, 255);
    group->SetPropertyValue(CQTKMarkupUIElement::m_pOpacityProperty, new CQTKMarkupDouble(0.5));
    opaque->SetPropertyValue(CQTKMarkupUIElement::m_pOpacityProperty, new CQTKMarkupDouble(1.0));
    group->AddChild(faded, RECT{0, 0, 20, 20});
    group->AddChild(opaque, RECT{30, 0, 50, 20});
    // group lands at {10, 10}, so faded covers pixels 10 to 30 in both x and y, and opaque covers
    // x 40 to 60; the samples at (15, 20) and (45, 20) fall inside them.
    root->AddChild(group, RECT{10, 10, 70, 40});
    // A child larger than its slot, aligned top-left: clipped to the 30x30 slot.
    TestElement* big = NewElement(context, L"big", 100, 100);
    big->m_fill = RGB(255, 0, 0);
    // Alignment 0 on both axes is what the existing comment calls top-left, so the 100x100 child
    // starts at the slot's corner (100, 10).
    big->SetPropertyValue(CQTKMarkupFrameworkElement::m_pHorizontalAlignmentProperty, new CQTKMarkupEnum(0));
    big->SetPropertyValue(CQTKMarkupFrameworkElement::m_pVerticalAlignmentProperty, new CQTKMarkupEnum(0));
    root->AddChild(big, RECT{100, 10, 130, 40});
    // Hidden: laid out, never drawn.
    TestElement* hidden = NewElement(context, L"hidden");
    hidden->m_fill = RGB(0, 255, 0);
    // hidden is still arranged (arrange count 1) but must not render; its pixel (20, 70) stays
    // white.
    hidden->SetPropertyValue(CQTKMarkupUIElement::m_pVisibilityProperty, new CQTKMarkupEnum(1));
    root->AddChild(hidden, RECT{10, 60, 40, 90});
    // Outside the DC's clip box.
    TestElement* culled = NewElement(context, L"culled");
    culled->m_fill = RGB(0, 255, 0);
    // x 170 to 190 lies past the clip edge at 160, so the walk must skip it without calling its
    // render.
    root->AddChild(culled, RECT{170, 60, 190, 90});
    {
        // Measuring uses a drawing context made without a DC, and it has to happen before
        // ArrangeInRect.
        CQTKMarkupDrawingContext probe(context);
        root->MeasureDesiredSize(&probe, 200, 100);
    }
    root->ArrangeInRect(RECT{0, 0, 200, 100});
    {
        CQTKMarkupDrawingContext dc(context, dib.dc, nullptr);
        dc.IntersectClipRect(RECT{0, 0, 160, 100});
        root->RenderVisualTree(&dc);
    }
    ::GdiFlush();
    dib.SavePng(L"markup_render_walk.png");
    EXPECT_EQ(0, culled->m_renderCount);
    EXPECT_EQ(0, hidden->m_renderCount);
    EXPECT_EQ(1, hidden->m_arrangeCount);
    EXPECT_EQ(0xFFFFFFu, dib.At(20, 70));
    EXPECT_EQ(1, big->m_renderCount);
    // Opaque child: pure blue; inheriting child: blue at about half over white.
    EXPECT_EQ(0x0000FFu, dib.At(45, 20));
    const DWORD half = dib.At(15, 20);
    // Blue at half opacity over white leaves red and green near 127 and blue at 255. The wide
    // tolerance allows for rounding in the blend.
    EXPECT_NEAR(127, Channel(half, 16), 20);
    EXPECT_NEAR(255, Channel(half, 0), 2);
    // Inside the slot red, beside and below it the background.
    EXPECT_EQ(0xFF0000u, dib.At(115, 25));
    // (135, 25) lies right of the slot's edge at 130, and (115, 45) below its edge at 40, so the
    // red fill must be clipped at both.
    EXPECT_EQ(0xFFFFFFu, dib.At(135, 25));
    EXPECT_EQ(0xFFFFFFu, dib.At(115, 45));
    root->Release();
    context->Release();
}

// Forty 10 px rows under a clip of y 20 to 50. Only the three rows in the clip render, and only
// row 30, which asked for it, hears that it was passed over. Moving the column without resizing it
// must not arrange it again.
TEST(MarkupRenderWalk, ALongColumnVisitsOnlyTheRowsInTheClipAndStillTellsTheActingOnes)
{
    CQTKMarkupContext* context = NewTestContext();
    Dib dib(100, 60);
    // Forty rows of 10 px, each in its own colour; row 30 must hear when it is passed by.
    const int rows = 40;
    TestElement* root = NewElement(context, L"root", 100, rows * 10);
    std::vector<TestElement*> row;
    for (int i = 0; i < rows; ++i) {
        TestElement* r = NewElement(context, L"row");
        // The colour encodes the row index, so a pixel's value shows which row painted it.
        r->m_fill = RGB(i * 6, 0, 255 - i * 6);
        if (i == 30)
            r->ActWhenNotRendered();
        root->AddChild(r, RECT{0, i * 10, 100, i * 10 + 10});
        row.push_back(r);
    }
    {
        CQTKMarkupDrawingContext probe(context);
        root->MeasureDesiredSize(&probe, 100, rows * 10);
    }
    auto render = [&](const RECT& place) {
        for (TestElement* r : row)
            r->m_renderCount = r->m_notRenderedCount = 0;
        root->ArrangeInRect(place);
        CQTKMarkupDrawingContext dc(context, dib.dc, nullptr);
        dc.IntersectClipRect(RECT{0, 20, 100, 50});
        root->RenderVisualTree(&dc);
        ::GdiFlush();
    };
    struct Case
    {
        int top;             // where the column is placed
        int firstShown;      // the rows the clip (20..50) shows
        // The count stays 1 while the size stays 400: a move alone must not re-arrange.
        int rootArranges;    // ArrangeOverride calls of the column so far
    } cases[] = {
        {0, 2, 1},       // first arrange
        {-280, 30, 1},   // moved: same size elsewhere, no new arrange
        {-100, 12, 1},
        {-280, 30, 1},
    };
    // Example for top -280: row i spans -280 + 10i, so row 30 covers y 20 to 30 and rows 30 to 32
    // fill the clip.
    for (const Case& c : cases) {
        render(RECT{0, c.top, 100, c.top + rows * 10});
        EXPECT_EQ(c.rootArranges, root->m_arrangeCount) << c.top;
        for (int i = 0; i < rows; ++i) {
            const bool shown = i >= c.firstShown && i < c.firstShown + 3;
            EXPECT_EQ(shown ? 1 : 0, row[i]->m_renderCount) << c.top << " row " << i;
            // Rows outside the clip are passed over without a word, except the acting one.
            EXPECT_EQ(!shown && i == 30 ? 1 : 0, row[i]->m_notRenderedCount) << c.top << " row " << i;
        }
        for (int y : {20, 35, 49}) {
            // The samples at y 20, 35 and 49 fall in the first, second and third shown rows.
            const int i = c.firstShown + (y - 20) / 10;
            // RGB puts red in the low byte, but At reads 0xRRGGBB from the DIB, so the expected
            // value puts i * 6 in bits 16 and up and the blue part in the low byte.
            EXPECT_EQ(static_cast<DWORD>((i * 6) << 16 | (255 - i * 6)), dib.At(50, y)) << c.top << " y " << y;
        }
        // Rows are arranged only once in total, even though the column is drawn at different
        // positions.
        EXPECT_EQ(1, row[0]->m_arrangeCount);
    }
    // A new size arranges again, and the rows found afterwards follow the new layout.
    root->m_slots[12] = RECT{0, 130, 100, 140};
    root->m_slots[13] = RECT{0, 120, 100, 130};
    render(RECT{0, -100, 100, rows * 10 - 90});
    EXPECT_EQ(2, root->m_arrangeCount);
    // At top -100, row 13 now spans 20 to 30 (sampled at y 25) and row 12 spans 30 to 40 (at y
    // 35).
    EXPECT_EQ(static_cast<DWORD>((13 * 6) << 16 | (255 - 13 * 6)), dib.At(50, 25));
    EXPECT_EQ(static_cast<DWORD>((12 * 6) << 16 | (255 - 12 * 6)), dib.At(50, 35));
    dib.SavePng(L"markup_render_walk_rows.png");
    root->Release();
    context->Release();
}

namespace
{
// Live FakeImage count: the test uses it to see when the cache has really destroyed an image.
int g_liveImages = 0;
class FakeImage : public CQTKMarkupDeviceDependentImage
{
public:
    FakeImage() : CQTKMarkupDeviceDependentImage(nullptr) { ++g_liveImages; }
    ~FakeImage() override { --g_liveImages; }
    // Loading fails only for "missing.png", which lets the test check that the cache returns null
    // for a failed load.
    BOOL Load(LPCWSTR source, int, int) override { return ::wcscmp(source, L"missing.png") != 0; }
};
// Image factory installed during the test, so every image the cache creates is a FakeImage.
CQTKMarkupDeviceDependentImage* MakeFakeImage(CQTKMarkupDeviceContext*, IQTKMarkupDeviceDependentImageSite*)
{
    return new FakeImage();
}
// Image site that answers nothing; two separate instances act as two distinct owners.
class NoSite : public IQTKMarkupDeviceDependentImageSite
{
public:
    CQTKMarkupContext* GetMarkupContext() override { return nullptr; }
    void OnImageChanged() override {}
};
}  // namespace

// Images share a cache entry only when source, size, owner and device context all match; the cache
// keeps its own reference until it is cleared or the context is destroyed.
TEST(MarkupContext, ImageCacheEntriesBySizeOwnerAndBackEnd)
{
    CQTKMarkupContext* context = NewTestContext();
    // The previous factory is kept and restored at the end, so other tests get their normal images
    // back.
    QTKMarkupImageFactory previous = SetMarkupImageFactory(&MakeFakeImage);
    HDC memory = ::CreateCompatibleDC(nullptr);
    {
        // The device context is scoped so that it is gone before the memory DC is deleted.
        CQTKMarkupDeviceContext gdi(memory, memory);
        NoSite ownerA, ownerB;
        CQTKMarkupDeviceDependentImage* first = context->LoadCachedImage(L"a.png", 16, 16, &gdi, &ownerA);
        ASSERT_NE(nullptr, first);
        CQTKMarkupDeviceDependentImage* again = context->LoadCachedImage(L"a.png", 16, 16, &gdi, &ownerA);
        EXPECT_EQ(first, again);
        CQTKMarkupDeviceDependentImage* otherSize = context->LoadCachedImage(L"a.png", 32, 32, &gdi, &ownerA);
        CQTKMarkupDeviceDependentImage* otherOwner = context->LoadCachedImage(L"a.png", 16, 16, &gdi, &ownerB);
        EXPECT_NE(first, otherSize);
        EXPECT_NE(first, otherOwner);
        EXPECT_EQ(nullptr, context->LoadCachedImage(L"missing.png", 16, 16, &gdi, &ownerA));
        // Three images are live: first (again is the same object), otherSize and otherOwner. The
        // failed load leaves none behind.
        EXPECT_EQ(3, g_liveImages);
        // first is released twice, once for itself and once as again, matching the two references
        // handed out for it.
        for (CQTKMarkupDeviceDependentImage* image : {first, again, otherSize, otherOwner})
            image->Release();
        EXPECT_EQ(3, g_liveImages);   // the cache still holds them
        context->ClearImageCache();
        EXPECT_EQ(0, g_liveImages);
        // Destruction releases what is cached again.
        context->LoadCachedImage(L"b.png", 8, 8, &gdi, &ownerA)->Release();
        EXPECT_EQ(1, g_liveImages);
    }
    ::DeleteDC(memory);
    context->Release();
    // Releasing the context destroys the b.png entry still held by the cache.
    EXPECT_EQ(0, g_liveImages);
    SetMarkupImageFactory(previous);
}
