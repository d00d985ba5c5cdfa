// The five product styles as both programs carry them: opening each in module mode, and a lint
// of the texts and images against the parser's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_resource_file.h"
#include "toolkit/skin/skin_schema.h"
#include "toolkit/skin/style_names.h"

namespace
{
// Tests that open each of the five product styles from the two program files, where the style
// texts and images are stored as resources, and lint checks that read the texts and images
// straight from the programs' resources. The module tests go through the test skin manager and
// check what opening, reopening and failing to open leave in its metrics and resource file. The
// lint loads a program only as a data module, then checks each text's encoding, line endings,
// section order, keys, colour numbers and the folder and existence of every image it names. The
// order of kStyles matters: RunnerTYPE1, its first entry, is what an empty style name must open.
// Every test fails, rather than skips, when a program is missing from ProgramsFolder().
const wchar_t* const kStyles[] = {L"RunnerTYPE1", L"RunnerQUELT", L"RunnerTORVA", L"RunnerBRAMLO", L"RunnerLUNO_KR"};

// The sections of every style text, in their order.
const wchar_t* const kSections[] = {
    L"Documentation", L"Globals", L"SysMetrics", L"Window", L"Window.Caption", L"Window.Caption(Active)",
    L"Window.CaptionSizingTemplate", L"Window.SmallCaption", L"Window.SmallCaptionSizingTemplate",
    L"Window.MinCaption", L"Window.MaxCaption", L"Window.MaxCaption(Active)", L"Window.SmallMinCaption",
    L"Window.SmallMaxCaption", L"Window.FrameLeft", L"Window.FrameRight", L"Window.FrameBottom",
    L"Window.SmallFrameLeft", L"Window.SmallFrameRight", L"Window.SmallFrameBottom", L"Window.Dialog",
    L"Window.CloseButton", L"Window.MaxButton", L"Window.RestoreButton", L"Window.MinButton", L"Window.HelpButton",
    L"Window.SysButton", L"Window.SmallCloseButton", L"Window.MdiCloseButton", L"Window.MdiRestoreButton",
    L"Window.MdiMinButton", L"Button.PushButton", L"Button.PushButton(Disabled)", L"Button.PushButton(Normal)",
    L"Button.PushButton(Hot)", L"Button.PushButton(Pressed)", L"Button.PushButton(Defaulted)", L"Button.CheckBox",
    L"Button.CheckBox(CheckedDisabled)", L"Button.CheckBox(UncheckedDisabled)", L"Button.CheckBox(MixedDisabled)",
    L"Button.RadioButton", L"Button.RadioButton(CheckedDisabled)", L"Button.RadioButton(UncheckedDisabled)",
    L"Button.GroupBox", L"Rebar", L"Rebar.Band", L"Rebar.Gripper", L"Rebar.GripperVert", L"Rebar.Chevron",
    L"Rebar.ChevronVert", L"Toolbar", L"Toolbar(Pressed)", L"Toolbar.Button", L"Toolbar.Separator",
    L"Toolbar.SeparatorVert", L"Toolbar.DropDownButton", L"Toolbar.SplitButton", L"Toolbar.SplitButtonDropDown",
    L"Status", L"Status.Pane", L"Status.GripperPane", L"Status.Gripper", L"ListBox", L"ListView", L"Header",
    L"Header.HeaderItem", L"Progress", L"Progress.Bar", L"Progress.Chunk", L"Progress.BarVert", L"Progress.ChunkVert",
    L"Tab", L"Tab.Pane", L"Tab.TabItem", L"Tab.TabItemLeftEdge", L"Tab.TabItemRightEdge", L"Tab.TabItemBothEdge",
    L"Tab.TopTabItem", L"Tab.TopTabItemLeftEdge", L"Tab.TopTabItemRightEdge", L"Tab.TopTabItemBothEdge", L"Tab.Body",
    L"TrackBar", L"TrackBar.Thumb", L"TrackBar.ThumbTop", L"TrackBar.ThumbBottom", L"TrackBar.ThumbVert",
    L"TrackBar.ThumbLeft", L"TrackBar.ThumbRight", L"TrackBar.Track", L"TrackBar.TrackVert", L"TrackBar.Tics",
    L"TrackBar.TicsVert", L"Tooltip.Close", L"TreeView", L"TreeView.Glyph", L"TreeView.TreeItem",
    L"TreeView.TreeItem(Normal)", L"TreeView.TreeItem(Selected)", L"TreeView.TreeItem(SelectedNotFocus)", L"Spin",
    L"Spin.Up", L"Spin.Down", L"Spin.UpHorz", L"Spin.DownHorz", L"Scrollbar.ArrowBtn", L"Scrollbar.ThumbBtnHorz",
    L"Scrollbar.GripperHorz", L"Scrollbar.ThumbBtnVert", L"Scrollbar.GripperVert", L"Scrollbar.LowerTrackHorz",
    L"Scrollbar.UpperTrackHorz", L"Scrollbar.LowerTrackVert", L"Scrollbar.UpperTrackVert", L"Scrollbar.SizeBox",
    L"Edit", L"Edit.EditText(Disabled)", L"Edit.EditText(ReadOnly)", L"ComboBox", L"ComboBox(Disabled)",
    L"ComboBox(Normal)", L"ComboBox(Hot)", L"ComboBox(Pressed)", L"ComboBox.DropDownButton", L"ExplorerBar",
    L"ExplorerBar.HeaderBackground", L"ExplorerBar.HeaderClose", L"ExplorerBar.Headerpin", L"ExplorerBar.IeBarMenu",
    L"ExplorerBar.NormalGroupBackground", L"ExplorerBar.NormalGroupCollapse", L"ExplorerBar.NormalGroupExpand",
    L"ExplorerBar.NormalGroupHead", L"ExplorerBar.SpecialGroupBackground", L"ExplorerBar.SpecialGroupCollapse",
    L"ExplorerBar.SpecialGroupExpand", L"ExplorerBar.SpecialGroupHead", L"Menu.PopupBackground", L"Menu.PopupBorders",
    L"Menu.PopupGutter", L"Menu.PopupCheck", L"Menu.PopupItem", L"Menu.PopupSeparator", L"Menu.PopupSubmenu",
    L"Menu.SystemClose", L"Menu.SystemMaximize", L"Menu.SystemMinimize", L"Menu.SystemRestore"};

// Loads a module as a data file, so its resources can be read but none of its code runs, and frees
// it when the scope ends; h stays null when loading fails, and the tests check for that before
// use.
struct DataModule
{
    explicit DataModule(const std::wstring& path) : h(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~DataModule()
    {
        if (h)
            ::FreeLibrary(h);
    }
    HMODULE h;
};

// The raw bytes of a resource, empty when it is missing.
std::string ResourceBytes(HMODULE module, const std::wstring& name, LPCWSTR type)
{
    // A null at any step carries through to the empty result; the bytes point into the loaded
    // module, and the string copies them so they can be used after the module is freed.
    HRSRC resource = ::FindResourceW(module, name.c_str(), type);
    HGLOBAL data = resource ? ::LoadResource(module, resource) : nullptr;
    const char* bytes = data ? static_cast<const char*>(::LockResource(data)) : nullptr;
    return bytes ? std::string(bytes, ::SizeofResource(module, resource)) : std::string();
}

// Builds the upper-case resource names the lint looks up, e.g. RunnerTYPE1 plus _INI gives
// RUNNERTYPE1_INI.
std::wstring Upper(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return (wchar_t)::towupper(c); });
    return s;
}

// Strips spaces and tabs at both ends only; an all-blank string gives an empty one. For "  ab " a
// is 2 and b is 3, so substr(2, 2) keeps "ab".
std::wstring Trim(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
    return a == std::wstring::npos ? std::wstring() : s.substr(a, b - a + 1);
}

// Callback for EnumResourceNamesW that keeps only resources with string names, skipping those
// named by number, and returns TRUE so the enumeration goes on; out carries the vector's address.
BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out)
{
    if (!IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<std::wstring>*>(out)->push_back(name);
    return TRUE;
}

std::vector<std::wstring> ResourceNames(HMODULE module, LPCWSTR type)
{
    std::vector<std::wstring> names;
    ::EnumResourceNamesW(module, type, &CollectName, reinterpret_cast<LONG_PTR>(&names));
    return names;
}

// rfind at position 0 is a prefix test, so ImageFile and any numbered ImageFileN match, along with
// the two exact glyph and stock keys; comparing in upper case ignores the key's case.
bool IsImageKey(const std::wstring& key)
{
    std::wstring k = Upper(key);
    return k.rfind(L"IMAGEFILE", 0) == 0 || k == L"GLYPHIMAGEFILE" || k == L"STOCKIMAGEFILE";
}

// The lint requires paths containing any of these three words to have no image resource and every
// other path to have one, so a match here means the image must be absent.
bool MayBeMissing(const std::wstring& image)
{
    return image.find(L"ExplorerBar") != std::wstring::npos || image.find(L"Balloon") != std::wstring::npos ||
           image.find(L"Sizing") != std::wstring::npos;
}

std::wstring Program(const wchar_t* name)
{
    return ProgramsFolder() + L"\\" + name;
}
} // namespace

// The instantiation below runs each test once per program file name.
class ProductStyleModuleTest : public ::testing::TestWithParam<const wchar_t*>
{
};

TEST_P(ProductStyleModuleTest, EveryStyleOpensFromTheProgramFile)
{
    const std::wstring program = Program(GetParam());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(program.c_str()));
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    // A new manager has no metrics until a style opens.
    EXPECT_EQ(nullptr, m->GetSkinMetrics());
    for (const wchar_t* style : kStyles)
    {
        std::wstring ini = std::wstring(style) + L".ini";
        ASSERT_TRUE(m->OpenSkinStyle(program.c_str(), ini.c_str())) << style;
        ASSERT_NE(nullptr, m->GetSkinMetrics());
        // More than 400 parsed properties for each style shows that a full style text was read.
        EXPECT_GT(m->GetSchema()->m_mapProperties.GetCount(), 400) << style;
        // The style's own caption colour reached the metrics.
        EXPECT_NE(QTKDefaultSkinColor(COLOR_ACTIVECAPTION), m->GetSkinMetrics()->GetColor(COLOR_ACTIVECAPTION));
        // Every style must give the metrics a caption height of 24.
        EXPECT_EQ(24, m->GetSkinMetrics()->m_cyCaption);
    }
    // The module mode found the text by its resource name: no file of that name is beside the program.
    ASSERT_TRUE(m->OpenSkinStyle(program.c_str(), L"RunnerQUELT.ini"));
    EXPECT_TRUE(m->GetResourceFile()->IsModuleMode());
    EXPECT_EQ(L"RunnerQUELT.ini", std::wstring(m->GetResourceFile()->GetIniFileName().GetString()));
    // For this name the resource name is the file name with its dot replaced by an underscore.
    EXPECT_EQ(L"RunnerQUELT_ini", std::wstring(QTKStyleResourceName(L"RunnerQUELT.ini").GetString()));

    // An empty name opens the first style of the themes list.
    ASSERT_TRUE(m->OpenSkinStyle(program.c_str(), L""));
    // After an open with an empty name, the stored ini name is the resource name with the
    // underscore, not a file name.
    EXPECT_EQ(L"RunnerTYPE1_ini", std::wstring(m->GetResourceFile()->GetIniFileName().GetString()));
    EXPECT_EQ(RGB(44, 84, 132), m->GetSkinMetrics()->GetColor(COLOR_ACTIVECAPTION));

    // A failed open drops the metrics of the style opened before it.
    EXPECT_FALSE(m->OpenSkinStyle(program.c_str(), L"RunnerNOSUCH.ini"));
    EXPECT_EQ(nullptr, m->GetSkinMetrics());
    // The same holds for a null program and name after a successful open.
    ASSERT_TRUE(m->OpenSkinStyle(program.c_str(), L"RunnerTORVA.ini"));
    EXPECT_FALSE(m->OpenSkinStyle(nullptr, nullptr));
    EXPECT_EQ(nullptr, m->GetSkinMetrics());
}

// Each module test runs once against setup.exe and once against Uninstall.exe.
INSTANTIATE_TEST_SUITE_P(Programs, ProductStyleModuleTest, ::testing::Values(L"setup.exe", L"Uninstall.exe"));

TEST(ProductStyleLintTest, TextsFollowTheParsersRules)
{
    EnsureToolkitServices();
    DataModule setup(Program(L"setup.exe"));
    ASSERT_NE(nullptr, setup.h);
    // These keys go unchecked only inside the Documentation section; elsewhere they must pass the
    // lookup like any other key.
    const std::set<std::wstring> skipped = {L"Color", L"ColorScheme", L"FontSize", L"IniFileName"};
    for (const wchar_t* style : kStyles)
    {
        SCOPED_TRACE(std::string(style, style + wcslen(style)));
        // Each text is the TEXTFILE resource named by the upper-cased style plus _INI.
        std::string bytes = ResourceBytes(setup.h, Upper(style) + L"_INI", L"TEXTFILE");
        // The text must be UTF-16 little-endian with its byte order mark: longer than the two mark
        // bytes, with an even byte count, and FF FE first.
        ASSERT_GT(bytes.size(), 2u);
        ASSERT_EQ(0u, bytes.size() % 2);
        ASSERT_EQ(std::string("\xFF\xFE"), bytes.substr(0, 2));
        // Skips the mark and reads the rest as 2-byte wchar_t, so the byte count is halved.
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        // Every line, the last one too, ends with CR LF, and no CR or LF stands alone.
        ASSERT_EQ(L"\r\n", text.substr(text.size() - 2));
        std::vector<std::wstring> lines;
        // Splits on CR LF; because the text must end in CR LF the loop stops exactly at
        // text.size(), and any CR or LF left inside a piece is a stray one.
        for (size_t start = 0; start < text.size();)
        {
            size_t end = text.find(L"\r\n", start);
            ASSERT_NE(std::wstring::npos, end);
            lines.push_back(text.substr(start, end - start));
            EXPECT_EQ(std::wstring::npos, lines.back().find_first_of(L"\r\n"));
            start = end + 2;
        }

        std::vector<std::wstring> sections;
        std::wstring section;
        int keyLines = 0;
        for (const std::wstring& raw : lines)
        {
            // A semicolon starts a comment anywhere on the line, so everything from the first ';'
            // on is dropped before trimming, including any part of a value after a ';'.
            std::wstring line = Trim(raw.substr(0, raw.find(L';')));
            if (line.empty())
                continue;
            if (line[0] == L'[')
            {
                // Drops the first and last characters, taking the last one after trimming to be
                // the closing bracket.
                section = line.substr(1, line.size() - 2);
                sections.push_back(section);
                EXPECT_NE(0u, SectionKey(section.c_str())) << section.c_str();
                continue;
            }
            size_t equals = line.find(L'=');
            ASSERT_NE(std::wstring::npos, equals);
            std::wstring key = Trim(line.substr(0, equals)), value = Trim(line.substr(equals + 1));
            ++keyLines;
            // The lookup runs before the Documentation skip; its result must be at least 10, its
            // last digit is compared with QTK_STYLE_COLOR below, and the assert rejects 0 and 7 in
            // that digit.
            int entry = StyleNameLookup(QTKSchemaTables::kProperties, key.c_str(), L"P_");
            if (skipped.count(key) && section == L"Documentation")
                continue;
            ASSERT_TRUE(entry > 0 && entry / 10 != 0 && entry % 10 != 0 && entry % 10 != 7)
                << std::string(key.begin(), key.end()) << " in " << std::string(section.begin(), section.end());
            if (entry % 10 == QTK_STYLE_COLOR)
            {
                // Colours are read with "%i": a leading zero would be octal.
                size_t pos = 0;
                // Walks each run of digits: a run that starts with 0 and goes on with another
                // digit fails, so "0 0 255" passes and "0 08 255" fails.
                while ((pos = value.find_first_of(L"0123456789", pos)) != std::wstring::npos)
                {
                    EXPECT_FALSE(value[pos] == L'0' && pos + 1 < value.size() && iswdigit(value[pos + 1]))
                        << std::string(value.begin(), value.end());
                    pos = value.find_first_not_of(L"0123456789", pos);
                    if (pos == std::wstring::npos)
                        break;
                }
            }
            if (IsImageKey(key))
            {
                // The image path is turned into a resource name the same way as the ini names and
                // upper-cased; the image may be stored either as a PNG resource or as a bitmap.
                std::wstring resource = Upper(QTKStyleResourceName(value.c_str()).GetString());
                bool png = !ResourceBytes(setup.h, resource, L"PNG").empty();
                bool bitmap = ::FindResourceW(setup.h, resource.c_str(), RT_BITMAP) != nullptr;
                EXPECT_EQ(!MayBeMissing(value), png || bitmap) << std::string(value.begin(), value.end());
                // The path's first folder names the style that owns the image; with no backslash,
                // both folder and file are the whole value.
                std::wstring folder = value.substr(0, value.find(L'\\'));
                std::wstring file = value.substr(value.find(L'\\') + 1);
                std::wstring own(style);
                // These two styles use the RunnerTYPE1 folder for every image except those whose
                // file name starts with Frame, CaptionButton or Glyph, which must be in their own
                // folder.
                if (own == L"RunnerBRAMLO" || own == L"RunnerLUNO_KR")
                {
                    bool captionPart = file.rfind(L"Frame", 0) == 0 || file.rfind(L"CaptionButton", 0) == 0 ||
                                       file.rfind(L"Glyph", 0) == 0;
                    EXPECT_EQ(captionPart ? own : std::wstring(L"RunnerTYPE1"), folder)
                        << std::string(value.begin(), value.end());
                }
                else
                {
                    EXPECT_EQ(own, folder) << std::string(value.begin(), value.end());
                }
            }
        }
        // Every style has the same 149 sections in exactly the order of kSections.
        ASSERT_EQ(149u, sections.size());
        for (size_t i = 0; i < sections.size(); ++i)
            EXPECT_EQ(std::wstring(kSections[i]), sections[i]) << i;
        EXPECT_GT(keyLines, 500);
    }
}

TEST(ProductStyleLintTest, PopupMenusAreThemed)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    for (const wchar_t* style : kStyles)
    {
        ASSERT_TRUE(m->OpenSkinStyle(Program(L"setup.exe").c_str(), (std::wstring(style) + L".ini").c_str()));
        int border = 0;
        // Every style must give the popup menu background a nonzero value for this property, read
        // with state 0.
        const int MENU = 11, POPUPBACKGROUND = 9;
        EXPECT_EQ(S_OK, m->GetSchema()->GetIntProperty(MENU, POPUPBACKGROUND, 0, 2403, border));
        EXPECT_NE(0, border) << style;
    }
}

TEST(ProductStyleLintTest, ImagesOfEveryStyleAreInBothPrograms)
{
    // Expected PNG counts per style, matched by resource-name prefix; no prefix is the start of
    // another, so each name counts for at most one style.
    const std::map<std::wstring, size_t> expected = {{L"RUNNERTYPE1_", 115}, {L"RUNNERQUELT_", 118},
                                                     {L"RUNNERTORVA_", 113}, {L"RUNNERBRAMLO_", 33},
                                                     {L"RUNNERLUNO_KR_", 33}};
    // setupImages keeps the joined PNG bytes of setup.exe, the first pass, and Uninstall.exe's
    // must equal them byte for byte, which needs the same PNGs in the same enumeration order.
    std::string setupImages;
    for (const wchar_t* program : {L"setup.exe", L"Uninstall.exe"})
    {
        DataModule module(Program(program));
        ASSERT_NE(nullptr, module.h);
        std::map<std::wstring, size_t> pngs, bitmaps;
        std::string all;
        for (const std::wstring& name : ResourceNames(module.h, L"PNG"))
        {
            for (const auto& e : expected)
                if (name.rfind(e.first, 0) == 0)
                    ++pngs[e.first];
            std::string bytes = ResourceBytes(module.h, name, L"PNG");
            // Each PNG resource must begin with the 8-byte PNG signature.
            EXPECT_EQ(std::string("\x89PNG\r\n\x1A\n", 8), bytes.substr(0, 8)) << std::string(name.begin(), name.end());
            all += bytes;
        }
        for (const std::wstring& name : ResourceNames(module.h, RT_BITMAP))
            for (const auto& e : expected)
                if (name.rfind(e.first, 0) == 0)
                    ++bitmaps[e.first];
        for (const auto& e : expected)
            EXPECT_EQ(e.second, pngs[e.first]) << std::string(e.first.begin(), e.first.end());
        // The first three styles carry four bitmaps each; the other two carry none.
        EXPECT_EQ(4u, bitmaps[L"RUNNERTYPE1_"]);
        EXPECT_EQ(4u, bitmaps[L"RUNNERQUELT_"]);
        EXPECT_EQ(4u, bitmaps[L"RUNNERTORVA_"]);
        EXPECT_EQ(0u, bitmaps[L"RUNNERBRAMLO_"] + bitmaps[L"RUNNERLUNO_KR_"]);
        // Both programs carry the same images.
        if (setupImages.empty())
            setupImages = all;
        else
            EXPECT_TRUE(setupImages == all);
    }
}
