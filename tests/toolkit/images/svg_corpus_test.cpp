// The icon themes of Debian (written by others, with gradients, reference chains, dashes, masks,
// filters and text) loaded and rendered through CQTKSvgImage.

#include "toolkit/images/svg_image.h"

#include "tests/toolkit/images/svg_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
// Keeps the trailing separator so a file name can be appended directly; with no separator in the
// path, npos + 1 wraps to 0 and the result is empty.
std::string ExeFolder()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Takes one path per line from fixtures\corpus.txt beside the executable and skips blank lines; a
// missing list leaves the stream failed, so the result is empty and the theme counts below fail.
std::vector<std::string> CorpusPaths()
{
    std::vector<std::string> paths;
    std::ifstream list(ExeFolder() + "fixtures\\corpus.txt");
    std::string line;
    while (std::getline(list, line))
        if (!line.empty())
            paths.push_back(line);
    return paths;
}

// Reads the whole file into *out, sized by the low 32 bits of GetFileSize; true only when every
// byte arrived.
bool ReadFileBytes(const std::string& path, std::string* out)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = ::GetFileSize(h, nullptr);
    out->resize(size);
    DWORD read = 0;
    // A zero-length file skips ReadFile, because there is no first character to pass; read stays 0
    // and still equals size.
    const BOOL ok = size == 0 || ::ReadFile(h, &(*out)[0], size, &read, nullptr);
    ::CloseHandle(h);
    return ok && read == size;
}

// Renders at the size and returns the summed alpha, or -1 when the copy failed.
long long RenderAlpha(CQTKSvgImage& image, int size, std::vector<uint8_t>* keep = nullptr)
{
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    // CopyPixels returns the number of bytes written, so anything short of the full buffer counts
    // as a failure.
    if (image.CopyPixels(px.data(), static_cast<UINT>(px.size()), 0, 0, size, size) != px.size())
        return -1;
    long long sum = 0;
    // Byte 3 of each 4-byte pixel is alpha; a fully opaque 48 x 48 render sums to 48 * 48 * 255 =
    // 587520.
    for (size_t i = 3; i < px.size(); i += 4)
        sum += px[i];
    if (keep)
        *keep = px;
    return sum;
}
} // namespace

TEST(SvgCorpusTest, EveryIconLoadsAndRenders)
{
    const std::vector<std::string> paths = CorpusPaths();
    int tango = 0, adwaita = 0;
    for (const std::string& p : paths)
    {
        // The comparison is a bool that adds 0 or 1, so each path counts at most once per theme.
        tango += p.find("\\Tango\\") != std::string::npos;
        adwaita += p.find("\\Adwaita\\") != std::string::npos;
    }
    // Both packages are installed by tools/install-deps.sh: a missing corpus is a failure.
    ASSERT_GE(tango, 200);
    ASSERT_GE(adwaita, 600);

    const int sheetColumns = 16, cell = 48;
    const int sheetRows = 8;
    // 768 x 384 pixels at 4 bytes each, zeroed, so empty cells stay transparent black.
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetColumns * cell) * sheetRows * cell * 4, 0);
    int onSheet = 0, tangoSeen = 0;
    std::vector<std::string> transparent;
    for (const std::string& path : paths)
    {
        std::string text;
        ASSERT_TRUE(ReadFileBytes(path, &text)) << path;
        CQTKSvgImage image;
        ASSERT_TRUE(image.LoadFromText(text.data(), static_cast<int>(text.size()), 0)) << path;
        long long total = 0;
        // The same loaded image is rendered at all three sizes; only the 48 render is kept,
        // because it matches the sheet's cell size.
        for (int size : {16, 32, 48})
        {
            std::vector<uint8_t> px;
            const long long sum = RenderAlpha(image, size, size == 48 ? &px : nullptr);
            ASSERT_GE(sum, 0) << path << " at " << size;
            total += sum;
            // A contact sheet of Tango's icons (every third one) for looking at.
            if (size == 48 && path.find("\\Tango\\") != std::string::npos && onSheet < sheetColumns * sheetRows &&
                (tangoSeen++ % 3) == 0)
            {
                // Cells fill row by row; for example, onSheet 17 gives column 1 and row 1, so cx =
                // cy = 48. Each destination row is sheetColumns * cell = 768 pixels wide.
                const int cx = (onSheet % sheetColumns) * cell, cy = (onSheet / sheetColumns) * cell;
                for (int y = 0; y < cell; ++y)
                    memcpy(&sheet[((static_cast<size_t>(cy + y) * sheetColumns * cell) + cx) * 4],
                           &px[static_cast<size_t>(y) * cell * 4], static_cast<size_t>(cell) * 4);
                ++onSheet;
            }
        }
        // Only an icon with zero alpha at all three sizes is listed as transparent.
        if (total == 0)
            transparent.push_back(path);
    }
    SaveBgraBmp("corpus_tango_48", sheet.data(), sheetColumns * cell, sheetRows * cell);
    std::string report;
    for (const std::string& p : transparent)
        report += p + "\n";
    ::CreateDirectoryW(L"artefacts", nullptr);
    if (FILE* f = fopen("artefacts\\corpus_transparent.txt", "wb"))
    {
        fwrite(report.data(), 1, report.size(), f);
        fclose(f);
    }
    printf("corpus: %d files, %d fully transparent:\n%s", static_cast<int>(paths.size()),
           static_cast<int>(transparent.size()), report.c_str());
    // Nearly every icon draws something; the few that do not are listed above.
    EXPECT_LT(transparent.size(), paths.size() / 20);
}

TEST(SvgCorpusTest, CorruptedIconsNeitherCrashNorHang)
{
    const std::vector<std::string> paths = CorpusPaths();
    ASSERT_FALSE(paths.empty());
    // A fixed seed makes every run pick the same files and the same corruptions.
    std::mt19937 rng(20261212u);
    const int runs = 400;
    for (int run = 0; run < runs; ++run)
    {
        const std::string& path = paths[rng() % paths.size()];
        std::string text;
        ASSERT_TRUE(ReadFileBytes(path, &text));
        if (text.empty())
            continue;
        // Half the runs cut the text to a random length below its size, which can be zero.
        if (rng() % 2)
            text.resize(rng() % text.size());
        // Between 1 and 32 bytes are overwritten. Each is either a character common in SVG syntax
        // or a random byte; subtracting 1 from the sizeof keeps the terminating NUL out of the
        // choice.
        const int flips = 1 + static_cast<int>(rng() % 32);
        static const char interesting[] = "<>/\"'=#()-.e0123456789 ";
        for (int i = 0; i < flips && !text.empty(); ++i)
        {
            const size_t at = rng() % text.size();
            text[at] = (rng() % 2) ? interesting[rng() % (sizeof(interesting) - 1)] : static_cast<char>(rng() & 0xFF);
        }
        CQTKSvgImage image;
        // Text cut to nothing must be rejected, because a zero length fails to load.
        if (text.empty())
        {
            EXPECT_FALSE(image.LoadFromText(text.data(), 0, 0));
            continue;
        }
        // Any non-empty text, however damaged, is expected to load; rendering must then deliver
        // the full 24 x 24 buffer.
        ASSERT_TRUE(image.LoadFromText(text.data(), static_cast<int>(text.size()), 0)) << path << " run " << run;
        EXPECT_GE(RenderAlpha(image, 24), 0) << path << " run " << run;
    }
}
