/*
 * Exercises Z7File against the real Windows file system by creating, writing, seeking, reading,
 * reopening and closing one temp file, then checks the size on disk with Win32 calls. Failing
 * opens and creates must leave the descriptor at -1. A path with non-ASCII characters must reach
 * the file system intact. xorUnits is checked against known answers and for restoring its input
 * when applied twice.
 */
#include "test_support.h"

#include <windows.h>

using namespace Quelt;

namespace {

// GetTempPathW returns the folder with a trailing backslash, so the name is appended directly.
std::wstring tempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

} // namespace

TEST(Z7FileTest, CreateWriteSeekRead) {
    std::wstring path = tempPath(L"z7file_test.bin");
    // Removes a file left by an earlier run; the result is ignored because the file usually does
    // not exist.
    DeleteFileW(path.c_str());
    {
        Z7File f;
        ASSERT_TRUE(f.create(Z7String(path.c_str()), false));
        EXPECT_FALSE(f.writeOnly());
        EXPECT_EQ(f.write("hello world", 11), 11);
        // Offset 6 skips "hello ", so the next read of up to 16 bytes returns only the 5 bytes of
        // "world".
        EXPECT_TRUE(f.seek(6, Z7File::Begin));
        char buffer[16] = {};
        EXPECT_EQ(f.read(buffer, 16), 5);
        EXPECT_EQ(std::string(buffer, 5), "world");
        EXPECT_EQ(f.read(buffer, 16), 0);  // end of file
        // On the 11-byte file, End with -5 lands on offset 6 again, so two bytes read back as
        // "wo".
        EXPECT_TRUE(f.seek(-5, Z7File::End));
        EXPECT_EQ(f.read(buffer, 2), 2);
        EXPECT_EQ(std::string(buffer, 2), "wo");
        EXPECT_FALSE(f.seek(-100, Z7File::Begin));
        // Others may read the file meanwhile.
        HANDLE other = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        // Succeeds only because Z7File's handle shares read access with other openers.
        EXPECT_NE(other, INVALID_HANDLE_VALUE);
        CloseHandle(other);
    }
    {
        // Creating again truncates; a write-only file cannot be read.
        Z7File f;
        ASSERT_TRUE(f.create(Z7String(path.c_str()), true));
        EXPECT_TRUE(f.writeOnly());
        EXPECT_EQ(f.write("ab", 2), 2);
        char c;
        EXPECT_EQ(f.seek(0, Z7File::Begin), true);
        EXPECT_EQ(f.read(&c, 1), -1);
        f.close();
        // close resets both the descriptor and the write-only flag.
        EXPECT_EQ(f.descriptor(), -1);
        EXPECT_FALSE(f.writeOnly());
    }
    {
        Z7File f;
        ASSERT_TRUE(f.open(Z7String(path.c_str()), false));
        char buffer[8];
        EXPECT_EQ(f.read(buffer, 8), 2);
        EXPECT_EQ(f.write("x", 1), -1);  // read-only
    }
    {
        Z7File f;
        ASSERT_TRUE(f.open(Z7String(path.c_str()), true));
        EXPECT_TRUE(f.seek(0, Z7File::End));
        EXPECT_EQ(f.write("c", 1), 1);
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 3u);
    DeleteFileW(path.c_str());
}

TEST(Z7FileTest, MissingFile) {
    Z7File f;
    EXPECT_FALSE(f.open(Z7String(tempPath(L"z7file_missing_\u00E9.bin").c_str()), false));
    EXPECT_EQ(f.descriptor(), -1);
    // close on a file that never opened is allowed and changes nothing.
    f.close();
    EXPECT_EQ(f.descriptor(), -1);
    // Creation fails when the folder does not exist, rather than creating the folders.
    EXPECT_FALSE(f.create(Z7String(L"Z:\\no\\such\\folder\\file.bin"), true));
    EXPECT_EQ(f.descriptor(), -1);
}

TEST(Z7FileTest, NonAsciiPath) {
    std::wstring path = tempPath(L"z7file_\u00E9\u4E2D.bin");
    Z7File f;
    ASSERT_TRUE(f.create(Z7String(path.c_str()), true));
    f.close();
    // Finding the file by its wide name shows Z7String kept the non-ASCII units through create.
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(path.c_str());
}

TEST(Z7XorUnitsTest, ScramblesWithBothKeys) {
    // Known answers: every unit is combined with the low 16 bits of key1 ^ key2.
    struct Case {
        std::wstring text;
        uint32_t key1, key2;
        std::wstring scrambled;
    } cases[] = {
        {L"", 1, 2, L""},
        {L"Hi", 0x12345678, 0x9ABC, std::wstring{wchar_t(0xCC8C), wchar_t(0xCCAD)}},
        {L"\u263A\u263A", 0xFFFF0000, 0x0000FFFF, std::wstring{wchar_t(0xD9C5), wchar_t(0xD9C5)}},
        {L"A", 0x0041, 0, std::wstring(1, L'\0')},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t> buffer(c.text.begin(), c.text.end());
        // The unit after the text is overwritten with a terminator, so xorUnits writes one unit
        // past the given count.
        buffer.push_back(L'#');  // must become the terminator
        wchar_t* result = xorUnits(buffer.data(), static_cast<uint32_t>(c.text.size()), c.key1, c.key2);
        // The buffer is changed in place and its own pointer is returned.
        EXPECT_EQ(result, buffer.data());
        EXPECT_EQ(std::wstring(buffer.data(), c.text.size()), c.scrambled);
        EXPECT_EQ(buffer[c.text.size()], 0);
        // Applying it again restores the text.
        xorUnits(buffer.data(), static_cast<uint32_t>(c.text.size()), c.key1, c.key2);
        EXPECT_EQ(std::wstring(buffer.data(), c.text.size()), c.text);
    }
}
