#pragma once
#include <windows.h>
#include <cstdarg>
#include <cstdint>
#include <locale>
#include <string>
#include <vector>

#include "utility/gr1/singleton.h"
#include "utility/gr1/z7_bridge.h"

namespace Quelt {
namespace gr1 {

// The utility library's UTF-16 string object. Formatting goes through the run-time library's
// wide printf family (Microsoft meanings: %s wide, %S narrow), not through the framework's engine.
class tstring_ : public Z7Object {
public:
    tstring_() = default;
    tstring_(const wchar_t* text);
    tstring_(std::wstring&& text) : text_(std::move(text)) {}
    tstring_(const std::wstring& text) : text_(text) {}
    tstring_(const wchar_t* first, const wchar_t* last) : text_(first, last) {}
    tstring_(const wchar_t* text, size_t count) : text_(text, count) {}
    tstring_(const tstring_& other) : Z7Object(), text_(other.text_) {}
    tstring_(tstring_&& other) noexcept : Z7Object(), text_(std::move(other.text_)), hint_(other.hint_) {}
    ~tstring_() override;

    tstring_& operator=(const tstring_& other) { return assign(other); }
    tstring_& operator=(tstring_&& other) noexcept;
    tstring_& operator=(const wchar_t* text);

    tstring_& assign(const tstring_& other);
    tstring_& assign_narrow(const char* text, const std::locale& loc);
    tstring_& append(const wchar_t* text);
    tstring_& append(const tstring_& other);
    tstring_& resize(size_t n);
    tstring_& reverse();
    tstring_& replace(const tstring_& what, const tstring_& with, bool all);
    tstring_& trim_right();
    tstring_& trim_left();
    tstring_& trim();

    tstring_& vformat(const wchar_t* format, va_list args);
    tstring_& format(const wchar_t* format, ...);
    tstring_& append_format(const wchar_t* format, ...);

    void split(const wchar_t* separators, std::vector<tstring_>& out) const;
    tstring_ left(ptrdiff_t n) const;

    int32_t format_hint() const { return hint_; }
    void set_format_hint(int32_t hint) { hint_ = hint; }

    const wchar_t* c_str() const { return text_.c_str(); }
    size_t length() const { return text_.length(); }
    bool empty() const { return text_.empty(); }
    const std::wstring& str() const { return text_; }
    std::wstring& str() { return text_; }
    wchar_t operator[](size_t i) const { return text_[i]; }

    bool operator==(const tstring_& o) const { return text_ == o.text_; }
    bool operator!=(const tstring_& o) const { return text_ != o.text_; }
    bool operator<(const tstring_& o) const { return text_ < o.text_; }
    bool operator==(const wchar_t* o) const { return o ? text_ == o : text_.empty(); }
    bool operator!=(const wchar_t* o) const { return !(*this == o); }

    // Object protocol.
    Z7Object* clone() const override;
    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;
    uint32_t hash() const override;
    Z7String toString() const override;

    // The hash over a run of UTF-16 units (the hash-combine rule applied unit by unit).
    static uint32_t hash_units(const wchar_t* units, size_t count);

private:
    void assign_utf8(const char* bytes, size_t count);

    std::wstring text_;
    int32_t hint_ = -1;
};

// The shell's text-to-integer conversion (STIF_DEFAULT 0, STIF_SUPPORT_HEX 1).
bool string_to_int(const wchar_t* text, int flags, int32_t& out);

// Conversions through a locale's wide/narrow conversion facet; errors give empty strings.
std::wstring to_wide(const char* text, size_t length, const std::locale& loc);
std::string to_narrow(const wchar_t* text, size_t length, const std::locale& loc);
inline std::wstring to_wide(const std::string& s, const std::locale& loc) { return to_wide(s.data(), s.size(), loc); }
inline std::string to_narrow(const std::wstring& s, const std::locale& loc) { return to_narrow(s.data(), s.size(), loc); }

// A narrow C text converted into a framework string; the process ends when the copy runs out
// of memory (the callers have no way to report it).
Z7String narrow_to_z7string(const char* text, const std::locale& loc);

// The classic locale whose wide/narrow conversion is UTF-8; every serialised narrow form of
// tstring_ goes through it. Named "*".
const std::locale& utf8_locale();

// The system's locale information text of a type, for a locale name (null = user default).
tstring_ locale_info(LCTYPE type, const wchar_t* locale_name);
// True unless the user's measurement system is the U.S. one.
bool uses_metric();

// The text of a locale with the number punctuation of "plain" numbers: "." and no grouping.
std::locale make_plain_number_locale(const std::locale& base);

namespace imp {

class environ_lib : public singleton_base {
public:
    class numpunct_for_plain_a : public std::numpunct<char> {
    public:
        explicit numpunct_for_plain_a(size_t refs = 0) : std::numpunct<char>(refs) {}
    protected:
        char do_decimal_point() const override { return '.'; }
        char do_thousands_sep() const override { return '\0'; }
        std::string do_grouping() const override { return std::string(); }
        std::string do_falsename() const override { return "false"; }
        std::string do_truename() const override { return "true"; }
    };
    class numpunct_for_plain_w : public std::numpunct<wchar_t> {
    public:
        explicit numpunct_for_plain_w(size_t refs = 0) : std::numpunct<wchar_t>(refs) {}
    protected:
        wchar_t do_decimal_point() const override { return L'.'; }
        wchar_t do_thousands_sep() const override { return L'\0'; }
        std::string do_grouping() const override { return std::string(); }
        std::wstring do_falsename() const override { return L"false"; }
        std::wstring do_truename() const override { return L"true"; }
    };

    static environ_lib& create_instance();
    static environ_lib& instance() { return singleton_wrapper<environ_lib>::instance(); }
    // A process-wide copy of the process locale.
    static const std::locale& process_locale();

    const std::locale& locale() const { return locale_; }
    _locale_t c_locale() const { return c_locale_; }
    wchar_t decimal_point_w() const { return decimal_w_; }
    wchar_t thousands_sep_w() const { return thousands_w_; }
    char decimal_point_a() const { return decimal_a_; }
    char thousands_sep_a() const { return thousands_a_; }
    bool metric() const { return metric_; }

    ~environ_lib();

private:
    environ_lib();

    std::locale locale_;
    _locale_t c_locale_ = nullptr;
    wchar_t decimal_w_ = L'.';
    wchar_t thousands_w_ = 0;
    char decimal_a_ = '.';
    char thousands_a_ = 0;
    bool metric_ = true;
};

} // namespace imp
} // namespace gr1
} // namespace Quelt
