/*
 * Implements tstring_, a UTF-16 text object built on std::wstring, with its editing, printf-style
 * formatting, splitting and hashing, plus the wide/narrow conversions it relies on. Its serialised
 * forms, in an archive or a stream, are UTF-8 made and parsed through utf8_locale, which is built
 * during static initialisation. Trimming classifies characters with the process locale of the
 * environ_lib singleton, reached through singleton_wrapper; that object takes the user locale with
 * number punctuation forced to '.' and no grouping, and caches the punctuation and the measurement
 * system when it is built. The second-part size of an archive record and the length of a stream
 * record are checked against what the stream holds before a buffer is sized from them.
 */
#include "utility/gr1/tstring.h"

#include <shlwapi.h>
#include <algorithm>
#include <codecvt>
#include <cwchar>
#include <malloc.h>

namespace Quelt {
namespace gr1 {

namespace {

// Stack space for short texts, a heap block for longer ones.
template <class T, size_t StackUnits>
class scratch_buffer {
public:
    // A count above StackUnits uses the heap vector, otherwise the member array. The array is part
    // of every object whichever storage is chosen.
    explicit scratch_buffer(size_t units)
    {
        if (units > StackUnits) {
            heap_.resize(units);
            data_ = heap_.data();
        } else {
            data_ = stack_;
        }
    }
    T* data() { return data_; }

private:
    T stack_[StackUnits];
    std::vector<T> heap_;
    T* data_;
};

bool is_space_or_blank(const std::ctype<wchar_t>& ct, wchar_t c)
{
    return ct.is(std::ctype_base::space | std::ctype_base::blank, c);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// A strict UTF-8 <-> UTF-16 facet: malformed input is reported as an error, never replaced.
using utf8_facet = std::codecvt_utf8_utf16<wchar_t>;
#pragma GCC diagnostic pop

// Built at program start so that the serialised forms never race on its creation.
const std::locale& utf8_locale_at_start = utf8_locale();

} // namespace

const std::locale& utf8_locale()
{
    // The locale owns the facet and deletes it with its last copy; the static is built once and
    // shared by every caller.
    static const std::locale loc(std::locale::classic(), new utf8_facet);
    return loc;
}

tstring_::tstring_(const wchar_t* text)
{
    if (text)
        text_ = text;
}

// Only the text moves; this object keeps its own format hint, whereas the move constructor copies
// the hint.
tstring_& tstring_::operator=(tstring_&& other) noexcept
{
    if (this != &other)
        text_ = std::move(other.text_);
    return *this;
}

tstring_& tstring_::operator=(const wchar_t* text)
{
    if (text)
        text_ = text;
    else
        text_.clear();
    return *this;
}

tstring_& tstring_::assign(const tstring_& other)
{
    if (this != &other)
        text_ = other.text_;
    return *this;
}

tstring_& tstring_::assign_narrow(const char* text, const std::locale& loc)
{
    text_ = text ? to_wide(text, std::strlen(text), loc) : std::wstring();
    return *this;
}

tstring_& tstring_::append(const wchar_t* text)
{
    if (text)
        text_ += text;
    return *this;
}

tstring_& tstring_::append(const tstring_& other)
{
    text_ += other.text_;
    return *this;
}

tstring_& tstring_::resize(size_t n)
{
    text_.resize(n, L'\0');
    return *this;
}

tstring_& tstring_::reverse()
{
    std::reverse(text_.begin(), text_.end());
    return *this;
}

// pos skips past the inserted text, so a replacement that contains the search text is not searched
// again. Example: "aa" with "a" replaced by "aa", all true, gives "aaaa" and stops.
tstring_& tstring_::replace(const tstring_& what, const tstring_& with, bool all)
{
    // An empty search text would match forever.
    if (what.empty())
        return *this;
    size_t pos = 0;
    while ((pos = text_.find(what.text_, pos)) != std::wstring::npos) {
        text_.replace(pos, what.length(), with.text_);
        pos += with.length();
        if (!all)
            break;
    }
    return *this;
}

tstring_& tstring_::trim_right()
{
    // The ctype facet comes from the process locale, so which units count as space or blank
    // follows the user locale taken when environ_lib was built.
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(imp::environ_lib::process_locale());
    size_t n = text_.size();
    while (n > 0 && is_space_or_blank(ct, text_[n - 1]))
        --n;
    text_.erase(n);
    return *this;
}

tstring_& tstring_::trim_left()
{
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(imp::environ_lib::process_locale());
    size_t n = 0;
    while (n < text_.size() && is_space_or_blank(ct, text_[n]))
        ++n;
    text_.erase(0, n);
    return *this;
}

tstring_& tstring_::trim()
{
    trim_right();
    return trim_left();
}

tstring_& tstring_::vformat(const wchar_t* format, va_list args)
{
    if (!format)
        return *this;
    // A hint of zero or more is taken as the exact output length and skips counting. The default
    // of -1 counts with _vscwprintf on a copy of args, which leaves args unread for the formatting
    // pass.
    int n = hint_;
    if (n < 0) {
        va_list count_args;
        va_copy(count_args, args);
        n = _vscwprintf(format, count_args);
        va_end(count_args);
        if (n < 0)
            return *this;
    }
    wchar_t stack[2048];
    wchar_t* buffer = stack;
    wchar_t* heap = nullptr;
    // Up to 2047 units plus a terminator fit the stack array; longer output gets a 64-byte-aligned
    // heap block, and failing to get one leaves the text empty.
    if (n > 2047) {
        heap = static_cast<wchar_t*>(_aligned_malloc((size_t(n) + 1) * sizeof(wchar_t), 64));
        if (!heap) {
            text_.clear();
            return *this;
        }
        buffer = heap;
    }
    va_list fmt_args;
    va_copy(fmt_args, args);
    // At most n units are written, possibly without a terminator, so the text is assigned by
    // count; a negative or too-large result is clamped to n. Example: hint 3 with L"%d" and 12345
    // keeps "123".
    int r = _vsnwprintf(buffer, size_t(n), format, fmt_args);
    va_end(fmt_args);
    if (r < 0 || r > n)
        r = n;
    text_.assign(buffer, size_t(r));
    if (heap)
        _aligned_free(heap);
    return *this;
}

tstring_& tstring_::format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    vformat(format, args);
    va_end(args);
    return *this;
}

// Formatting into a separate piece keeps the existing text; the piece takes this object's hint, so
// the hint limits only the appended part.
tstring_& tstring_::append_format(const wchar_t* format, ...)
{
    tstring_ piece;
    piece.hint_ = hint_;
    va_list args;
    va_start(args, format);
    piece.vformat(format, args);
    va_end(args);
    text_ += piece.text_;
    return *this;
}

void tstring_::split(const wchar_t* separators, std::vector<tstring_>& out) const
{
    const std::wstring seps = separators ? separators : L"";
    size_t start = 0;
    // start <= size lets a text that ends in a separator finish; empty pieces are dropped, and
    // results are appended to out. Example: "a,,b," split at "," gives "a" and "b".
    while (start <= text_.size()) {
        size_t end = seps.empty() ? std::wstring::npos : text_.find_first_of(seps, start);
        if (end == std::wstring::npos)
            end = text_.size();
        if (end > start)
            out.emplace_back(text_.substr(start, end - start));
        start = end + 1;
    }
}

tstring_ tstring_::left(ptrdiff_t n) const
{
    if (n < 0 || size_t(n) >= text_.size())
        return tstring_(text_);
    return tstring_(text_.substr(0, size_t(n)));
}

// Empty input hashes to 0; each unit is read as an unsigned 16-bit value and mixed into the
// running seed, so the order of units matters.
uint32_t tstring_::hash_units(const wchar_t* units, size_t count)
{
    uint32_t seed = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t x = seed + uint32_t(uint16_t(units[i])) + 0x9E3779B9u;
        x ^= x >> 16;
        x *= 0x21F0AAADu;
        x ^= x >> 15;
        x *= 0x735A2D97u;
        x ^= x >> 15;
        seed = x;
    }
    return seed;
}

void tstring_::assign_utf8(const char* bytes, size_t count)
{
    text_ = to_wide(bytes, count, utf8_locale());
}

bool string_to_int(const wchar_t* text, int flags, int32_t& out)
{
    int value = 0;
    if (!text || !StrToIntExW(text, flags, &value))
        return false;
    out = value;
    return true;
}

std::wstring to_wide(const char* text, size_t length, const std::locale& loc)
{
    if (!text || length == 0)
        return std::wstring();
    using facet_t = std::codecvt<wchar_t, char, std::mbstate_t>;
    const facet_t& facet = std::use_facet<facet_t>(loc);
    // The output gets one unit per input byte plus one; when the facet stops short, only the units
    // up to to_next are kept. With noconv each byte is widened as it is.
    scratch_buffer<wchar_t, 4096> buffer(length + 1);
    std::mbstate_t state{};
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;
    auto r = facet.in(state, text, text + length, from_next, buffer.data(), buffer.data() + length + 1, to_next);
    if (r == facet_t::error)
        return std::wstring();
    if (r == facet_t::noconv)
        return std::wstring(text, text + length);
    return std::wstring(buffer.data(), to_next);
}

std::string to_narrow(const wchar_t* text, size_t length, const std::locale& loc)
{
    if (!text || length == 0)
        return std::string();
    using facet_t = std::codecvt<wchar_t, char, std::mbstate_t>;
    const facet_t& facet = std::use_facet<facet_t>(loc);
    // Room is max_length bytes per unit, at least one. With noconv the raw bytes of the wide units
    // are copied.
    const size_t size = size_t(std::max(facet.max_length(), 1)) * (length + 1);
    scratch_buffer<char, 4096> buffer(size);
    std::mbstate_t state{};
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    auto r = facet.out(state, text, text + length, from_next, buffer.data(), buffer.data() + size, to_next);
    if (r == facet_t::error)
        return std::string();
    if (r == facet_t::noconv)
        return std::string(reinterpret_cast<const char*>(text), length * sizeof(wchar_t));
    return std::string(buffer.data(), to_next);
}

tstring_ locale_info(LCTYPE type, const wchar_t* locale_name)
{
    const wchar_t* name = locale_name ? locale_name : LOCALE_NAME_USER_DEFAULT;
    // The first call reports the length including the terminator and the second fills it; wcsnlen
    // drops the terminator. Example: a one-character answer gives n = 2, then length 1.
    int n = GetLocaleInfoEx(name, type, nullptr, 0);
    if (n <= 0)
        return tstring_();
    std::wstring buffer(size_t(n), L'\0');
    n = GetLocaleInfoEx(name, type, &buffer[0], n);
    if (n <= 0)
        return tstring_();
    buffer.resize(wcsnlen(buffer.c_str(), size_t(n)));
    return tstring_(std::move(buffer));
}

bool uses_metric()
{
    // Empty text from a failed query differs from "1", so a failure counts as metric.
    return locale_info(LOCALE_IMEASURE, nullptr) != L"1";
}

std::locale make_plain_number_locale(const std::locale& base)
{
    std::locale with_narrow(base, new imp::environ_lib::numpunct_for_plain_a);
    return std::locale(with_narrow, new imp::environ_lib::numpunct_for_plain_w);
}

namespace imp {

environ_lib& environ_lib::create_instance()
{
    static environ_lib instance;
    return instance;
}

const std::locale& environ_lib::process_locale()
{
    static const std::locale copy = instance().locale();
    return copy;
}

environ_lib::environ_lib()
{
    std::locale user = std::locale::classic();
    try {
        // The run time only knows the C locale; asking for the user's one may throw when the
        // environment names something else, which leaves the classic one in place.
        user = std::locale("");
    } catch (...) {
    }
    // The numpunct facets are replaced, so the punctuation read below is always '.' with a zero
    // separator; only the other facets, such as the ctype used in trimming, come from the user
    // locale.
    locale_ = make_plain_number_locale(user);
    c_locale_ = _create_locale(LC_ALL, "C");
    const auto& pw = std::use_facet<std::numpunct<wchar_t>>(locale_);
    const auto& pa = std::use_facet<std::numpunct<char>>(locale_);
    decimal_w_ = pw.decimal_point();
    thousands_w_ = pw.thousands_sep();
    decimal_a_ = pa.decimal_point();
    thousands_a_ = pa.thousands_sep();
    metric_ = uses_metric();
}

environ_lib::~environ_lib()
{
    if (c_locale_)
        _free_locale(c_locale_);
}

} // namespace imp
} // namespace gr1
} // namespace Quelt

namespace Quelt {
namespace gr1 {

tstring_::~tstring_() = default;

// A new object with the same text; its format hint starts at -1.
Z7Object* tstring_::clone() const
{
    return new tstring_(text_);
}

uint32_t tstring_::hash() const
{
    return hash_units(text_.data(), text_.size());
}

Z7String tstring_::toString() const
{
    return Z7String(text_);
}

Z7String narrow_to_z7string(const char* text, const std::locale& loc)
{
    try {
        return Z7String(to_wide(text, text ? std::strlen(text) : 0, loc));
    } catch (const std::exception&) {
        std::abort();
    }
}

} // namespace gr1
} // namespace Quelt

#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7Stream.h"

namespace Quelt {
namespace gr1 {

// Empty text writes no items. Otherwise item 1 holds the first part's byte count, at most 65535,
// item 2 holds those bytes and item 3 holds the rest: 70000 bytes split as 65535 and 4465. A cut
// inside a UTF-8 sequence does no harm, since the reader joins the parts before decoding.
void tstring_::writeToArchive(Z7Archive& archive) const
{
    if (text_.empty())
        return;
    const std::string bytes = to_narrow(text_.data(), text_.size(), utf8_locale());
    const size_t n = bytes.size();
    const uint32_t first = uint32_t(std::min<size_t>(n, 65535));
    archive.writeUInt16(1, uint16_t(first));
    archive.writeBinary(2, bytes.data(), first);
    if (n >= 65536)
        archive.writeBinary(3, bytes.data() + 65535, uint32_t(n - 65535));
}

void tstring_::readFromArchive(Z7Archive& archive)
{
    // A read that fails leaves the text empty: nothing is converted that was not read.
    uint16_t m = 0;
    if (!archive.readUInt16(1, m) || m == 0) {
        text_.clear();
        return;
    }
    // Up to 2048 bytes fit the stack array, and item 3 is not looked for; the writer only adds
    // item 3 after a full 65535-byte first part.
    if (m <= 2048) {
        char stack[2048];
        if (!archive.readBinary(2, stack, m)) {
            text_.clear();
            return;
        }
        assign_utf8(stack, m);
        return;
    }
    uint8_t type = 0;
    uint32_t k = 0;
    // A missing item 3 counts as no second part.
    if (!archive.itemInfo(3, &type, &k))
        k = 0;
    // The second part's size comes from the data: no more than the whole stream can hold.
    const Z7Stream* stream = archive.stream();
    if (k && (!stream || k > stream->size())) {
        text_.clear();
        return;
    }
    std::vector<char> heap(size_t(m) + k);
    if (!archive.readBinary(2, heap.data(), m) || (k && !archive.readBinary(3, heap.data() + m, k))) {
        text_.clear();
        return;
    }
    assign_utf8(heap.data(), heap.size());
}

void tstring_::writeToStream(Z7Stream& stream) const
{
    const std::string bytes = to_narrow(text_.data(), text_.size(), utf8_locale());
    stream.write32(uint32_t(bytes.size()));
    if (!bytes.empty())
        stream.write(bytes.data(), uint32_t(bytes.size()));
}

void tstring_::readFromStream(Z7Stream& stream)
{
    // The record is a 32-bit byte count followed by that many UTF-8 bytes, as writeToStream lays
    // it out.
    const uint32_t n = stream.read32();
    // The length comes from the data: one beyond what the stream still holds is refused before
    // anything is allocated for it.
    if (n == 0 || n > stream.remaining()) {
        text_.clear();
        return;
    }
    // Counts up to 2048 use the stack; larger ones, already bounded by remaining(), use a heap
    // vector.
    scratch_buffer<char, 2048> buffer(n);
    stream.read(buffer.data(), n);
    assign_utf8(buffer.data(), n);
}

} // namespace gr1
} // namespace Quelt
