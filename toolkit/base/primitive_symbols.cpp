/*
 * Draws toolkit symbols from SVG text kept in resources. LoadSymbol finds a code's resource,
 * decodes its bytes to wide text and caches that text once per code. GetSymbolImage fills the
 * text's %d placeholders with a color's components and has the registered factory parse the
 * result, caching one image per resolved color. PaintSymbol runs both steps and then draws the
 * cached image. Cache access goes through m_lock, and no image is built until
 * QTKSetSymbolImageFactory has been given a factory.
 */
#include "toolkit/base/primitive_symbols.h"

#include "toolkit/base/resource_manager.h"
#include "toolkit/base/singletons.h"
#include "toolkit/base/text_decoding.h"

#include <atomic>
#include <vector>

namespace
{
// Read on every image build and writable from any thread, hence atomic; it stays null until a
// factory is set.
std::atomic<QTKSymbolImageFactory> g_factory(nullptr);
} // namespace

void QTKSetSymbolImageFactory(QTKSymbolImageFactory factory)
{
    g_factory.store(factory);
}

// Some pairs of codes share one resource, and any code not listed gives 0, which LoadSymbol treats
// as a symbol with no resource.
UINT QTKSymbolResourceId(QTKPrimitiveSymbol code)
{
    switch (code)
    {
    case 112: return 9900;
    case 113: return 9901;
    case 109: return 9902;
    case 111: return 9903;
    case 73: return 9904;
    case 71: return 9905;
    case 72: return 9906;
    case 65: return 9907;
    case 66: return 9908;
    case 67: return 9909;
    case 69: case 115: return 9910;
    case 114: return 9911;
    case 74: case 116: return 9912;
    case 75: case 117: return 9913;
    case 76: case 120: return 9914;
    case 77: case 121: return 9915;
    case 118: return 9916;
    case 119: return 9917;
    case 122: return 9918;
    case 123: return 9919;
    case 100: return 9920;
    case 99: return 9921;
    case 97: return 9922;
    case 98: return 9923;
    case 105: return 9924;
    case 106: return 9925;
    case 101: return 9926;
    case 102: return 9927;
    case 103: return 9928;
    case 104: return 9929;
    case 82: return 9930;
    case 83: return 9931;
    case 84: return 9932;
    case 85: return 9933;
    case 68: return 9934;
    default: return 0;
    }
}

std::wstring QTKFormatSymbolText(const std::wstring& text, const int* args, size_t count)
{
    std::wstring out;
    out.reserve(text.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != L'%')
        {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'%')
        {
            out += L'%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // At most three width digits are taken: in "%1234d" the loop stops after "123", the next
        // character '4' is no conversion letter, so only the '%' is emitted here and "1234d"
        // follows literally.
        while (j < text.size() && j - i <= 3 && text[j] >= L'0' && text[j] <= L'9')
            ++j;
        if (j < text.size() && (text[j] == L'd' || text[j] == L'i' || text[j] == L'u') && next < count)
        {
            const int width = j > i + 1 ? std::stoi(text.substr(i + 1, j - i - 1)) : 0;
            // %u reinterprets the bits, so an argument of -1 prints as 4294967295, while %d prints
            // -1.
            std::wstring number = std::to_wstring(text[j] == L'u' ? static_cast<long long>(static_cast<unsigned>(args[next]))
                                                                  : static_cast<long long>(args[next]));
            // Width pads on the left with spaces: "%3d" with 7 gives "  7"; a longer number is
            // never cut.
            if (static_cast<int>(number.size()) < width)
                number.insert(0, static_cast<size_t>(width) - number.size(), L' ');
            out += number;
            ++next;
            // i lands on the conversion letter, so the loop's ++i resumes just after it.
            i = j;
            continue;
        }
        out += L'%';
    }
    return out;
}

CQTKPrimitiveDrawer::CQTKPrimitiveDrawer() : m_nResourceLookups(0)
{
}

CQTKPrimitiveDrawer::~CQTKPrimitiveDrawer()
{
    CriticalSectionScope scope(m_lock);
    m_symbols.clear();
}

BOOL CQTKPrimitiveDrawer::LoadSymbol(QTKPrimitiveSymbol code)
{
    CriticalSectionScope scope(m_lock);
    // A cached code returns at once without counting a lookup; every call for an uncached code
    // counts one, including codes with no resource id.
    if (m_symbols.count(code))
        return TRUE;
    const UINT id = QTKSymbolResourceId(code);
    ResourceManagerInstance();
    ++m_nResourceLookups;
    if (id == 0)
        return FALSE;
    HMODULE module = nullptr;
    HRSRC resource = CQTKResourceManager::FindResourceInModules(&module, MAKEINTRESOURCEW(id), L"RT_SVG");
    if (!resource || !module)
        return FALSE;
    HGLOBAL handle = ::LoadResource(module, resource);
    const BYTE* bytes = handle ? static_cast<const BYTE*>(::LockResource(handle)) : nullptr;
    const DWORD size = ::SizeofResource(module, resource);
    // Empty resources and ones above 16 MiB are refused before any buffer is sized from size.
    if (!bytes || size == 0 || size > 16u * 1024u * 1024u)
        return FALSE;
    // One extra character of room beyond the byte count; capacity goes in as the buffer length and
    // comes back as the decoded length, which the text is clipped to, never more than size
    // characters.
    std::vector<WCHAR> decoded(static_cast<size_t>(size) + 1);
    UINT capacity = size + 1;
    if (!DecodeTextBytes(bytes, size, decoded.data(), &capacity))
        return FALSE;
    auto data = std::make_unique<SymbolData>();
    data->text.assign(decoded.data(), std::min<size_t>(capacity, size));
    m_symbols[code] = std::move(data);
    return TRUE;
}

// Takes no lock, so callers must hold m_lock. The default color must be resolved exactly as
// GetSymbolImage does, so the lookup hits the key that was cached.
IQTKSymbolImage* CQTKPrimitiveDrawer::FindImage(HDC hdc, QTKPrimitiveSymbol code, COLORREF color)
{
    auto it = m_symbols.find(code);
    if (it == m_symbols.end())
        return nullptr;
    if (color == COLORREF(-1))
        color = hdc ? ::GetTextColor(hdc) : 0;
    auto image = it->second->images.find(color);
    return image == it->second->images.end() ? nullptr : image->second.get();
}

BOOL CQTKPrimitiveDrawer::GetSymbolImage(HDC hdc, QTKPrimitiveSymbol code, COLORREF color)
{
    CriticalSectionScope scope(m_lock);
    auto it = m_symbols.find(code);
    if (it == m_symbols.end())
        return FALSE;
    // COLORREF(-1) means the DC's text color, or black when there is no DC; the resolved color is
    // the cache key.
    if (color == COLORREF(-1))
        color = hdc ? ::GetTextColor(hdc) : 0;
    SymbolData& data = *it->second;
    if (data.images.count(color))
        return TRUE;
    // Each component fills three slots: RGB(10,20,30) gives args 10,20,30,10,20,30,10,20,30. Code
    // 114 may consume all nine; every other code gets only the first three, so its fourth
    // placeholder onward stays literal.
    const int rgb[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    int args[9];
    size_t count = 3;
    for (int i = 0; i < 9; ++i)
        args[i] = rgb[i % 3];
    if (code == 114)
        count = 9;
    std::wstring formatted = QTKFormatSymbolText(data.text, args, count);
    // The image parser takes narrow text, so the formatted SVG is converted first, and the length
    // passed is that of the converted string.
    ResourceNarrowText narrow(formatted.c_str(), static_cast<int>(formatted.size()));
    QTKSymbolImageFactory factory = g_factory.load();
    if (!factory)
        return FALSE;
    std::unique_ptr<IQTKSymbolImage> image(factory());
    if (!image)
        return FALSE;
    image->LoadFromText(narrow.Get(), static_cast<int>(strlen(narrow.Get())));
    if (!image->IsLoaded())
        return FALSE;
    // Only a parsed image is cached, so a failed parse is tried again on the next call.
    data.images[color] = std::move(image);
    return TRUE;
}

void CQTKPrimitiveDrawer::PaintSymbol(HDC hdc, QTKPrimitiveSymbol code, const RECT& rect, COLORREF color, COLORREF,
                                      BOOL, BOOL)
{
    // Each step takes the lock on its own; the final lookup takes it again because FindImage takes
    // none.
    if (!hdc || !LoadSymbol(code) || !GetSymbolImage(hdc, code, color))
        return;
    CriticalSectionScope scope(m_lock);
    if (IQTKSymbolImage* image = FindImage(hdc, code, color))
        image->Draw(hdc, rect.left, rect.top, rect.right, rect.bottom, TRUE);
}

// How many colors have an image cached for the code; 0 if its text was never loaded.
size_t CQTKPrimitiveDrawer::GetImageCount(QTKPrimitiveSymbol code)
{
    CriticalSectionScope scope(m_lock);
    auto it = m_symbols.find(code);
    return it == m_symbols.end() ? 0 : it->second->images.size();
}

CQTKPrimitiveDrawer* PrimitiveDrawerInstance()
{
    return QTKSingletonInstance<CQTKPrimitiveDrawer>();
}
