#pragma once
// UTF-16 string object of the framework, its non-owning counterpart and the process-wide
// conversion of narrow text (UTF-8 until a program installs the user's default locale).
#include "Z7Foundation/Z7Object.h"

#include <cstdarg>
#include <cstdint>
#include <locale>
#include <string>

namespace Quelt {

class Z7String;
class Z7ConstString;
class Z7RecursiveMutex;

// Plain record of UTF-16 units and their count; search and append operations take their
// argument text in this form. It never owns the units.
struct Z7StringView {
    const wchar_t* units = nullptr;
    uint32_t length = 0;

    Z7StringView() = default;
    Z7StringView(const wchar_t* text);  // zero-terminated (null gives the empty view)
    Z7StringView(const wchar_t* text, uint32_t count) : units(text), length(count) {}
    Z7StringView(const Z7String& text);
    Z7StringView(const Z7ConstString& text);
    Z7StringView(const std::wstring& text)
        : units(text.c_str()), length(static_cast<uint32_t>(text.size())) {}
};

class Z7String : public Z7Object {
public:
    static const uint32_t npos = 0xFFFFFFFFu;

    Z7String() = default;
    Z7String(const wchar_t* text);
    Z7String(const wchar_t* units, uint32_t count);
    Z7String(const char* narrowText);  // converted with the conversion locale
    Z7String(const Z7String& other) = default;
    Z7String(Z7String&& other) noexcept = default;
    explicit Z7String(const std::wstring& text) : m_text(text) {}
    explicit Z7String(Z7StringView view) : m_text(view.units ? view.units : L"", view.length) {}
    ~Z7String() override;

    Z7String& operator=(const Z7String& other) = default;
    Z7String& operator=(Z7String&& other) noexcept = default;
    Z7String& operator=(const wchar_t* text);

    // Replaces the text by the conversion of narrow bytes with the given locale's facet.
    Z7String& assignMultiByte(const char* text, const std::locale& locale);
    Z7String& assignMultiByte(const char* bytes, uint32_t byteCount, const std::locale& locale);

    const wchar_t* c_str() const { return m_text.c_str(); }
    uint32_t length() const { return static_cast<uint32_t>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    const std::wstring& str() const { return m_text; }

    wchar_t& at(uint32_t index);
    const wchar_t& at(uint32_t index) const;
    Z7String substring(uint32_t start, uint32_t count = npos) const;
    uint32_t find(Z7StringView what, uint32_t from = 0) const;
    uint32_t findLast(Z7StringView what, uint32_t from = npos) const;
    uint32_t findFirstOf(Z7StringView set, uint32_t from = 0) const;
    uint32_t findLastOf(Z7StringView set, uint32_t from = npos) const;
    uint32_t toUint32() const;

    // Narrow text in the conversion locale (under conversionMutex), or in the given locale.
    std::string toMultiByte() const;
    std::string toMultiByte(const std::locale& locale) const;
    // UTF-8 form used by the archive and stream forms (independent of the conversion locale).
    std::string toUtf8() const;
    static Z7String fromUtf8(const char* bytes, uint32_t byteCount);

    Z7String& append(Z7StringView text);
    Z7String& replace(Z7StringView what, Z7StringView with, bool all);
    Z7String& trimRight();
    Z7String& format(const wchar_t* format, ...);
    Z7String& vformat(const wchar_t* format, va_list args);
    Z7String& appendFormat(const wchar_t* format, ...);
    void clear() { m_text.clear(); }

    // Process-wide conversion state.
    static std::locale& utf8Locale();
    static Z7RecursiveMutex& conversionMutex();
    static std::string& encodingName();
    // Replaces the conversion locale (programs pass userDefaultLocale() at start-up).
    static void setConversionLocale(const std::locale& locale);
    // The classic locale with a conversion facet on the user's default (ANSI) code page.
    static std::locale userDefaultLocale();
    // The classic locale with a UTF-8 conversion facet.
    static const std::locale& startupUtf8Locale();

    // Object protocol.
    Z7Object* clone() const override;
    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;
    uint32_t hash() const override;
    Z7String toString() const override;

    bool operator==(const Z7String& o) const { return m_text == o.m_text; }
    bool operator!=(const Z7String& o) const { return m_text != o.m_text; }
    bool operator<(const Z7String& o) const { return m_text < o.m_text; }
    bool operator==(const wchar_t* o) const { return m_text == (o ? o : L""); }
    bool operator!=(const wchar_t* o) const { return !(*this == o); }

private:
    std::wstring m_text;
};

Z7String operator+(const Z7String& left, const Z7String& right);

class Z7ConstString : public Z7Object {
public:
    Z7ConstString(const wchar_t* units, uint32_t count) : m_units(units), m_length(count) {}
    Z7ConstString(const wchar_t* text);
    ~Z7ConstString() override;

    const wchar_t* data() const { return m_units; }
    uint32_t length() const { return m_length; }

    Z7Object* clone() const override;  // a Z7String copy
    void writeToArchive(Z7Archive& archive) const override;
    void writeToStream(Z7Stream& stream) const override;
    Z7String toString() const override;

private:
    const wchar_t* m_units;
    uint32_t m_length;
};

// Value of an environment variable of the process; empty when the name is null or empty, the
// variable is not set, or reading it fails.
Z7String environmentValue(const wchar_t* name);
// Sets a variable for this process and its children. False for a null or empty name or value,
// or (overwrite false) when the variable already has a value.
bool setEnvironmentValue(const wchar_t* name, const wchar_t* value, bool overwrite);

} // namespace Quelt
