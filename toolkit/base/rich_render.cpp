/*
 * Hosts the rich-edit windowless text services behind a private ITextHost, so that text can be
 * loaded, drawn and measured on any device context. The constructor finds the rich-edit module
 * through FindRichEditClass, creates the services with the embedded host, and keeps only their
 * ITextServices interface; when any step fails, the public methods leave the services alone. The
 * host answers the services' questions from the owner's m_charFormat and m_paraFormat. It also
 * stores EN_REQUESTRESIZE sizes in m_nNaturalWidth and m_nNaturalHeight, which
 * MeasureNarrowestWidth reads after each probe draw. SetText feeds memory through ReadMemory: text
 * starting with '{' is tried as RTF first, then loaded as plain UTF-16.
 */
#include "toolkit/base/rich_render.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/module_handles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// {8D33F740-CF58-11CE-A89D-00AA006CADC5}
const IID kIID_ITextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
// {13E670F4-1A5A-11CF-ABEB-00AA00B65EA1}
const IID kIID_ITextHost = {0x13e670f4, 0x1a5a, 0x11cf, {0xab, 0xeb, 0x00, 0xaa, 0x00, 0xb6, 0x5e, 0xa1}};

// A read position over one memory block handed to the rich-edit stream callback.
struct MemoryReader
{
    const BYTE* data;
    size_t size;
    // data and size describe the whole block; position counts the bytes already handed out and
    // only grows.
    size_t position;
};

// Copies as many bytes as are left, up to the number requested, and moves the position on. For
// example, with size 10, position 8 and a request of 4, it copies 2. A used-up block, a null
// reader or a non-positive request reports 0 bytes, which ends the stream; the return is always 0,
// so the stream never stops with an error.
DWORD CALLBACK ReadMemory(DWORD_PTR cookie, LPBYTE buffer, LONG requested, LONG* read)
{
    auto* reader = reinterpret_cast<MemoryReader*>(cookie);
    LONG count = 0;
    if (requested > 0 && reader && reader->position < reader->size)
    {
        size_t left = reader->size - reader->position;
        size_t take = std::min<size_t>(left, static_cast<size_t>(requested));
        // Keeps the count inside a LONG for *read.
        take = std::min<size_t>(take, 0x7FFFFFFF);
        memcpy(buffer, reader->data + reader->position, take);
        reader->position += take;
        count = static_cast<LONG>(take);
    }
    if (read)
        *read = count;
    return 0;
}
} // namespace

// Only IUnknown and ITextHost are answered, and no reference is added, because the host's count is
// fixed.
HRESULT STDMETHODCALLTYPE CQTKRichRender::XTextHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIID_ITextHost))
    {
        *ppv = static_cast<ITextHost*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CQTKRichRender::XTextHost::TxGetViewInset(LPRECT prc)
{
    if (prc)
        ::SetRectEmpty(prc);
    return S_OK;
}

// Hands out a pointer into the owner, so the services read whatever m_charFormat holds at the
// time; the owner must outlive the services.
HRESULT CQTKRichRender::XTextHost::TxGetCharFormat(const CHARFORMATW** ppCF)
{
    *ppCF = &m_pOwner->m_charFormat;
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxGetParaFormat(const PARAFORMAT** ppPF)
{
    *ppPF = reinterpret_cast<const PARAFORMAT*>(&m_pOwner->m_paraFormat);
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxGetBackStyle(TXTBACKSTYLE* pstyle)
{
    *pstyle = TXTBACK_TRANSPARENT;
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxGetMaxLength(DWORD* plength)
{
    *plength = 0x1000000;
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxGetScrollBars(DWORD* pdwScrollBar)
{
    *pdwScrollBar = 0;
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxGetAcceleratorPos(LONG* pcp)
{
    *pcp = -1;
    return S_OK;
}

// Reports only the rich-text, multiline and word-wrap bits, and only those the caller asked for in
// dwMask.
HRESULT CQTKRichRender::XTextHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits)
{
    *pdwBits = dwMask & (TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP);
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxNotify(DWORD iNotify, void* pv)
{
    // Only resize requests are recorded; these sizes are what MeasureNarrowestWidth reads back.
    // Other notifications are accepted and ignored.
    if (iNotify == EN_REQUESTRESIZE && pv)
    {
        const REQRESIZE* request = static_cast<const REQRESIZE*>(pv);
        m_pOwner->m_nNaturalWidth = request->rc.right - request->rc.left;
        m_pOwner->m_nNaturalHeight = request->rc.bottom - request->rc.top;
    }
    return S_OK;
}

HRESULT CQTKRichRender::XTextHost::TxGetSelectionBarWidth(LONG* lSelBarWidth)
{
    *lSelBarWidth = 0;
    return S_OK;
}

CQTKRichRender::CQTKRichRender()
    : m_xTextHost(this), m_pTextServices(nullptr), m_hRichEdit(nullptr), m_nNaturalWidth(0), m_nNaturalHeight(0),
      m_nLastForm(0)
{
    ZeroMemory(&m_charFormat, sizeof(m_charFormat));
    ZeroMemory(&m_paraFormat, sizeof(m_paraFormat));
    NonClientMetrics ncm;
    HDC screen = ::GetDC(nullptr);
    const int dpiY = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    m_charFormat.cbSize = sizeof(CHARFORMATW);
    m_charFormat.dwMask = 0xE800000F;
    // Converts the message font's pixel height to twips at the screen's vertical DPI. For example,
    // lfHeight -16 at 96 DPI gives -MulDiv(-16, 1440, 96) = 240 twips.
    m_charFormat.yHeight = -::MulDiv(ncm.lfMessageFont.lfHeight, 1440, dpiY ? dpiY : 96);
    m_charFormat.crTextColor = ::GetSysColor(COLOR_BTNTEXT);
    m_charFormat.bPitchAndFamily = 0;
    wcsncpy(m_charFormat.szFaceName, ncm.lfMessageFont.lfFaceName, LF_FACESIZE - 1);
    m_paraFormat.cbSize = sizeof(PARAFORMAT2);
    m_paraFormat.dwMask = 0x8001003F;
    m_paraFormat.wAlignment = PFA_LEFT;

    int row = 0;
    WNDCLASSW wc = {};
    // The module that registered the rich-edit class found here is the one asked for
    // CreateTextServices.
    if (!FindRichEditClass(FALSE, 2, &row, &wc) || !wc.hInstance)
        return;
    m_hRichEdit = wc.hInstance;
    auto create = reinterpret_cast<PCreateTextServices>(::GetProcAddress(m_hRichEdit, "CreateTextServices"));
    if (!create)
        return;
    IUnknown* unknown = nullptr;
    // The host is passed by address; it lives inside this object and is not reference counted.
    if (FAILED(create(nullptr, &m_xTextHost, &unknown)) || !unknown)
        return;
    void* services = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(kIID_ITextServices, &services)))
        m_pTextServices = static_cast<ITextServices*>(services);
    // The creation interface is released once ITextServices is obtained, so m_pTextServices holds
    // the only reference this object keeps.
    unknown->Release();
}

CQTKRichRender::~CQTKRichRender()
{
    // The services call back into the host while they shut down; release them while it lives.
    if (m_pTextServices)
    {
        m_pTextServices->Release();
        m_pTextServices = nullptr;
    }
}

void CQTKRichRender::SetDefaultCharFormat(const CHARFORMATW& cf)
{
    // Stored first, so that TxGetCharFormat hands out the new format even when no services exist.
    m_charFormat = cf;
    if (m_pTextServices)
    {
        LRESULT ignored = 0;
        m_pTextServices->TxSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&m_charFormat),
                                       &ignored);
    }
}

// Returns what EM_STREAMIN reports. It expects m_pTextServices to be set; SetText checks this
// before calling.
LONG CQTKRichRender::StreamIn(const void* data, size_t bytes, WPARAM format)
{
    MemoryReader reader = {static_cast<const BYTE*>(data), bytes, 0};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&reader);
    stream.pfnCallback = &ReadMemory;
    LRESULT result = 0;
    m_pTextServices->TxSendMessage(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream), &result);
    return static_cast<LONG>(result);
}

LONG CQTKRichRender::SetText(LPCWSTR text)
{
    // Cleared first, so any early return reports that nothing was loaded.
    m_nLastForm = 0;
    if (!m_pTextServices)
        return 0;
    // Null or empty text empties the services and loads nothing.
    if (!text || !*text)
    {
        m_pTextServices->TxSetText(L"");
        return 0;
    }
    const size_t length = wcslen(text);
    if (text[0] == L'{')
    {
        // Rich text is narrow text in the resource language's code page.
        int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(std::min<size_t>(length, 0x7FFFFFF)),
                                          nullptr, 0, nullptr, nullptr);
        if (bytes > 0)
        {
            std::vector<char> narrow(static_cast<size_t>(bytes));
            ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), narrow.data(), bytes, nullptr, nullptr);
            // When the RTF stream reads nothing, the code falls through and loads the same wide
            // text as plain text.
            LONG read = StreamIn(narrow.data(), narrow.size(), SF_RTF);
            if (read > 0)
            {
                m_nLastForm = 1;
                return read;
            }
        }
    }
    // The byte count is twice the character count; "abc" streams 6 bytes.
    LONG read = StreamIn(text, length * sizeof(wchar_t), SF_TEXT | SF_UNICODE);
    m_nLastForm = read > 0 ? 2 : 0;
    return read;
}

void CQTKRichRender::Draw(HDC hdc, const RECT& bounds)
{
    if (!m_pTextServices || !hdc)
        return;
    RECTL rc = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    // Draws with no view transform into the given bounds; the host declares a transparent
    // background, so only the text is painted.
    m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hdc, nullptr, &rc, nullptr, nullptr, nullptr, 0,
                            TXTVIEW_ACTIVE);
}

// Looks for the narrowest width at which the text is no taller than at the given width. It
// binary-searches widths between 0 and twice width, drawing the text into a 1-pixel-high probe and
// reading the height that the resize notification reports. For example, with width 100 the first
// probe is 100 wide and sets the reference height; a later probe that comes out taller raises lo,
// otherwise hi drops.
SIZE CQTKRichRender::MeasureNarrowestWidth(HDC hdc, int width)
{
    SIZE size = {0, 0};
    if (!m_pTextServices || !hdc)
        return size;
    LRESULT ignored = 0;
    // Switches on the resize notification that TxNotify records; without it the natural size would
    // stay 0.
    m_pTextServices->TxSendMessage(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE, &ignored);
    m_nNaturalWidth = m_nNaturalHeight = 0;
    int lo = 0, hi = 2 * width, first = 0;
    bool lastTooTall = false;
    do
    {
        const int mid = (lo + hi) / 2;
        RECTL probe = {0, 0, mid, 1};
        m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hdc, nullptr, &probe, nullptr, nullptr,
                                nullptr, 0, TXTVIEW_ACTIVE);
        const int h = m_nNaturalHeight;
        // The first non-zero height becomes the reference that later probes are compared with.
        if (first == 0)
            first = h;
        lastTooTall = first < h;
        if (lastTooTall)
            lo = mid + 1;
        else
            hi = mid - 1;
    } while (lo < hi);
    // When the last probe was too narrow, one more draw at hi + 1 makes the reported size come
    // from a width above it.
    if (lastTooTall)
    {
        RECTL probe = {0, 0, hi + 1, 1};
        m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hdc, nullptr, &probe, nullptr, nullptr,
                                nullptr, 0, TXTVIEW_ACTIVE);
    }
    size.cx = m_nNaturalWidth;
    size.cy = m_nNaturalHeight;
    return size;
}
