// SVG parser, first half: the XML scan, element dispatch, the style stack, presentation
// attributes and the value syntax of colours, numbers and lengths.

#include "toolkit/images/svg_parser_state.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Packs the channels with red in the lowest byte and blue in the third, leaving the top byte zero;
// SVG_RGB(255, 128, 0) is 0x000080FF.
#define SVG_RGB(r, g, b) (static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16))

// Fallback returned by each colour reader here when the text cannot be read, so a bad colour
// paints mid grey instead of failing the element.
const uint32_t kGrey = SVG_RGB(128, 128, 128);

// Entry of the keyword table; SvgParseColor compares the name exactly and case-sensitively and
// takes the first match.
struct NamedColor
{
    const char* name;
    uint32_t color;
};

// The colour keywords of SVG 1.1, the ten common ones first, then the rest alphabetically.
const NamedColor kNamedColors[] = {
    {"red", SVG_RGB(255, 0, 0)},
    {"green", SVG_RGB(0, 128, 0)},
    {"blue", SVG_RGB(0, 0, 255)},
    {"yellow", SVG_RGB(255, 255, 0)},
    {"cyan", SVG_RGB(0, 255, 255)},
    {"magenta", SVG_RGB(255, 0, 255)},
    {"black", SVG_RGB(0, 0, 0)},
    {"grey", SVG_RGB(128, 128, 128)},
    {"gray", SVG_RGB(128, 128, 128)},
    {"white", SVG_RGB(255, 255, 255)},
    {"aliceblue", SVG_RGB(240, 248, 255)},
    {"antiquewhite", SVG_RGB(250, 235, 215)},
    {"aqua", SVG_RGB(0, 255, 255)},
    {"aquamarine", SVG_RGB(127, 255, 212)},
    {"azure", SVG_RGB(240, 255, 255)},
    {"beige", SVG_RGB(245, 245, 220)},
    {"bisque", SVG_RGB(255, 228, 196)},
    {"blanchedalmond", SVG_RGB(255, 235, 205)},
    {"blueviolet", SVG_RGB(138, 43, 226)},
    {"brown", SVG_RGB(165, 42, 42)},
    {"burlywood", SVG_RGB(222, 184, 135)},
    {"cadetblue", SVG_RGB(95, 158, 160)},
    {"chartreuse", SVG_RGB(127, 255, 0)},
    {"chocolate", SVG_RGB(210, 105, 30)},
    {"coral", SVG_RGB(255, 127, 80)},
    {"cornflowerblue", SVG_RGB(100, 149, 237)},
    {"cornsilk", SVG_RGB(255, 248, 220)},
    {"crimson", SVG_RGB(220, 20, 60)},
    {"darkblue", SVG_RGB(0, 0, 139)},
    {"darkcyan", SVG_RGB(0, 139, 139)},
    {"darkgoldenrod", SVG_RGB(184, 134, 11)},
    {"darkgray", SVG_RGB(169, 169, 169)},
    {"darkgreen", SVG_RGB(0, 100, 0)},
    {"darkgrey", SVG_RGB(169, 169, 169)},
    {"darkkhaki", SVG_RGB(189, 183, 107)},
    {"darkmagenta", SVG_RGB(139, 0, 139)},
    {"darkolivegreen", SVG_RGB(85, 107, 47)},
    {"darkorange", SVG_RGB(255, 140, 0)},
    {"darkorchid", SVG_RGB(153, 50, 204)},
    {"darkred", SVG_RGB(139, 0, 0)},
    {"darksalmon", SVG_RGB(233, 150, 122)},
    {"darkseagreen", SVG_RGB(143, 188, 143)},
    {"darkslateblue", SVG_RGB(72, 61, 139)},
    {"darkslategray", SVG_RGB(47, 79, 79)},
    {"darkslategrey", SVG_RGB(47, 79, 79)},
    {"darkturquoise", SVG_RGB(0, 206, 209)},
    {"darkviolet", SVG_RGB(148, 0, 211)},
    {"deeppink", SVG_RGB(255, 20, 147)},
    {"deepskyblue", SVG_RGB(0, 191, 255)},
    {"dimgray", SVG_RGB(105, 105, 105)},
    {"dimgrey", SVG_RGB(105, 105, 105)},
    {"dodgerblue", SVG_RGB(30, 144, 255)},
    {"firebrick", SVG_RGB(178, 34, 34)},
    {"floralwhite", SVG_RGB(255, 250, 240)},
    {"forestgreen", SVG_RGB(34, 139, 34)},
    {"fuchsia", SVG_RGB(255, 0, 255)},
    {"gainsboro", SVG_RGB(220, 220, 220)},
    {"ghostwhite", SVG_RGB(248, 248, 255)},
    {"gold", SVG_RGB(255, 215, 0)},
    {"goldenrod", SVG_RGB(218, 165, 32)},
    {"greenyellow", SVG_RGB(173, 255, 47)},
    {"honeydew", SVG_RGB(240, 255, 240)},
    {"hotpink", SVG_RGB(255, 105, 180)},
    {"indianred", SVG_RGB(205, 92, 92)},
    {"indigo", SVG_RGB(75, 0, 130)},
    {"ivory", SVG_RGB(255, 255, 240)},
    {"khaki", SVG_RGB(240, 230, 140)},
    {"lavender", SVG_RGB(230, 230, 250)},
    {"lavenderblush", SVG_RGB(255, 240, 245)},
    {"lawngreen", SVG_RGB(124, 252, 0)},
    {"lemonchiffon", SVG_RGB(255, 250, 205)},
    {"lightblue", SVG_RGB(173, 216, 230)},
    {"lightcoral", SVG_RGB(240, 128, 128)},
    {"lightcyan", SVG_RGB(224, 255, 255)},
    {"lightgoldenrodyellow", SVG_RGB(250, 250, 210)},
    {"lightgray", SVG_RGB(211, 211, 211)},
    {"lightgreen", SVG_RGB(144, 238, 144)},
    {"lightgrey", SVG_RGB(211, 211, 211)},
    {"lightpink", SVG_RGB(255, 182, 193)},
    {"lightsalmon", SVG_RGB(255, 160, 122)},
    {"lightseagreen", SVG_RGB(32, 178, 170)},
    {"lightskyblue", SVG_RGB(135, 206, 250)},
    {"lightslategray", SVG_RGB(119, 136, 153)},
    {"lightslategrey", SVG_RGB(119, 136, 153)},
    {"lightsteelblue", SVG_RGB(176, 196, 222)},
    {"lightyellow", SVG_RGB(255, 255, 224)},
    {"lime", SVG_RGB(0, 255, 0)},
    {"limegreen", SVG_RGB(50, 205, 50)},
    {"linen", SVG_RGB(250, 240, 230)},
    {"maroon", SVG_RGB(128, 0, 0)},
    {"mediumaquamarine", SVG_RGB(102, 205, 170)},
    {"mediumblue", SVG_RGB(0, 0, 205)},
    {"mediumorchid", SVG_RGB(186, 85, 211)},
    {"mediumpurple", SVG_RGB(147, 112, 219)},
    {"mediumseagreen", SVG_RGB(60, 179, 113)},
    {"mediumslateblue", SVG_RGB(123, 104, 238)},
    {"mediumspringgreen", SVG_RGB(0, 250, 154)},
    {"mediumturquoise", SVG_RGB(72, 209, 204)},
    {"mediumvioletred", SVG_RGB(199, 21, 133)},
    {"midnightblue", SVG_RGB(25, 25, 112)},
    {"mintcream", SVG_RGB(245, 255, 250)},
    {"mistyrose", SVG_RGB(255, 228, 225)},
    {"moccasin", SVG_RGB(255, 228, 181)},
    {"navajowhite", SVG_RGB(255, 222, 173)},
    {"navy", SVG_RGB(0, 0, 128)},
    {"oldlace", SVG_RGB(253, 245, 230)},
    {"olive", SVG_RGB(128, 128, 0)},
    {"olivedrab", SVG_RGB(107, 142, 35)},
    {"orange", SVG_RGB(255, 165, 0)},
    {"orangered", SVG_RGB(255, 69, 0)},
    {"orchid", SVG_RGB(218, 112, 214)},
    {"palegoldenrod", SVG_RGB(238, 232, 170)},
    {"palegreen", SVG_RGB(152, 251, 152)},
    {"paleturquoise", SVG_RGB(175, 238, 238)},
    {"palevioletred", SVG_RGB(219, 112, 147)},
    {"papayawhip", SVG_RGB(255, 239, 213)},
    {"peachpuff", SVG_RGB(255, 218, 185)},
    {"peru", SVG_RGB(205, 133, 63)},
    {"pink", SVG_RGB(255, 192, 203)},
    {"plum", SVG_RGB(221, 160, 221)},
    {"powderblue", SVG_RGB(176, 224, 230)},
    {"purple", SVG_RGB(128, 0, 128)},
    {"rosybrown", SVG_RGB(188, 143, 143)},
    {"royalblue", SVG_RGB(65, 105, 225)},
    {"saddlebrown", SVG_RGB(139, 69, 19)},
    {"salmon", SVG_RGB(250, 128, 114)},
    {"sandybrown", SVG_RGB(244, 164, 96)},
    {"seagreen", SVG_RGB(46, 139, 87)},
    {"seashell", SVG_RGB(255, 245, 238)},
    {"sienna", SVG_RGB(160, 82, 45)},
    {"silver", SVG_RGB(192, 192, 192)},
    {"skyblue", SVG_RGB(135, 206, 235)},
    {"slateblue", SVG_RGB(106, 90, 205)},
    {"slategray", SVG_RGB(112, 128, 144)},
    {"slategrey", SVG_RGB(112, 128, 144)},
    {"snow", SVG_RGB(255, 250, 250)},
    {"springgreen", SVG_RGB(0, 255, 127)},
    {"steelblue", SVG_RGB(70, 130, 180)},
    {"tan", SVG_RGB(210, 180, 140)},
    {"teal", SVG_RGB(0, 128, 128)},
    {"thistle", SVG_RGB(216, 191, 216)},
    {"tomato", SVG_RGB(255, 99, 71)},
    {"turquoise", SVG_RGB(64, 224, 208)},
    {"violet", SVG_RGB(238, 130, 238)},
    {"wheat", SVG_RGB(245, 222, 179)},
    {"whitesmoke", SVG_RGB(245, 245, 245)},
    {"yellowgreen", SVG_RGB(154, 205, 50)},
};
// Adding or dropping an entry breaks the build, which keeps the table in step with the keyword
// count.
static_assert(sizeof(kNamedColors) / sizeof(kNamedColors[0]) == 147, "SVG 1.1 has 147 colour keywords");

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only called after IsHexDigit has accepted c; any other character gives a meaningless value.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// One "%Nx" conversion of formatted input: white space skipped, an optional sign and at most
// `width` characters in all. Returns false when no digit was read.
bool ScanHex(const char*& s, int width, int* value)
{
    while (SvgIsWhiteSpace(*s))
        ++s;
    int used = 0;
    bool negative = false;
    // The sign is taken only when width leaves room for a digit, and it uses up one character of
    // width, so "-f" reads -15 with width 2 but fails with width 1.
    if ((*s == '+' || *s == '-') && width > 1)
    {
        negative = *s == '-';
        ++s;
        ++used;
    }
    int v = 0, digits = 0;
    while (used < width && IsHexDigit(*s))
    {
        v = v * 16 + HexValue(*s);
        ++s;
        ++used;
        ++digits;
    }
    // On failure *value is left untouched, though s has already moved past white space and any
    // sign.
    if (digits == 0)
        return false;
    *value = negative ? -v : v;
    return true;
}

// One "%u" conversion: white space, an optional sign, digits. Values saturate instead of
// wrapping; a negative value reads as a huge unsigned one, as the conversion defines.
bool ScanUnsigned(const char*& s, uint32_t* value)
{
    while (SvgIsWhiteSpace(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
    {
        negative = *s == '-';
        ++s;
    }
    if (!IsDigit(*s))
        return false;
    uint64_t v = 0;
    while (IsDigit(*s))
    {
        // Digits stop accumulating once v reaches 2^32, so v stays below about 4.3e10 and cannot
        // wrap; later digits are still consumed.
        if (v < 0x100000000ull)
            v = v * 10 + static_cast<uint64_t>(*s - '0');
        ++s;
    }
    // After this clamp, any nonzero negative becomes 0xFFFFFFFF, which SvgParseColorRgb then holds
    // to 255, while "-0" stays 0.
    if (v > 0xFFFFFFFFull)
        v = 0xFFFFFFFFull;
    *value = negative && v ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    return true;
}

// text points at the '#'; characters after the third channel are ignored.
uint32_t SvgParseColorHex(const char* text)
{
    const char* s = text + 1;
    int r = 0, g = 0, b = 0;
    // The six-digit form is tried first: "#ff8000" gives 255, 128, 0. Masking keeps a signed
    // channel, such as one read from "-1", inside its byte.
    if (ScanHex(s, 2, &r) && ScanHex(s, 2, &g) && ScanHex(s, 2, &b))
        return SVG_RGB(r & 0xFF, g & 0xFF, b & 0xFF);
    s = text + 1;
    // The short form rereads from the start, each digit times 17: "#ff8" first reads ff and 8 and
    // then fails on the third channel, so it becomes f, f, 8, giving 255, 255, 136.
    if (ScanHex(s, 1, &r) && ScanHex(s, 1, &g) && ScanHex(s, 1, &b))
        return SVG_RGB((r * 17) & 0xFF, (g * 17) & 0xFF, (b * 17) & 0xFF);
    return kGrey;
}

// text starts with "rgb("; channels are read either as integers or as percentages, and anything
// else gives kGrey.
uint32_t SvgParseColorRgb(const char* text)
{
    const char* s = text + 4;
    uint32_t c[3] = {0, 0, 0};
    // Integers need their comma right after each number, since white space is skipped only before
    // a number; each is held to 255, and nothing after the third, the closing parenthesis
    // included, is checked.
    if (ScanUnsigned(s, &c[0]) && *s++ == ',' && ScanUnsigned(s, &c[1]) && *s++ == ',' && ScanUnsigned(s, &c[2]))
    {
        for (uint32_t& v : c)
            v = v > 255 ? 255 : v;
        return SVG_RGB(c[0], c[1], c[2]);
    }
    // Percentages.
    float percent[3];
    s = text + 4;
    int read = 0;
    // Each pass reads one number followed by '%' and then ',' (')' after the third), with white
    // space allowed around them; any mismatch stops the loop early.
    for (; read < 3; ++read)
    {
        while (SvgIsWhiteSpace(*s))
            ++s;
        if (*s == '+')
            ++s;
        if (!*s)
            break;
        percent[read] = SvgParseFloat(s);
        // SvgParseFloat gives no end pointer, so the number is skipped again by the same rule:
        // digits, then a '.' only when digits follow it.
        while (IsDigit(*s))
            ++s;
        if (*s == '.')
        {
            ++s;
            if (!IsDigit(*s))
                break;
            while (IsDigit(*s))
                ++s;
        }
        if (*s != '%')
            break;
        ++s;
        while (SvgIsWhiteSpace(*s))
            ++s;
        if (*s != (read < 2 ? ',' : ')'))
            break;
        ++s;
    }
    // A break leaves read below 3, so a malformed percentage list falls back to grey.
    if (read != 3)
        return kGrey;
    uint32_t channel[3];
    for (int i = 0; i < 3; ++i)
    {
        // 2.55 maps 100% to 255; 50% gives about 127.5, which truncates to 127, non-positive
        // values give 0 and anything from 255 up gives 255.
        const float v = percent[i] * 2.55f;
        channel[i] = !(v > 0.0f) ? 0u : v >= 255.0f ? 255u : static_cast<uint32_t>(v);
    }
    return SVG_RGB(channel[0], channel[1], channel[2]);
}

// A text with no number parses as 0 and so makes the element fully transparent; the result is held
// to [0, 1].
float SvgParseOpacity(const char* text)
{
    const float v = SvgParseFloat(text);
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Copies at most capacity - 1 characters and always terminates, so capacity must be at least 1.
void CopyLimited(char* out, const char* in, size_t capacity)
{
    size_t n = 0;
    while (n + 1 < capacity && in[n])
    {
        out[n] = in[n];
        ++n;
    }
    out[n] = 0;
}

// text starts with "url("; an optional '#' is dropped and the id runs to ')' or 63 characters, so
// id needs 64 bytes: "url(#grad1)" gives "grad1".
void SvgParseUrl(char* id, const char* text)
{
    const char* s = text + 4;
    if (*s == '#')
        ++s;
    int n = 0;
    while (n < 63 && *s && *s != ')')
        id[n++] = *s++;
    id[n] = 0;
}

// A value starting with 'n' counts as none. Items split at white space and commas are read as
// lengths, percentages being shares of SvgActualLength, and made non-negative: "5, 3 2" fills 5,
// 3, 2 and returns 3. dashes needs room for 8.
int SvgParseDashArray(SvgParser* p, const char* text, float* dashes)
{
    if (*text == 'n')
        return 0;
    int count = 0;
    float sum = 0.0f;
    const char* s = text;
    while (*s)
    {
        while (*s && (SvgIsWhiteSpace(*s) || *s == ','))
            ++s;
        if (!*s)
            break;
        char item[64];
        int n = 0;
        // An item longer than 63 characters is cut in the buffer but consumed whole, so the next
        // item still starts in the right place.
        while (*s && !SvgIsWhiteSpace(*s) && *s != ',')
        {
            if (n < 63)
                item[n++] = *s;
            ++s;
        }
        item[n] = 0;
        // Items past the eighth are read and dropped.
        if (count < 8)
        {
            dashes[count] = std::fabs(SvgParseCoordinate(p, item, 0.0f, SvgActualLength(p)));
            sum += dashes[count];
            ++count;
        }
    }
    // A pattern summing to about zero, such as "0 0", counts as no dashes, leaving the stroke
    // solid.
    if (!(sum > 1e-6f))
        count = 0;
    return count;
}

// Splits the text at ';' into name:value declarations, trims white space round both and hands each
// to SvgParseAttribute, so "fill: red ; stroke:blue" acts as fill="red" and stroke="blue".
void SvgParseStyle(SvgParser* p, const char* text)
{
    const char* s = text;
    while (*s)
    {
        while (SvgIsWhiteSpace(*s))
            ++s;
        const char* start = s;
        while (*s && *s != ';')
            ++s;
        const char* end = s;
        if (*s)
            ++s;
        while (end > start && (end[-1] == ';' || SvgIsWhiteSpace(end[-1])))
            --end;
        // Only an empty last segment ends the loop; an empty one in the middle, as in "a:1;;b:2",
        // goes through as an empty name that SvgParseAttribute ignores.
        if (end == start && !*s)
            break;
        // name : value
        const char* colon = start;
        // A declaration without ':' leaves colon at end, so its whole text becomes the name and
        // the value is empty.
        while (colon < end && *colon != ':')
            ++colon;
        const char* nameEnd = colon;
        while (nameEnd > start && (SvgIsWhiteSpace(nameEnd[-1]) || nameEnd[-1] == ':'))
            --nameEnd;
        const char* value = colon;
        while (value < end && (*value == ':' || SvgIsWhiteSpace(*value)))
            ++value;
        // Name and value are each cut to 511 characters so they fit these buffers with their
        // terminators.
        char name[512], val[512];
        size_t nameLength = std::min<size_t>(static_cast<size_t>(nameEnd - start), 511);
        memcpy(name, start, nameLength);
        name[nameLength] = 0;
        size_t valueLength = std::min<size_t>(static_cast<size_t>(end - value), 511);
        memcpy(val, value, valueLength);
        val[valueLength] = 0;
        SvgParseAttribute(p, name, val);
    }
}

// The new top starts as a copy of its parent, which is how children inherit fill, stroke,
// transform and the rest. At full depth nothing is pushed and the element's attributes change the
// top state shared with its parent.
void SvgPushStyleState(SvgParser* p)
{
    if (p->styleIndex < SVG_STYLE_STACK_DEPTH - 1)
    {
        ++p->styleIndex;
        p->styles[p->styleIndex] = p->styles[p->styleIndex - 1];
    }
}

// Index 0 is never popped, so the root defaults stay under every element.
void SvgPopStyleState(SvgParser* p)
{
    if (p->styleIndex > 0)
        --p->styleIndex;
}

// Inside defs only gradients and stops are read; shapes and groups there are skipped without
// touching the style stack. Outside, each shape pushes a state, reads its attributes into it and
// pops it, so they never reach its siblings, while a group stays pushed until its end tag. Unknown
// elements are ignored, though their children are still handled as separate tags.
void SvgStartElement(SvgParser* p, const char* name, const char** attributes)
{
    if (p->inDefs)
    {
        if (strcmp(name, "linearGradient") == 0)
            SvgParseGradient(p, attributes, SVG_PAINT_LINEAR);
        else if (strcmp(name, "radialGradient") == 0)
            SvgParseGradient(p, attributes, SVG_PAINT_RADIAL);
        else if (strcmp(name, "stop") == 0)
            SvgParseGradientStop(p, attributes);
        return;
    }
    if (strcmp(name, "g") == 0)
    {
        SvgPushStyleState(p);
        SvgParseAttributeList(p, attributes);
    }
    else if (strcmp(name, "path") == 0)
    {
        SvgPushStyleState(p);
        SvgParsePath(p, attributes);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "rect") == 0)
    {
        SvgPushStyleState(p);
        SvgParseRect(p, attributes);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "circle") == 0)
    {
        SvgPushStyleState(p);
        SvgParseCircle(p, attributes);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "ellipse") == 0)
    {
        SvgPushStyleState(p);
        SvgParseEllipse(p, attributes);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "line") == 0)
    {
        SvgPushStyleState(p);
        SvgParseLine(p, attributes);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "polyline") == 0)
    {
        SvgPushStyleState(p);
        SvgParsePoly(p, attributes, 0);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "polygon") == 0)
    {
        SvgPushStyleState(p);
        SvgParsePoly(p, attributes, 1);
        SvgPopStyleState(p);
    }
    else if (strcmp(name, "linearGradient") == 0)
        SvgParseGradient(p, attributes, SVG_PAINT_LINEAR);
    else if (strcmp(name, "radialGradient") == 0)
        SvgParseGradient(p, attributes, SVG_PAINT_RADIAL);
    else if (strcmp(name, "stop") == 0)
        SvgParseGradientStop(p, attributes);
    else if (strcmp(name, "defs") == 0)
        p->inDefs = 1;
    else if (strcmp(name, "svg") == 0)
        SvgParseSvgElement(p, attributes);
}

void SvgEndElement(SvgParser* p, const char* name)
{
    // A group end inside defs is skipped because its start was skipped there too, which keeps
    // group pushes and pops paired.
    if (strcmp(name, "defs") == 0)
        p->inDefs = 0;
    else if (strcmp(name, "g") == 0 && !p->inDefs)
        SvgPopStyleState(p);
}

// s is the inside of one tag, cut out by SvgReadXml; names and values are terminated in place, so
// the attribute pointers point into the document text. Tags starting with '?' or '!', such as
// declarations and comments, are ignored.
void SvgParseXmlElement(SvgParser* p, char* s)
{
    while (SvgIsWhiteSpace(*s))
        ++s;
    bool endTag = false;
    if (*s == '/')
    {
        endTag = true;
        ++s;
    }
    if (!*s || *s == '?' || *s == '!')
        return;
    char* name = s;
    // The element name ends only at white space.
    while (*s && !SvgIsWhiteSpace(*s))
        ++s;
    if (*s)
        *s++ = 0;

    // Each pass adds a name and a value, so slots can reach SVG_MAX_ATTRIBUTE_SLOTS + 1 before the
    // loop stops; the two terminators after it then reach index SVG_MAX_ATTRIBUTE_SLOTS + 2, hence
    // the + 3.
    const char* attributes[SVG_MAX_ATTRIBUTE_SLOTS + 3];
    int slots = 0;
    bool selfClosing = false;
    // End tags are not scanned for attributes.
    while (!endTag && slots < SVG_MAX_ATTRIBUTE_SLOTS)
    {
        while (SvgIsWhiteSpace(*s))
            ++s;
        if (!*s)
            break;
        // A '/' where an attribute name would begin marks a self-closing tag; anything after it is
        // ignored.
        if (*s == '/')
        {
            selfClosing = true;
            break;
        }
        char* attrName = s;
        while (*s && !SvgIsWhiteSpace(*s) && *s != '=')
            ++s;
        if (*s)
            *s++ = 0;
        // Everything between the name and the opening quote, normally '=', is skipped; the value
        // runs to the next quote of the same kind, so the other kind may appear inside it.
        while (*s && *s != '"' && *s != '\'')
            ++s;
        if (!*s)
            break;
        const char quote = *s++;
        char* value = s;
        while (*s && *s != quote)
            ++s;
        if (*s)
            *s++ = 0;
        attributes[slots++] = attrName;
        attributes[slots++] = value;
    }
    // The list is read in name/value pairs until a null name, as SvgParseAttributeList does.
    attributes[slots] = nullptr;
    attributes[slots + 1] = nullptr;

    if (endTag)
        SvgEndElement(p, name);
    else
    {
        SvgStartElement(p, name, attributes);
        // A self-closing element gets its end at once, so <g/> pushes and pops a style state just
        // like <g></g>.
        if (selfClosing)
            SvgEndElement(p, name);
    }
}

// Cuts the writable, NUL-terminated text at each '<' and the following '>', zeroing both, and
// passes each tag's inside to SvgParseXmlElement in document order. Text between tags is never
// looked at, and a last tag without '>' is dropped.
void SvgReadXml(SvgParser* p, char* text)
{
    char* s = text;
    char* mark = s;
    bool inTag = false;
    while (*s)
    {
        // A '<' inside a tag and a '>' outside one are plain characters.
        if (*s == '<' && !inTag)
        {
            *s++ = 0;
            mark = s;
            inTag = true;
        }
        else if (*s == '>' && inTag)
        {
            *s++ = 0;
            SvgParseXmlElement(p, mark);
            mark = s;
            inTag = false;
        }
        else
            ++s;
    }
}

// Defaults of the outermost state: an identity transform, full opacities, stroke width 1, miter
// limit 4, fill kind 1 (colour) and no stroke. The memset leaves the fill colour 0, which is
// black, and the font size 0, so em and ex lengths measure 0 until a font-size is given.
void SvgInitRootStyle(SvgStyleState* st)
{
    memset(st, 0, sizeof(*st));
    st->transform[0] = 1.0f;
    st->transform[3] = 1.0f;
    st->opacity = 1.0f;
    st->fillOpacity = 1.0f;
    st->strokeOpacity = 1.0f;
    st->strokeWidth = 1.0f;
    st->miterLimit = 4.0f;
    st->stopOpacity = 1.0f;
    st->fillKind = 1;
    st->strokeKind = 0;
    st->visible = 1;
}
} // namespace

// The six characters isspace accepts in the C locale, without depending on the current locale.
bool SvgIsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the number at s (sign, digits, fraction, exponent) into buffer, at most 63 characters and
// a terminator, so buffer needs 64 bytes. The returned pointer is past the whole number, where its
// units begin, even when the copy was cut.
const char* SvgParseNumberToken(const char* s, char* buffer)
{
    int n = 0;
    auto put = [&](char c) {
        if (n < 63)
            buffer[n++] = c;
    };
    if (*s == '+' || *s == '-')
        put(*s++);
    while (IsDigit(*s))
        put(*s++);
    if (*s == '.')
    {
        put(*s++);
        while (IsDigit(*s))
            put(*s++);
    }
    // An exponent, unless the letters are the units em or ex.
    if ((*s == 'e' || *s == 'E') && s[1] != 'm' && s[1] != 'x')
    {
        // "2em" thus yields "2" and leaves "em" for SvgParseUnits, while "2e3" is read whole.
        put(*s++);
        if (*s == '+' || *s == '-')
            put(*s++);
        while (IsDigit(*s))
            put(*s++);
    }
    buffer[n] = 0;
    return s;
}

float SvgParseFloat(const char* text)
{
    // Digits beyond the 18th go into the exponent only, and the exponent saturates, so a long
    // run of digits neither overflows the 64-bit accumulator nor the float.
    const char* s = text;
    bool negative = false;
    if (*s == '+' || *s == '-')
    {
        negative = *s == '-';
        ++s;
    }
    // Leading zeros leave mantissa zero and so are not counted as significant: "0.000123" keeps
    // all its digits, ending with mantissa 123 and exponent10 -6.
    int64_t mantissa = 0;
    int significant = 0;
    long exponent10 = 0;
    bool anyDigits = false;
    while (IsDigit(*s))
    {
        anyDigits = true;
        if (significant < 18)
        {
            mantissa = mantissa * 10 + (*s - '0');
            if (mantissa)
                ++significant;
        }
        else
            ++exponent10;
        ++s;
    }
    // A '.' is taken only when a digit follows, so "5." reads as 5.
    if (*s == '.' && IsDigit(s[1]))
    {
        ++s;
        while (IsDigit(*s))
        {
            anyDigits = true;
            // Fraction digits past the 18th significant one are dropped without touching the
            // exponent.
            if (significant < 18)
            {
                mantissa = mantissa * 10 + (*s - '0');
                if (mantissa)
                    ++significant;
                --exponent10;
            }
            ++s;
        }
    }
    if (!anyDigits)
        return 0.0f;
    // "1.5e2" ends with mantissa 15 and exponent10 -1 + 2 = 1, giving 150.
    if (*s == 'e' || *s == 'E')
    {
        ++s;
        bool negativeExponent = false;
        if (*s == '+' || *s == '-')
        {
            negativeExponent = *s == '-';
            ++s;
        }
        long e = 0;
        while (IsDigit(*s))
        {
            // Exponent digits stop accumulating once e reaches 100000; the clamp below makes
            // larger exponents equivalent anyway.
            if (e < 100000)
                e = e * 10 + (*s - '0');
            ++s;
        }
        exponent10 += negativeExponent ? -e : e;
    }
    // A zero mantissa returns 0 whatever the exponent, which also keeps 0 times an infinite power
    // of ten out of the product.
    if (mantissa == 0)
        return 0.0f;
    // With at most 18 significant digits, exponents beyond 400 either way already overflow to
    // infinity or underflow to 0 in double, so the clamp changes no result.
    if (exponent10 > 400)
        exponent10 = 400;
    if (exponent10 < -400)
        exponent10 = -400;
    double v = static_cast<double>(mantissa) * std::pow(10.0, static_cast<double>(exponent10));
    // Values too large for a float read as 0, not as infinity.
    if (!std::isfinite(v) || v > 3.4028234663852886e38)
        return 0.0f;
    return static_cast<float>(negative ? -v : v);
}

// Maps the unit after a number to the codes SvgConvertToPixels switches on: 1 px, 2 pt, 3 pc, 4
// mm, 5 cm, 6 in, 7 %, 8 em, 9 ex, 0 none or unknown. Only the first two characters are checked,
// case-sensitively, so "pxx" counts as px.
int SvgParseUnits(const char* s)
{
    if (s[0] == 'p' && s[1] == 'x')
        return 1;
    if (s[0] == 'p' && s[1] == 't')
        return 2;
    if (s[0] == 'p' && s[1] == 'c')
        return 3;
    if (s[0] == 'm' && s[1] == 'm')
        return 4;
    if (s[0] == 'c' && s[1] == 'm')
        return 5;
    if (s[0] == 'i' && s[1] == 'n')
        return 6;
    if (s[0] == '%')
        return 7;
    if (s[0] == 'e' && s[1] == 'm')
        return 8;
    if (s[0] == 'e' && s[1] == 'x')
        return 9;
    return 0;
}

// Only spaces, not tabs, are skipped before the colour; '#' goes to the hex reader, "rgb(" to the
// rgb reader, anything else must equal a keyword exactly, and unknown text gives kGrey.
uint32_t SvgParseColor(const char* text)
{
    const char* s = text;
    while (*s == ' ')
        ++s;
    const size_t length = strlen(s);
    if (length >= 1 && s[0] == '#')
        return SvgParseColorHex(s);
    if (length > 3 && strncmp(s, "rgb(", 4) == 0)
        return SvgParseColorRgb(s);
    for (const NamedColor& c : kNamedColors)
        if (strcmp(c.name, s) == 0)
            return c.color;
    return kGrey;
}

// Absolute units go through dpi: at 96 dpi 12pt is 12 / 72 * 96 = 16 pixels and 1in is 96. A
// percentage is origin plus that share of length, so 50% with origin 10 and length 200 gives 110.
// em uses the current font size and ex 0.52 of it; px and bare numbers pass through.
float SvgConvertToPixels(SvgParser* p, float value, int units, float origin, float length)
{
    const SvgStyleState* st = SvgCurrentStyle(p);
    switch (units)
    {
    case 2: return value / 72.0f * p->dpi;
    case 3: return value / 6.0f * p->dpi;
    case 4: return value / 25.4f * p->dpi;
    case 5: return value / 2.54f * p->dpi;
    case 6: return value * p->dpi;
    case 7: return origin + value / 100.0f * length;
    case 8: return value * st->fontSize;
    case 9: return value * st->fontSize * 0.52f;
    default: return value;
    }
}

// Reads a number with its unit; at 96 dpi "10mm" gives 10 / 25.4 * 96, about 37.8 pixels.
float SvgParseCoordinate(SvgParser* p, const char* text, float origin, float length)
{
    char buffer[64];
    const char* rest = SvgParseNumberToken(text, buffer);
    return SvgConvertToPixels(p, SvgParseFloat(buffer), SvgParseUnits(rest), origin, length);
}

// The view diagonal divided by the square root of 2, the reference for percentages of lengths
// without direction: a 300 by 400 view gives 500 / 1.414, about 353.6, and a square view gives its
// side.
float SvgActualLength(SvgParser* p)
{
    const float w = p->viewWidth, h = p->viewHeight;
    return std::sqrt(w * w + h * h) / 1.4142135f;
}

// Writes into the state on top of the style stack, so callers push a state first when the change
// must stay with one element. Returns 1 for a name handled here, 0 otherwise. Percentage stroke
// widths, dash offsets and font sizes are shares of SvgActualLength, so 10% in a 300 by 400 view
// is about 35.4, while offset uses length 1 so "50%" gives 0.5.
int SvgParseAttribute(SvgParser* p, const char* name, const char* value)
{
    SvgStyleState* st = SvgCurrentStyle(p);
    if (strcmp(name, "style") == 0)
        SvgParseStyle(p, value);
    else if (strcmp(name, "display") == 0)
    {
        // display="none" only clears visibility; no other value sets it back.
        if (strcmp(value, "none") == 0)
            st->visible = 0;
    }
    else if (strcmp(name, "fill") == 0)
    {
        // Fill kind 0 is none, 2 a gradient named by its id and 1 a plain colour; stroke uses the
        // same kinds.
        if (strcmp(value, "none") == 0)
            st->fillKind = 0;
        else if (strncmp(value, "url(", 4) == 0)
        {
            st->fillKind = 2;
            // SvgParseUrl writes up to 63 characters and a terminator into this buffer.
            SvgParseUrl(st->fillGradient, value);
        }
        else
        {
            st->fillKind = 1;
            // An unreadable colour still sets kind 1 and paints kGrey.
            st->fillColor = SvgParseColor(value);
        }
    }
    else if (strcmp(name, "opacity") == 0)
        st->opacity = SvgParseOpacity(value);
    else if (strcmp(name, "fill-opacity") == 0)
        st->fillOpacity = SvgParseOpacity(value);
    else if (strcmp(name, "stroke") == 0)
    {
        if (strcmp(value, "none") == 0)
            st->strokeKind = 0;
        else if (strncmp(value, "url(", 4) == 0)
        {
            st->strokeKind = 2;
            SvgParseUrl(st->strokeGradient, value);
        }
        else
        {
            st->strokeKind = 1;
            st->strokeColor = SvgParseColor(value);
        }
    }
    else if (strcmp(name, "stroke-width") == 0)
        st->strokeWidth = SvgParseCoordinate(p, value, 0.0f, SvgActualLength(p));
    else if (strcmp(name, "stroke-dasharray") == 0)
        st->dashCount = SvgParseDashArray(p, value, st->dashArray);
    else if (strcmp(name, "stroke-dashoffset") == 0)
        st->dashOffset = SvgParseCoordinate(p, value, 0.0f, SvgActualLength(p));
    else if (strcmp(name, "stroke-opacity") == 0)
        st->strokeOpacity = SvgParseOpacity(value);
    else if (strcmp(name, "stroke-linecap") == 0)
        st->lineCap = strcmp(value, "round") == 0 ? SVG_CAP_ROUND : strcmp(value, "square") == 0 ? SVG_CAP_SQUARE : SVG_CAP_BUTT;
    else if (strcmp(name, "stroke-linejoin") == 0)
        st->lineJoin = strcmp(value, "round") == 0 ? SVG_JOIN_ROUND : strcmp(value, "bevel") == 0 ? SVG_JOIN_BEVEL : SVG_JOIN_MITER;
    else if (strcmp(name, "stroke-miterlimit") == 0)
    {
        const float limit = SvgParseFloat(value);
        st->miterLimit = limit < 0.0f ? 0.0f : limit;
    }
    else if (strcmp(name, "fill-rule") == 0)
        st->fillRule = strcmp(value, "evenodd") == 0 ? SVG_FILL_EVENODD : SVG_FILL_NONZERO;
    else if (strcmp(name, "font-size") == 0)
        st->fontSize = SvgParseCoordinate(p, value, 0.0f, SvgActualLength(p));
    else if (strcmp(name, "transform") == 0)
    {
        // The parsed transform is composed into the current state's one, so a group's transform
        // carries into every state pushed inside it, since each starts as a copy.
        float t[6];
        SvgParseTransform(t, value);
        SvgPremultiplyTransform(st->transform, t);
    }
    else if (strcmp(name, "stop-color") == 0)
        st->stopColor = SvgParseColor(value);
    else if (strcmp(name, "stop-opacity") == 0)
        st->stopOpacity = SvgParseOpacity(value);
    else if (strcmp(name, "offset") == 0)
        st->stopOffset = SvgParseCoordinate(p, value, 0.0f, 1.0f);
    else if (strcmp(name, "id") == 0)
        CopyLimited(st->id, value, sizeof(st->id));
    else
        return 0;
    return 1;
}

void SvgParseAttributeList(SvgParser* p, const char** attributes)
{
    // Pairs are applied in order until a null name, so a later attribute overrides an earlier one:
    // fill="red" followed by style="fill:blue" gives blue.
    for (int i = 0; attributes[i]; i += 2)
    {
        if (strcmp(attributes[i], "style") == 0)
            SvgParseStyle(p, attributes[i + 1]);
        else
            SvgParseAttribute(p, attributes[i], attributes[i + 1]);
    }
}

// Parses writable, NUL-terminated SVG text in place into a document the caller owns and later
// passes to SvgDeleteDocument. Returns nullptr only when one of the two allocations fails; any
// text, even one without elements, yields a document. A null units reads as an empty string.
SvgDocument* SvgParseDocument(char* text, const char* units, float dpi)
{
    // calloc leaves the parser zeroed: stack index 0, outside defs and with empty path, gradient
    // and point lists.
    SvgParser* p = static_cast<SvgParser*>(calloc(1, sizeof(SvgParser)));
    if (!p)
        return nullptr;
    p->document = static_cast<SvgDocument*>(calloc(1, sizeof(SvgDocument)));
    if (!p->document)
    {
        free(p);
        return nullptr;
    }
    SvgInitRootStyle(&p->styles[0]);
    p->dpi = dpi;

    SvgReadXml(p, text);
    // Runs only once the whole text has been read, so every gradient definition in it has been
    // collected.
    SvgResolveGradients(p);
    SvgFitToViewBox(p, units ? units : "");

    SvgDocument* document = p->document;
    // Only the parser's working lists are freed; the document pointer was taken out first and
    // survives.
    SvgFreePathList(p->paths);
    SvgFreeGradientDefinitions(p->gradients);
    free(p->points);
    free(p);
    return document;
}

// Accepts null. Frees each shape with its path list, and a paint's gradient only when that paint
// is linear or radial.
void SvgDeleteDocument(SvgDocument* document)
{
    if (!document)
        return;
    SvgShape* shape = document->shapes;
    while (shape)
    {
        // next is read before the shape is freed.
        SvgShape* next = shape->next;
        SvgFreePathList(shape->paths);
        if (shape->fill.kind == SVG_PAINT_LINEAR || shape->fill.kind == SVG_PAINT_RADIAL)
            free(shape->fill.gradient);
        if (shape->stroke.kind == SVG_PAINT_LINEAR || shape->stroke.kind == SVG_PAINT_RADIAL)
            free(shape->stroke.gradient);
        free(shape);
        shape = next;
    }
    free(document);
}
