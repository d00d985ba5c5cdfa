// The sample documents (tests/toolkit/markup/samples, copied beside the executable) as callers'
// streams: every sample builds and paints on both back ends, and seeded byte mutants build or
// explain.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <random>
#include <string>
#include <vector>

#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_parser.h"

namespace
{
// One corpus entry: the file name as found on disk and its raw bytes, kept undecoded so they can
// be mutated and streamed byte for byte.
struct Sample
{
    std::wstring name;
    std::string bytes;
};

// Reads every *.xaml file in the samples folder beside the running executable, in the order the
// directory search returns them; a missing folder gives an empty list, and a file that cannot be
// opened still appears, with empty bytes.
std::vector<Sample> LoadCorpus()
{
    WCHAR self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    // Keeps everything up to and including the last slash or backslash, so only the file name of
    // the executable is cut off.
    folder.erase(folder.find_last_of(L"\\/") + 1);
    folder += L"samples\\";
    std::vector<Sample> samples;
    WIN32_FIND_DATAW found = {};
    HANDLE find = ::FindFirstFileW((folder + L"*.xaml").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return samples;
    do {
        std::string bytes;
        HANDLE file = ::CreateFileW((folder + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char block[4096];
            DWORD read = 0;
            // Reads in 4 KiB blocks until ReadFile fails or returns zero bytes at end of file, so
            // files of any length are read whole.
            while (::ReadFile(file, block, sizeof(block), &read, nullptr) && read > 0)
                bytes.append(block, read);
            ::CloseHandle(file);
        }
        samples.push_back(Sample{found.cFileName, bytes});
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return samples;
}

// Builds the bytes as a caller's stream; the builder's error text goes to *error.
CQTKMarkupObject* BuildBytes(CQTKMarkupContext* context, const std::string& bytes, std::wstring* error)
{
    // The memory stream is handed to the parser and released right after LoadStream, so the parser
    // must take its own reference or copy the content.
    IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CQTKMarkupParser parser;
    parser.LoadStream(stream);
    stream->Release();
    CQTKMarkupBuilder builder(context);
    CQTKMarkupObject* root = builder.Build(&parser);
    *error = builder.GetErrorText().GetString();
    return root;
}

// Copies each wchar_t into a char by plain conversion; only used to put names and error texts into
// assertion messages.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Samples one pixel in sixteen, every fourth column of every fourth row: on a 200 x 200 canvas
// that is 50 x 50 = 2500 probes, and the count is how many are not white.
int PaintedPixels(const DibCanvas& canvas)
{
    int painted = 0;
    for (int y = 0; y < canvas.height(); y += 4)
        for (int x = 0; x < canvas.width(); x += 4)
            painted += canvas.At(x, y) != RGB(255, 255, 255) ? 1 : 0;
    return painted;
}

TEST(MarkupCorpus, EverySampleBuildsAndPaintsOnBothBackEnds)
{
    RegisterMarkupTestTypes();
    const std::vector<Sample> samples = LoadCorpus();
    // Fewer than three samples means the corpus was not copied beside the executable.
    ASSERT_GE(samples.size(), 3u);
    for (const Sample& sample : samples) {
        for (bool gdiPlus : {true, false}) {
            // A fresh context for each sample and back end, so fonts or state cached by one build
            // cannot affect the next.
            CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
            context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
            std::wstring error;
            CQTKMarkupObject* root = BuildBytes(context, sample.bytes, &error);
            ASSERT_NE(root, nullptr) << Narrow(sample.name) << ": " << Narrow(error);
            DibCanvas canvas(200, 200, RGB(255, 255, 255));
            const RECT all = {0, 0, 200, 200};
            RenderMarkupElement(static_cast<CQTKMarkupUIElement*>(root), canvas.dc(), &all);
            // Drops the last five characters, the ".xaml" extension: a sample "card.xaml" on GDI
            // is saved as "corpus_card_gdi.png".
            const std::wstring png = L"corpus_" + sample.name.substr(0, sample.name.size() - 5) +
                                     (gdiPlus ? L"_gdiplus.png" : L"_gdi.png");
            SaveMarkupCanvas(canvas, png.c_str());
            // A viewbox scales only on GDI+: on GDI its child keeps its own (small) size.
            EXPECT_GT(PaintedPixels(canvas), gdiPlus ? 100 : 0) << Narrow(sample.name) << " " << gdiPlus;
            root->Release();
            ReleaseMarkupContext(context, TRUE);
        }
    }
}

TEST(MarkupCorpus, SeededMutantsBuildOrExplain)
{
    RegisterMarkupTestTypes();
    const std::vector<Sample> samples = LoadCorpus();
    ASSERT_FALSE(samples.empty());
    // sizeof minus one leaves out the terminating NUL, so only the listed characters can be
    // inserted or written.
    const char alphabet[] = "<>/{}='\" .:&;#xX\n\xC3\xFF";
    // A fixed seed gives the same sequence of mutants on every run, so a failure can be reproduced
    // from the printed bytes.
    std::mt19937 random(20261213u);
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    int built = 0;
    // Samples are taken in turn by round modulo their count, and the one context is reused for all
    // 400 builds, so failed builds must leave it usable.
    for (int round = 0; round < 400; ++round) {
        std::string bytes = samples[static_cast<size_t>(round) % samples.size()].bytes;
        // One to three edits per mutant; the loop stops early if erasing has emptied the bytes,
        // since a position cannot be drawn from an empty string.
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = random() % bytes.size();
            const char c = alphabet[random() % (sizeof(alphabet) - 1)];
            // Erase, insert or overwrite with equal chance; erase removes one to four bytes and
            // std::string clamps the count at the end of the text.
            switch (random() % 3) {
            case 0:
                bytes.erase(at, 1 + random() % 4);
                break;
            case 1:
                bytes.insert(at, 1, c);
                break;
            default:
                bytes[at] = c;
                break;
            }
        }
        std::wstring error;
        // Built mutants are also painted on a small canvas, so a tree that builds but holds broken
        // values is still exercised by layout and rendering.
        CQTKMarkupObject* root = BuildBytes(context, bytes, &error);
        if (root) {
            ++built;
            DibCanvas canvas(32, 32);
            const RECT all = {0, 0, 32, 32};
            RenderMarkupElement(static_cast<CQTKMarkupUIElement*>(root), canvas.dc(), &all);
            root->Release();
        } else {
            // A stream goes to the reader unchanged: every failure has a text.
            EXPECT_FALSE(error.empty()) << bytes;
        }
    }
    // At least one mutant must build, otherwise the test would only prove that everything is
    // refused.
    EXPECT_GT(built, 0);
    ReleaseMarkupContext(context, TRUE);
}
}  // namespace
