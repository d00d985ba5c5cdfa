// The style vocabulary and the parser: name tables, section keys, typed conversions, the
// fall-back order of property lookups and the bounded miss cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_resource_file.h"
#include "toolkit/skin/skin_schema.h"
#include "toolkit/skin/style_names.h"

namespace
{
size_t TableSize(const QTKSchemaNameEntry* table)
{
    size_t n = 0;
    while (table[n].name)
        ++n;
    return n;
}

// Parses one style text through a resource file in directory mode.
class ParsedStyle
{
public:
    explicit ParsedStyle(const std::string& text)
    {
        EnsureToolkitServices();
        m_folder.Write(L"Style.ini", text);
        m_file = new CQTKSkinManagerResourceFile(SkinManagerInstance());
        EXPECT_TRUE(m_file->Open(m_folder.path().c_str(), L"Style.ini"));
        m_schema = m_file->CreateSchema();
        m_schema->ReadProperties();
    }
    ~ParsedStyle()
    {
        m_schema->InternalRelease();
        m_file->InternalRelease();
    }
    CQTKSkinManagerSchema* operator->() const { return m_schema; }
    CQTKSkinManagerSchema* get() const { return m_schema; }

private:
    ScratchFolder m_folder;
    CQTKSkinManagerResourceFile* m_file;
    CQTKSkinManagerSchema* m_schema;
};

const int WINDOW = 6, BUTTON = 7, CAPTION = 1, PUSHBUTTON = 1, ACTIVE = 1, DISABLED = 4;
} // namespace

TEST(StyleNamesTest, TablesHaveTheirSizesAndSectionNamesResolve)
{
    EnsureToolkitServices();
    EXPECT_EQ(192u, TableSize(QTKSchemaTables::kProperties));
    EXPECT_EQ(216u, TableSize(QTKSchemaTables::kClassesAndParts));
    EXPECT_EQ(300u, TableSize(QTKSchemaTables::kStates));
    EXPECT_EQ(59u, TableSize(QTKSchemaTables::kEnumValues));

    struct Case
    {
        const wchar_t* section;
        UINT key;
    } cases[] = {
        {L"Window.Caption(Active)", (6u + 1 * 64 + 1 * 4096) << 14},
        {L" Window . Caption ( Active ) ", (6u + 1 * 64 + 1 * 4096) << 14},
        {L"Button.PushButton(Disabled)", (7u + 1 * 64 + 4 * 4096) << 14},
        {L"button.pushbutton", (7u + 1 * 64) << 14},
        {L"Globals", 1u << 14},
        {L"SysMetrics", 3u << 14},
        {L"ComboBox(Pressed)", (23u + 3 * 4096) << 14},
        {L"Button(Pressed)", 0},            // a class state the state table does not list
        {L"Toolbar(Pressed)", (9u + 3 * 4096) << 14},
        {L"Window.FrameLeft(Active)", 0},   // FRAMELEFT has no states
        {L"Tab.TabItemBothEdge(Normal)", 0}, // states are listed under TABITEMBOTHEDGES
        {L"Window:Caption", 0},
        {L"NoSuchClass", 0},
        {L"Window.NoSuchPart", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, SectionKey(c.section)) << std::wstring(c.section).c_str();
    EXPECT_EQ(6, GetClassId(L"WINDOW"));
    EXPECT_EQ(0, GetClassId(L"Unknown"));
}

TEST(StyleNamesTest, MissCacheStopsAtFiveHundredEntries)
{
    EnsureToolkitServices();
    CQTKSchemaNameCache* cache = SchemaNameCacheInstance();
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(-1, StyleNameLookup(QTKSchemaTables::kProperties, (L"Missing" + std::to_wstring(i)).c_str(), L"P_"));
    EXPECT_EQ(500u, cache->GetMissCount());
    // A hit is cached under its exact spelling: a second spelling is a second entry.
    size_t hits = cache->GetHitCount();
    EXPECT_EQ(30021, StyleNameLookup(QTKSchemaTables::kProperties, L"ImageFile1", L"P_"));
    EXPECT_EQ(30021, StyleNameLookup(QTKSchemaTables::kProperties, L"IMAGEFILE1", L"P_"));
    EXPECT_EQ(30021, StyleNameLookup(QTKSchemaTables::kProperties, L"IMAGEFILE1", L"P_"));
    EXPECT_EQ(hits + 2, cache->GetHitCount());
    EXPECT_EQ(500u, cache->GetMissCount());
}

TEST(StyleSchemaTest, WorkedExamplesOfTheParser)
{
    ParsedStyle style(
        "Transparent = True\r\n"               // before any section: skipped
        "[Window.Caption(Active)]\r\n"
        "SizingMargins = 1, 1, 13, 0\r\n"
        "ImageCount = 3\r\n"
        "ImageCount = 5 ; a later line wins\r\n"
        "Color = 1 2 3\r\n"                    // not a property
        "Transparent = yes\r\n"
        "SizingType = Stretched\r\n"
        "ImageLayout = vertical\r\n"
        "Offset = 4, -5\r\n"
        "TextColor = 026 0x10 300\r\n"          // %i: octal, hex, low byte
        "  ; an indented comment\r\n"
        "ImageFile =   Fixture\\a.png   \r\n"
        "[SysMetrics]\r\n"
        "CaptionFont = Trebuchet MS, 9, bold\r\n"
        "MenuFont = Tahoma, 8\r\n"
        "FlatMenus = TRUE\r\n"
        "[Button:Bad]\r\n"
        "ImageCount = 9\r\n"
        "[Globals]\r\n"
        "AlphaLevel = 255\r\n"
        "BorderSize = 2\r\n"
        "[Button]\r\n"
        "BorderSize = 3\r\n"
        "TextColor = 9 8 7\r\n");
    CQTKSkinManagerSchema* s = style.get();
    const int C = WINDOW, P = CAPTION, S = ACTIVE;
    CQTKSkinManagerSchemaProperty* margins = s->GetProperty(C, P, S, 3601);
    ASSERT_NE(nullptr, margins);
    EXPECT_EQ(1, margins->rcVal.left);
    EXPECT_EQ(1, margins->rcVal.right);
    EXPECT_EQ(13, margins->rcVal.top);
    EXPECT_EQ(0, margins->rcVal.bottom);
    int count = 0;
    EXPECT_EQ(S_OK, s->GetIntProperty(C, P, S, 2401, count));
    EXPECT_EQ(5, count);
    BOOL transparent = TRUE;
    EXPECT_EQ(S_OK, s->GetBoolProperty(C, P, S, 2201, transparent));
    EXPECT_FALSE(transparent);
    EXPECT_EQ(-1, s->GetProperty(C, P, S, 4004)->iVal);   // SizingType Stretched is no value name
    EXPECT_EQ(0, s->GetProperty(C, P, S, 4011)->iVal);    // ImageLayout Vertical
    EXPECT_EQ(4, s->GetProperty(C, P, S, 3401)->ptVal.x);
    EXPECT_EQ(-5, s->GetProperty(C, P, S, 3401)->ptVal.y);
    EXPECT_EQ(RGB(22, 16, 44), s->GetProperty(C, P, S, 3803)->clrVal);
    EXPECT_STREQ(L"Fixture\\a.png", s->GetProperty(C, P, S, 3001)->lpszVal);

    LOGFONTW font = {};
    EXPECT_EQ(S_OK, s->GetFontProperty(3, 0, 0, 801, font));
    EXPECT_STREQ(L"Trebuchet MS", font.lfFaceName);
    EXPECT_EQ(-12, font.lfHeight);
    EXPECT_EQ(700, font.lfWeight);
    EXPECT_EQ(S_OK, s->GetFontProperty(3, 0, 0, 803, font));
    EXPECT_EQ(400, font.lfWeight);
    BOOL flat = FALSE;
    EXPECT_EQ(S_OK, s->GetBoolProperty(3, 0, 0, 1001, flat));
    EXPECT_TRUE(flat);

    // The key line before the first section, the "Color" key and the section with ":" gave
    // nothing: only the stored keys of the text are in the map.
    EXPECT_EQ(nullptr, s->GetProperty(1, 0, 0, 2201));
    // "Color" is the property table's colour-type entry (204), which nothing draws with: the
    // section's own colours stay as written.
    EXPECT_EQ(16, (int)s->m_mapProperties.GetCount());
    EXPECT_EQ(nullptr, s->GetProperty(C, P, S, 3802));
    EXPECT_EQ(nullptr, s->GetProperty(C, P, S, 3801));

    // Fall-back: [Button] answers for part and state (step 3), [Globals] for any class (step 4).
    int border = 0;
    EXPECT_EQ(S_OK, s->GetIntProperty(BUTTON, PUSHBUTTON, DISABLED, 2403, border));
    EXPECT_EQ(3, border);
    EXPECT_EQ(S_OK, s->GetIntProperty(WINDOW, CAPTION, ACTIVE, 2403, border));
    EXPECT_EQ(2, border);
    // E_FAIL when nothing is found, E_INVALIDARG for another type.
    EXPECT_EQ(E_FAIL, s->GetIntProperty(BUTTON, PUSHBUTTON, 0, 2404, border));
    COLORREF color = 0;
    EXPECT_EQ(E_INVALIDARG, s->GetColorProperty(BUTTON, 0, 0, 2403, color));
    EXPECT_EQ(E_INVALIDARG, s->GetIntProperty(WINDOW, CAPTION, ACTIVE, 3001, border));
    EXPECT_EQ(S_OK, s->GetColorProperty(BUTTON, PUSHBUTTON, DISABLED, 3803, color));
    EXPECT_EQ(RGB(9, 8, 7), color);

    // AlphaLevel 255 in [Globals] with none in [Documentation]: images are not premultiplied.
    EXPECT_FALSE(s->m_bPreMultiplyImages);
}

TEST(StyleSchemaTest, DocumentationAlphaLevelOverridesTheGlobalOne)
{
    ParsedStyle style("[Documentation]\r\nAlphaLevel = 200\r\n[Globals]\r\nAlphaLevel = 255\r\n");
    EXPECT_TRUE(style->m_bPreMultiplyImages);
    ParsedStyle straight("[Documentation]\r\nAlphaLevel = 255\r\n");
    EXPECT_FALSE(straight->m_bPreMultiplyImages);
}

TEST(StyleSchemaTest, LongFontValuesStayInsideTheirFields)
{
    const std::string face(80, 'F'), word(120, 'w');
    ParsedStyle style("[SysMetrics]\r\nCaptionFont = " + face + ", 10, " + word + "\r\nMenuFont = ,,,\r\n" +
                      "SmallCaptionFont = Tahoma, 99999999999999999999, bold\r\n");
    LOGFONTW font = {};
    ASSERT_EQ(S_OK, style->GetFontProperty(3, 0, 0, 801, font));
    EXPECT_EQ(std::wstring(31, L'F'), font.lfFaceName);
    EXPECT_EQ(400, font.lfWeight);
    ASSERT_EQ(S_OK, style->GetFontProperty(3, 0, 0, 803, font));
    EXPECT_STREQ(L"", font.lfFaceName);
    ASSERT_EQ(S_OK, style->GetFontProperty(3, 0, 0, 802, font));
    EXPECT_STREQ(L"Tahoma", font.lfFaceName);
}

TEST(StyleSchemaTest, ClassesAreCreatedOncePerName)
{
    ParsedStyle style("[Button]\r\nBorderSize = 3\r\n");
    CQTKSkinManagerClass* button = style->GetClass(L"Nothing;BUTTON");
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(button, style->GetClass(L"BUTTON"));
    EXPECT_TRUE(style->IsSchemaClass(button));
    EXPECT_EQ(nullptr, style->GetClass(L"Nothing;Else"));
    EXPECT_EQ(nullptr, style->GetClass((std::wstring(300, L'X') + L";").c_str()));
    EXPECT_FALSE(style->IsSchemaClass(&style));
}
