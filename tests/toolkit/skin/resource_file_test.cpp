// The style source in its two modes: files of a folder, and texts and images held as resources
// of a module (here the fixture compiled into this test program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_resource_file.h"

namespace
{
std::vector<std::wstring> ReadAll(CQTKSkinManagerResourceFile* file)
{
    std::vector<std::wstring> lines;
    CString line;
    while (file->ReadString(line) && lines.size() < 1000)
        lines.push_back(line.GetString());
    return lines;
}

struct FileHolder
{
    FileHolder()
    {
        EnsureToolkitServices();
        file = new CQTKSkinManagerResourceFile(SkinManagerInstance());
    }
    ~FileHolder() { file->InternalRelease(); }
    CQTKSkinManagerResourceFile* file;
};

std::wstring TestProgram()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}
} // namespace

TEST(StyleResourceFileTest, DirectoryModeReadsTheTextAndFindsImagesInASubfolder)
{
    FileHolder h;
    ASSERT_TRUE(h.file->Open(FixtureFolder().c_str(), L"SkinFixture.ini"));
    EXPECT_TRUE(h.file->IsDirectoryMode());
    std::vector<std::wstring> lines = ReadAll(h.file);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(L"; Style of the skin machinery tests", lines[0]);   // no CR or LF left on a line
    EXPECT_EQ(L"[Documentation]", lines[1]);
    // The end of the text closes the file: nothing more to read.
    CString line;
    EXPECT_FALSE(h.file->ReadString(line));
    EXPECT_FALSE(h.file->IsDirectoryMode());

    CString location;
    EXPECT_TRUE(h.file->FindImageSource(L"Fixture\\red.png", location, nullptr));
    EXPECT_EQ(FixtureFolder() + L"\\Fixture\\red.png", std::wstring(location.GetString()));
    EXPECT_FALSE(h.file->FindImageSource(L"Fixture\\missing.png", location, nullptr));
    EXPECT_FALSE(h.file->FindImageSource(L"Fixture", location, nullptr));   // a folder is no image
}

TEST(StyleResourceFileTest, ModuleModeDeliversOnlyLinesEndedByACarriageReturn)
{
    FileHolder h;
    ASSERT_TRUE(h.file->Open(TestProgram().c_str(), L"Fixture.ini"));
    EXPECT_TRUE(h.file->IsModuleMode());
    // The byte-order mark is skipped; "LastLine = 1" has no carriage return and is not delivered.
    std::vector<std::wstring> expected = {L"[Documentation]", L"DisplayName = Module fixture", L"[SysMetrics]",
                                          L"Window = 1 2 3"};
    EXPECT_EQ(expected, ReadAll(h.file));

    CString location;
    BOOL bitmap = TRUE;
    EXPECT_TRUE(h.file->FindImageSource(L"Fixture\\green.png", location, &bitmap));
    EXPECT_EQ(L"Fixture_green_png", std::wstring(location.GetString()));
    EXPECT_FALSE(bitmap);
    EXPECT_FALSE(h.file->FindImageSource(L"Fixture\\FrameCaptionSizing.png", location, &bitmap));
    EXPECT_EQ(nullptr, h.file->LoadImage(L"Fixture\\FrameCaptionSizing.png"));

    // An odd size: the text ends at the last whole character.
    ASSERT_TRUE(h.file->Open(TestProgram().c_str(), L"Odd.ini"));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(h.file->m_lpTextFileEnd) % 2);
    std::vector<std::wstring> odd = {L"[Documentation]", L"DisplayName = Odd"};
    EXPECT_EQ(odd, ReadAll(h.file));
}

TEST(StyleResourceFileTest, EmptyIniNameTakesTheFirstStyleOfTheThemesList)
{
    FileHolder h;
    ASSERT_TRUE(h.file->Open(TestProgram().c_str(), L""));
    EXPECT_EQ(L"Fixture_ini", std::wstring(h.file->GetIniFileName().GetString()));
    EXPECT_EQ(4u, ReadAll(h.file).size());
}

TEST(StyleResourceFileTest, FailuresLeaveNothingToRead)
{
    FileHolder h;
    struct Case
    {
        std::wstring path;
        const wchar_t* ini;
    } cases[] = {
        {L"", L"SkinFixture.ini"},
        {FixtureFolder(), L""},                   // a folder that is no module
        {FixtureFolder(), L"Missing.ini"},
        {TestProgram(), L"Missing.ini"},          // a module without that text
        {FixtureFolder() + L"\\NoSuchFile.exe", L"SkinFixture.ini"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(h.file->Open(c.path.c_str(), c.ini)) << std::string(c.path.begin(), c.path.end());
        CString line;
        EXPECT_FALSE(h.file->ReadString(line));
    }
    EXPECT_FALSE(h.file->Open(nullptr, nullptr));
}

TEST(StyleResourceFileTest, ResourceNamesReplaceDotsAndBackslashes)
{
    EXPECT_EQ(L"RunnerTYPE1_frame_caption_png", std::wstring(QTKStyleResourceName(L"RunnerTYPE1\\frame_caption.png")));
    EXPECT_EQ(L"RunnerQUELT_ini", std::wstring(QTKStyleResourceName(L"RunnerQUELT.ini")));
}
