/*
 * Implements the framework's wide string, held in a std::wstring, with its search, edit and
 * conversion operations and its archive and stream forms. Byte conversions go through std::codecvt
 * facets. Plain multi-byte calls use a replaceable process-wide conversion locale guarded by a
 * recursive mutex; toUtf8, fromUtf8 and serialisation use a fixed UTF-8 locale. Both serial forms
 * carry a 16-bit byte count followed by the UTF-8 bytes, and the archive form spreads longer text
 * over a second item. A non-owning constant string and environment-variable helpers complete the
 * file.
 */
#include "Z7Foundation/Z7String.h"

#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7Exception.h"
#include "Z7Foundation/Z7Format.h"
#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7Stream.h"

#include <codecvt>
#include <cstdlib>
#include <cwctype>
#include <malloc.h>
#include <memory>
#include <vector>
#include <windows.h>

namespace Quelt {

namespace {

typedef std::codecvt<wchar_t, char, std::mbstate_t> WideFacet;

// Conversion facet on the user's default (ANSI) code page. std::locale("") cannot supply it on
// this run time, so the facet goes through the system's own code-page conversion.
class AnsiCodecvt : public WideFacet {
public:
    // MaxCharSize is the longest byte sequence one character takes in the ANSI code page. The code
    // falls back to 2 when it cannot be read and never goes below 1, because callers size their
    // buffers from max_length.
    explicit AnsiCodecvt(size_t refs = 0) : WideFacet(refs) {
        CPINFO info = {};
        m_maxLength = GetCPInfo(CP_ACP, &info) ? static_cast<int>(info.MaxCharSize) : 2;
        if (m_maxLength < 1)
            m_maxLength = 1;
    }

protected:
    // Converts the whole range in one system call, so the result is ok or error, never partial. An
    // output buffer that is too small makes the system call fail and therefore also yields error.
    result do_out(state_type&, const wchar_t* from, const wchar_t* fromEnd, const wchar_t*& fromNext, char* to,
                  char* toEnd, char*& toNext) const override {
        fromNext = from;
        toNext = to;
        if (from == fromEnd)
            return ok;
        int produced = WideCharToMultiByte(CP_ACP, 0, from, static_cast<int>(fromEnd - from), to,
                                           static_cast<int>(toEnd - to), nullptr, nullptr);
        if (produced <= 0)
            return error;
        fromNext = fromEnd;
        toNext = to + produced;
        return ok;
    }
    result do_in(state_type&, const char* from, const char* fromEnd, const char*& fromNext, wchar_t* to,
                 wchar_t* toEnd, wchar_t*& toNext) const override {
        fromNext = from;
        toNext = to;
        if (from == fromEnd)
            return ok;
        int produced = MultiByteToWideChar(CP_ACP, 0, from, static_cast<int>(fromEnd - from), to,
                                           static_cast<int>(toEnd - to));
        if (produced <= 0)
            return error;
        fromNext = fromEnd;
        toNext = to + produced;
        return ok;
    }
    // There is no shift state, so nothing is written.
    result do_unshift(state_type&, char* to, char*, char*& toNext) const override {
        toNext = to;
        return noconv;
    }
    // Zero marks a variable-width encoding.
    int do_encoding() const noexcept override { return 0; }
    bool do_always_noconv() const noexcept override { return false; }
    int do_max_length() const noexcept override { return m_maxLength; }

private:
    int m_maxLength;
};

// wchar_t holds UTF-16 units on this platform, so characters above the basic plane travel as
// surrogate pairs.
typedef std::codecvt_utf8_utf16<wchar_t> Utf8Facet;

// The locale takes ownership of the facet (reference count 0) and deletes it along with its last
// copy.
std::locale makeUtf8Locale() { return std::locale(std::locale::classic(), new Utf8Facet); }


// Output space is max_length bytes per unit, plus one unit's worth. With a max length of 4, 1000
// units need 4004 bytes and fit the 4096-byte stack buffer, while 1024 units need 4100 and go to
// the heap. On failure the function returns false with out left empty.
bool wideToNarrow(const wchar_t* units, uint32_t length, const std::locale& locale, std::string& out) {
    out.clear();
    const WideFacet& facet = std::use_facet<WideFacet>(locale);
    size_t capacity = static_cast<size_t>(facet.max_length() > 0 ? facet.max_length() : 4) * (length + 1);
    char stackBuffer[4096];
    std::unique_ptr<char[]> heap;
    char* buffer = stackBuffer;
    if (capacity > sizeof(stackBuffer)) {
        heap.reset(new char[capacity]);
        buffer = heap.get();
    }
    std::mbstate_t state = std::mbstate_t();
    const wchar_t* fromNext = units;
    char* toNext = buffer;
    std::codecvt_base::result r =
        facet.out(state, units, units + length, fromNext, buffer, buffer + capacity, toNext);
    if (r == std::codecvt_base::noconv) {
        // Only possible for a locale without conversion; fall back to the low bytes.
        for (uint32_t i = 0; i < length; ++i)
            out.push_back(static_cast<char>(units[i]));
        return true;
    }
    // A partial conversion counts as failure, so no truncated text is returned.
    if (r != std::codecvt_base::ok || fromNext != units + length)
        return false;
    out.assign(buffer, toNext);
    return true;
}

// Each input byte yields at most one UTF-16 unit; a four-byte UTF-8 sequence yields two. So count
// + 1 units are enough for UTF-8 input. An empty input succeeds with an empty result.
bool narrowToWide(const char* bytes, uint32_t count, const std::locale& locale, std::wstring& out) {
    out.clear();
    if (count == 0)
        return true;
    const WideFacet& facet = std::use_facet<WideFacet>(locale);
    size_t capacity = static_cast<size_t>(count) + 1;
    wchar_t stackBuffer[2048];
    std::unique_ptr<wchar_t[]> heap;
    wchar_t* buffer = stackBuffer;
    if (capacity > 2048) {
        heap.reset(new wchar_t[capacity]);
        buffer = heap.get();
    }
    std::mbstate_t state = std::mbstate_t();
    const char* fromNext = bytes;
    wchar_t* toNext = buffer;
    std::codecvt_base::result r = facet.in(state, bytes, bytes + count, fromNext, buffer, buffer + capacity, toNext);
    // Without conversion, each byte is widened as an unsigned value, so 0xE9 becomes U+00E9 and
    // not a negative code.
    if (r == std::codecvt_base::noconv) {
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(static_cast<unsigned char>(bytes[i]));
        return true;
    }
    if (r != std::codecvt_base::ok || fromNext != bytes + count)
        return false;
    out.assign(buffer, toNext);
    return true;
}

} // namespace

// A null pointer gives an empty view.
Z7StringView::Z7StringView(const wchar_t* text)
    : units(text), length(text ? static_cast<uint32_t>(wcslen(text)) : 0) {}
Z7StringView::Z7StringView(const Z7String& text) : units(text.c_str()), length(text.length()) {}
Z7StringView::Z7StringView(const Z7ConstString& text) : units(text.data()), length(text.length()) {}

// ---- process-wide conversion state ----

std::locale& Z7String::utf8Locale() {
    // Built once on first use. setConversionLocale may replace it, so code that reads it takes
    // conversionMutex first.
    static std::locale locale = makeUtf8Locale();
    return locale;
}

Z7RecursiveMutex& Z7String::conversionMutex() {
    static Z7RecursiveMutex mutex;
    return mutex;
}

std::string& Z7String::encodingName() {
    static std::string name;
    return name;
}

// Assigns only when the locale differs, holding the same mutex the conversions hold.
void Z7String::setConversionLocale(const std::locale& locale) {
    Z7RecursiveMutexHolder hold(conversionMutex());
    if (!(utf8Locale() == locale))
        utf8Locale() = locale;
}

// Each call yields a new locale whose facet converts through the user's ANSI code page, ready to
// pass to setConversionLocale.
std::locale Z7String::userDefaultLocale() { return std::locale(std::locale::classic(), new AnsiCodecvt); }

// The archive and stream forms always speak UTF-8, whatever conversion locale a program
// installs. Built on first use so that other static objects may serialise strings safely.
const std::locale& Z7String::startupUtf8Locale() {
    static const std::locale locale = makeUtf8Locale();
    return locale;
}

// ---- construction ----

Z7String::Z7String(const wchar_t* text) {
    // An allocation failure ends the process instead of leaving a half-built string.
    try {
        if (text)
            m_text.assign(text);
    } catch (const std::exception&) {
        std::abort();
    }
}

// A null pointer or a zero count gives an empty string. The units are copied, not referenced.
Z7String::Z7String(const wchar_t* units, uint32_t count) {
    if (units && count)
        m_text.assign(units, count);
}

// Narrow text is converted with the current conversion locale under its mutex. Text that fails to
// convert leaves the string empty.
Z7String::Z7String(const char* narrowText) {
    try {
        if (narrowText) {
            Z7RecursiveMutexHolder hold(conversionMutex());
            narrowToWide(narrowText, static_cast<uint32_t>(strlen(narrowText)), utf8Locale(), m_text);
        }
    } catch (const std::exception&) {
        std::abort();
    }
}

Z7String::~Z7String() {}

// Null assigns an empty string.
Z7String& Z7String::operator=(const wchar_t* text) {
    m_text.assign(text ? text : L"");
    return *this;
}

Z7String& Z7String::assignMultiByte(const char* text, const std::locale& locale) {
    return assignMultiByte(text, text ? static_cast<uint32_t>(strlen(text)) : 0, locale);
}

// No mutex is taken here because the caller supplies the locale. If conversion fails the string
// ends up empty, since narrowToWide clears its output first.
Z7String& Z7String::assignMultiByte(const char* bytes, uint32_t byteCount, const std::locale& locale) {
    if (!bytes)
        byteCount = 0;
    narrowToWide(bytes, byteCount, locale, m_text);
    return *this;
}

// ---- access and search ----

wchar_t& Z7String::at(uint32_t index) {
    // For an empty string the reported range runs from 0 to -1, so every index lies outside it.
    if (index >= length())
        throw Z7RangeException(L"Z7String::at()", Z7Range{0, static_cast<int32_t>(length()) - 1, static_cast<int32_t>(index)});
    return m_text[index];
}

const wchar_t& Z7String::at(uint32_t index) const { return const_cast<Z7String*>(this)->at(index); }

// start must lie inside the string, so substring(len, 0) throws; npos as count means up to the
// end. The sum is widened to 64 bits so that start + count cannot wrap. For "hello", (1, 3) gives
// "ell", while (3, 5) throws with value 8.
Z7String Z7String::substring(uint32_t start, uint32_t count) const {
    uint32_t len = length();
    bool valid = start < len && (count == npos || static_cast<uint64_t>(start) + count <= len);
    if (!valid) {
        int32_t value = start >= len ? static_cast<int32_t>(start) : static_cast<int32_t>(start + count);
        throw Z7RangeException(L"Z7String::substring()", Z7Range{0, static_cast<int32_t>(len) - 1, value});
    }
    uint32_t n = count == npos ? len - start : count;
    return Z7String(m_text.c_str() + start, n);
}

// An empty pattern is found at from itself when from lies within the string or at its end.
uint32_t Z7String::find(Z7StringView what, uint32_t from) const {
    uint32_t len = length();
    if (what.length == 0)
        return from <= len ? from : npos;
    // Written as len - what.length < from so nothing can overflow. With len 5, a pattern of 2 and
    // from 4, 3 < 4 holds, so no match is possible.
    if (len < what.length || len - what.length < from)
        return npos;
    for (uint32_t i = from; i <= len - what.length; ++i) {
        if (wmemcmp(m_text.c_str() + i, what.units, what.length) == 0)
            return i;
    }
    return npos;
}

// Searches backward from the lower of from and the last place the pattern fits. An empty pattern
// returns from, clamped to the length.
uint32_t Z7String::findLast(Z7StringView what, uint32_t from) const {
    uint32_t len = length();
    if (what.length == 0)
        return from < len ? from : len;
    if (what.length > len)
        return npos;
    uint32_t i = len - what.length;
    if (from < i)
        i = from;
    for (;;) {
        if (wmemcmp(m_text.c_str() + i, what.units, what.length) == 0)
            return i;
        if (i == 0)
            return npos;
        --i;
    }
}

// Returns the first unit at or after from that appears anywhere in set.
uint32_t Z7String::findFirstOf(Z7StringView set, uint32_t from) const {
    uint32_t len = length();
    if (set.length == 0 || from >= len)
        return npos;
    for (uint32_t i = from; i < len; ++i) {
        if (wmemchr(set.units, m_text[i], set.length))
            return i;
    }
    return npos;
}

uint32_t Z7String::findLastOf(Z7StringView set, uint32_t from) const {
    uint32_t len = length();
    if (set.length == 0 || len == 0)
        return npos;
    // A from past the end starts at the last unit, and the loop stops at index 0 instead of
    // wrapping.
    uint32_t i = from < len - 1 ? from : len - 1;
    for (;;) {
        if (wmemchr(set.units, m_text[i], set.length))
            return i;
        if (i == 0)
            return npos;
        --i;
    }
}

// Accepts one optional sign followed by at least one decimal digit. Any other character, an empty
// or sign-only text, or a magnitude above 4294967295 throws, and the 64-bit accumulator makes the
// overflow test exact at each digit. A minus sign gives the unsigned negation, so "-1" returns
// 4294967295 and "-0" returns 0.
uint32_t Z7String::toUint32() const {
    const wchar_t* p = m_text.c_str();
    uint32_t len = length();
    bool negative = false;
    uint32_t i = 0;
    if (len > 0 && (p[0] == L'+' || p[0] == L'-')) {
        negative = p[0] == L'-';
        i = 1;
    }
    if (i >= len)
        throw Z7BadCastException(L"Z7String::toUint32()");
    uint64_t value = 0;
    for (; i < len; ++i) {
        if (p[i] < L'0' || p[i] > L'9')
            throw Z7BadCastException(L"Z7String::toUint32()");
        value = value * 10 + static_cast<uint32_t>(p[i] - L'0');
        if (value > 0xFFFFFFFFull)
            throw Z7BadCastException(L"Z7String::toUint32()");
    }
    uint32_t result = static_cast<uint32_t>(value);
    return negative ? 0u - result : result;
}

// Holds conversionMutex so the locale cannot be replaced in the middle of a conversion.
std::string Z7String::toMultiByte() const {
    Z7RecursiveMutexHolder hold(conversionMutex());
    return toMultiByte(utf8Locale());
}

// A failed conversion yields an empty string, not partial text.
std::string Z7String::toMultiByte(const std::locale& locale) const {
    std::string out;
    if (!wideToNarrow(m_text.c_str(), length(), locale, out))
        out.clear();
    return out;
}

// toUtf8 and fromUtf8 use the fixed UTF-8 locale, never the replaceable one, and take no mutex.
std::string Z7String::toUtf8() const { return toMultiByte(startupUtf8Locale()); }

Z7String Z7String::fromUtf8(const char* bytes, uint32_t byteCount) {
    Z7String s;
    s.assignMultiByte(bytes, byteCount, startupUtf8Locale());
    return s;
}

// ---- changing operations ----

Z7String& Z7String::append(Z7StringView text) {
    // A null or empty view changes nothing.
    if (text.units && text.length)
        m_text.append(text.units, text.length);
    return *this;
}

Z7String& Z7String::replace(Z7StringView what, Z7StringView with, bool all) {
    // An empty search text would match everywhere without end: nothing is replaced.
    if (what.length == 0)
        return *this;
    // Scanning resumes after the inserted text, so a replacement that contains the pattern is not
    // matched again. Replacing "a" with "aa" in "aa" with all set gives "aaaa" and stops. A null
    // replacement pointer means empty text.
    std::wstring replacement(with.units ? with.units : L"", with.length);
    std::wstring pattern(what.units, what.length);
    size_t pos = 0;
    for (;;) {
        pos = m_text.find(pattern, pos);
        if (pos == std::wstring::npos)
            break;
        m_text.replace(pos, pattern.size(), replacement);
        pos += replacement.size();
        if (!all)
            break;
    }
    return *this;
}

// Drops trailing characters for which iswspace holds; leading space is kept.
Z7String& Z7String::trimRight() {
    size_t n = m_text.size();
    while (n > 0 && iswspace(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

Z7String& Z7String::format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    _z7_wstring_vformat(*this, fmt, args);
    va_end(args);
    return *this;
}

Z7String& Z7String::vformat(const wchar_t* fmt, va_list args) {
    _z7_wstring_vformat(*this, fmt, args);
    return *this;
}

// Formats into a temporary and then appends it, so the existing text is kept.
Z7String& Z7String::appendFormat(const wchar_t* fmt, ...) {
    Z7String temporary;
    va_list args;
    va_start(args, fmt);
    _z7_wstring_vformat(temporary, fmt, args);
    va_end(args);
    m_text.append(temporary.m_text);
    return *this;
}

Z7String operator+(const Z7String& left, const Z7String& right) {
    Z7String result(left);
    result.append(right);
    return result;
}

// ---- object protocol ----

Z7Object* Z7String::clone() const { return new Z7String(*this); }

Z7String Z7String::toString() const { return *this; }

// Computes 32-bit FNV-1a over each unit's low byte and then its second byte. An empty string
// hashes to the offset basis 0x811C9DC5.
uint32_t Z7String::hash() const {
    uint32_t value = 0x811C9DC5u;
    for (wchar_t unit : m_text) {
        value ^= static_cast<uint8_t>(unit & 0xFF);
        value *= 0x01000193u;
        value ^= static_cast<uint8_t>((unit >> 8) & 0xFF);
        value *= 0x01000193u;
    }
    return value;
}

namespace {

// Item 1 holds the byte count capped at 65535, item 2 up to 65535 bytes, and item 3 the rest. For
// 70000 bytes, item 1 is 65535, item 2 holds 65535 bytes and item 3 the remaining 4465. An empty
// text writes only item 1.
void writeUtf8ToArchive(Z7Archive& archive, const std::string& utf8) {
    uint32_t n = static_cast<uint32_t>(utf8.size());
    archive.writeUInt16(1, static_cast<uint16_t>(n < 65536 ? n : 65535));
    if (n == 0)
        return;
    uint32_t first = n < 65535 ? n : 65535;
    archive.writeBinary(2, utf8.data(), first);
    if (n >= 65536)
        archive.writeBinary(3, utf8.data() + 65535, n - 65535);
}

void writeUtf8ToStream(Z7Stream& stream, const std::string& utf8) {
    uint32_t n = static_cast<uint32_t>(utf8.size());
    // The count field holds 16 bits: a longer text cannot be carried whole, and cutting it
    // would lose data (and could split a UTF-8 sequence), so it is refused.
    if (n > 65535)
        throw Z7RangeException(L"Z7String::writeToStream()", Z7Range{0, 65535, static_cast<int32_t>(n)});
    // write16 writes the count in the stream's byte order, and the bytes follow with no
    // terminator.
    stream.write16(static_cast<uint16_t>(n));
    if (n)
        stream.write(utf8.data(), n);
}

} // namespace

void Z7String::writeToArchive(Z7Archive& archive) const { writeUtf8ToArchive(archive, toUtf8()); }

// Item 3 is consulted only for counts above 2048, which includes the capped 65535; smaller counts
// go through a stack buffer. A failed read returns with the string left empty.
void Z7String::readFromArchive(Z7Archive& archive) {
    m_text.clear();
    uint16_t m = 0;
    archive.readUInt16(1, m);
    if (m == 0)
        return;
    if (m > 2048) {
        uint8_t type = 0;
        uint32_t extra = 0;
        if (!archive.itemInfo(3, &type, &extra))
            extra = 0;
        // A corrupt size must not turn into a huge allocation: the bytes have to be in the stream.
        uint32_t available = archive.stream() ? archive.stream()->size() : 0;
        if (extra > available)
            throw Z7RangeException(L"MemoryStream", Z7Range{0, static_cast<int32_t>(available) - 1,
                                                            static_cast<int32_t>(extra)});
        // Items 2 and 3 are joined in one buffer before conversion, so a UTF-8 sequence split
        // between them decodes whole.
        std::vector<char> buffer(static_cast<size_t>(m) + extra);
        if (!archive.readBinary(2, buffer.data(), m))
            return;
        if (extra && !archive.readBinary(3, buffer.data() + m, extra))
            return;
        assignMultiByte(buffer.data(), static_cast<uint32_t>(buffer.size()), startupUtf8Locale());
    } else {
        char buffer[2048];
        if (!archive.readBinary(2, buffer, m))
            return;
        assignMultiByte(buffer, m, startupUtf8Locale());
    }
}

void Z7String::writeToStream(Z7Stream& stream) const { writeUtf8ToStream(stream, toUtf8()); }

// The 16-bit count limits the heap buffer to 65535 bytes. Counts up to 2048 use the stack.
void Z7String::readFromStream(Z7Stream& stream) {
    m_text.clear();
    uint16_t c = stream.read16();
    if (c == 0)
        return;
    if (c <= 2048) {
        char buffer[2048];
        stream.read(buffer, c);
        assignMultiByte(buffer, c, startupUtf8Locale());
    } else {
        std::vector<char> buffer(c);
        stream.read(buffer.data(), c);
        assignMultiByte(buffer.data(), c, startupUtf8Locale());
    }
}

// ---- Z7ConstString ----

Z7ConstString::Z7ConstString(const wchar_t* text)
    : m_units(text), m_length(text ? static_cast<uint32_t>(wcslen(text)) : 0) {}

Z7ConstString::~Z7ConstString() {}

// The clone is an owning Z7String, so it does not depend on the lifetime of the text this object
// points to.
Z7Object* Z7ConstString::clone() const { return new Z7String(m_units, m_length); }

// Writing through a temporary Z7String produces the same serial form as an owned string.
void Z7ConstString::writeToArchive(Z7Archive& archive) const { Z7String(m_units, m_length).writeToArchive(archive); }

void Z7ConstString::writeToStream(Z7Stream& stream) const { Z7String(m_units, m_length).writeToStream(stream); }

Z7String Z7ConstString::toString() const { return Z7String(m_units, m_length); }

// ---- environment ----

// Read from the process environment block, which is what child processes inherit (the run
// time's own copy is not kept for programs started through a narrow main).
Z7String environmentValue(const wchar_t* name) {
    // A null or empty name yields an empty string.
    if (!name || !*name)
        return Z7String();
    std::vector<wchar_t> buffer(256);
    for (;;) {
        SetLastError(0);
        // When the buffer is too small, the call returns the size needed including the terminator,
        // which is at least the buffer's size. The buffer then grows to that size and the call is
        // retried, which also copes with a value that grows between calls. Zero covers an unset
        // variable, an empty value and errors, and each gives an empty string.
        DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return Z7String();
        if (n < buffer.size())
            return Z7String(buffer.data(), n);
        buffer.resize(n);
    }
}

bool setEnvironmentValue(const wchar_t* name, const wchar_t* value, bool overwrite) {
    // An empty value is refused, so this cannot clear a variable. With overwrite false, an
    // existing non-empty value blocks the change.
    if (!name || !*name || !value || !*value)
        return false;
    if (!overwrite && !environmentValue(name).isEmpty())
        return false;
    return _wputenv_s(name, value) == 0;
}

} // namespace Quelt
