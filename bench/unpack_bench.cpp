// Unpack benchmark: builds a container of at least 200 MiB from real program files (by default
// the PE files of the Wine installation), then times
//   baseline: for every chunk, read it, one-call `uncompress`, plain sequential WriteFile;
//   reader:   unpackPackageFile on the same container;
// and samples the private memory of the process while each runs.
//
//   wine build/bench/bench_unpack.exe [source folder] [MiB] [rounds]
#include <windows.h>
#include <psapi.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "setup/engine/package_container.h"
#include "tests/setup/engine/unpack/qpk_writer.h"
#include "tests/setup/engine/unpack/scratch_folder.h"

namespace {

// One file picked by collect: its path on disk, the name it gets inside the container
// (lib<n>\name) and its byte count, which is below 4 GiB because collect skips any file with a
// nonzero nFileSizeHigh.
struct SourceFile {
    std::wstring path;
    std::wstring entry;
    uint64_t size;
};

// Records where each entry landed while the container is written, so that baseline can seek
// straight to every chunk without parsing the container; size is the unpacked length and is summed
// into the throughput figure.
struct EntryLayout {
    std::wstring entry;
    uint32_t size;
    uint64_t start;                // offset of the entry's path length
    std::vector<uint64_t> chunks;  // offsets of its chunks' length fields
};

// Walks the tree depth first: it lists the files of one folder, then recurses into the subfolders
// it saw there. Once total reaches want, no more files are added, but the walk still visits every
// subfolder; empty files and files of 4 GiB or more are never taken.
void collect(const std::wstring& folder, std::vector<SourceFile>& out, uint64_t& total, uint64_t want)
{
    WIN32_FIND_DATAW fd;
    // A folder that cannot be listed is silently left out; the caller only notices because total
    // falls short of want.
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> subfolders;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            subfolders.push_back(folder + L"\\" + name);
        } else if (total < want && fd.nFileSizeHigh == 0 && fd.nFileSizeLow > 0) {
            // Spread the files over folders of 64, as a product's tree would be.
            const size_t index = out.size();
            // Files are numbered in the order found, so for example the 131st file (index 130)
            // becomes lib2\name.
            const std::wstring entry = L"lib" + std::to_wstring(index / 64) + L"\\" + name;
            out.push_back({folder + L"\\" + name, entry, fd.nFileSizeLow});
            // The test against want comes before the add, so total can overshoot want by up to one
            // file's size.
            total += fd.nFileSizeLow;
        }
    } while (FindNextFileW(h, &fd));
    // The find handle is closed before recursing, so at most one search handle is open at any
    // depth.
    FindClose(h);
    for (const std::wstring& sub : subfolders)
        collect(sub, out, total, want);
}

bool appendTo(HANDLE file, const std::string& bytes)
{
    DWORD n = 0;
    // Succeeds only if WriteFile reports success and every byte was written.
    return WriteFile(file, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
}

// Committed private memory (Wine leaves PrivateUsage at 0 but fills PagefileUsage).
size_t privateBytes()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    // A failing GetProcessMemoryInfo leaves pmc zeroed, so this returns 0.
    return pmc.PagefileUsage;
}

// Runs `work` while a sampler records the highest private memory above the level at the start.
template <class F>
double timed(F work, size_t& memoryGrowth)
{
    // The sampler polls about once a millisecond, so a spike shorter than that can be missed. peak
    // starts at the level before the run, so the growth is never negative. work runs on the
    // calling thread, and done is set only after the clock stops, so the join is not timed.
    std::atomic<bool> done{false};
    const size_t before = privateBytes();
    std::atomic<size_t> peak{before};
    std::thread sampler([&] {
        while (!done) {
            const size_t now = privateBytes();
            if (now > peak)
                peak = now;
            Sleep(1);
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    done = true;
    sampler.join();
    memoryGrowth = peak > before ? peak - before : 0;
    return seconds;
}

// For every recorded chunk offset it seeks there, reads the 4-byte length and then that many
// compressed bytes into a 1 MiB buffer. It inflates them in one uncompress call into a 512 KiB
// buffer and appends the result to the entry's file. The ok chain skips all remaining steps after
// the first failure, but the loop keeps going.
bool baseline(const std::wstring& container, const std::wstring& outFolder, const std::vector<EntryLayout>& layout)
{
    HANDLE in = CreateFileW(container.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    std::vector<Bytef> input(1048576), output(524288);
    bool ok = true;
    for (const EntryLayout& e : layout) {
        // CreateFileW does not create folders: the lib<n> folder must already exist, which
        // prepareBaseFolders sees to before each run.
        HANDLE out = CreateFileW((outFolder + L"\\" + e.entry).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return CloseHandle(in), false;
        for (uint64_t at : e.chunks) {
            LARGE_INTEGER pos;
            pos.QuadPart = LONGLONG(at);
            DWORD n = 0;
            uint32_t length = 0;
            ok = ok && SetFilePointerEx(in, pos, nullptr, FILE_BEGIN) && ReadFile(in, &length, 4, &n, nullptr)
                 && ReadFile(in, input.data(), length, &n, nullptr) && n == length;
            // produced goes in as the buffer's capacity and comes back as the bytes actually
            // inflated; a chunk that inflates past 524288 bytes makes uncompress fail and clears
            // ok.
            uLongf produced = uLongf(output.size());
            ok = ok && uncompress(output.data(), &produced, input.data(), length) == Z_OK;
            ok = ok && WriteFile(out, output.data(), DWORD(produced), &n, nullptr) && n == produced;
        }
        CloseHandle(out);
    }
    CloseHandle(in);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Unbuffered, so each round's line shows at once even if a later round hangs or the process is
    // killed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::wstring source = argc > 1 ? argv[1] : L"Z:\\usr\\lib\\i386-linux-gnu\\wine\\i386-windows";
    const uint64_t wantMiB = argc > 2 ? uint64_t(_wtoi(argv[2])) : 200;
    // The MiB figure is shifted into bytes, for example 200 becomes 209715200.
    const uint64_t want = wantMiB << 20;

    std::vector<SourceFile> files;
    uint64_t total = 0;
    collect(source, files, total, want);
    // Too little input is a setup problem, exit 2; a failed round later exits 1.
    if (total < want) {
        std::printf("only %.1f MiB of files under the source folder; %llu MiB wanted\n", total / 1048576.0,
                    (unsigned long long)wantMiB);
        return 2;
    }

    unpackfix::ScratchFolder root;
    const std::wstring src = root.makeFolder(L"src"), work = root.makeFolder(L"work");
    const std::wstring container = src + L"\\bench.qpk";
    std::vector<EntryLayout> layout;
    uint64_t containerSize = 0;
    {
        // The container is a header carrying the file count, followed by each file as putFile lays
        // it out; containerSize is the running end of the file, so every entry's start is its
        // absolute offset.
        HANDLE out = CreateFileW(container.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string bytes;
        qpkfix::putHeader(bytes, true, uint32_t(files.size()));
        bool ok = appendTo(out, bytes);
        containerSize = bytes.size();
        for (const SourceFile& f : files) {
            std::string content;
            // An unreadable file is replaced by the same number of 'x' bytes, so the entry count
            // in the header and the unpacked total still hold.
            if (!qpkfix::readBytes(f.path, content))
                content.assign(size_t(f.size), 'x');
            EntryLayout e{f.entry, uint32_t(content.size()), containerSize, {}};
            bytes.clear();
            // baseline seeks to the recorded chunk offsets from the start of the file, so they
            // must be absolute; containerSize is passed as this entry's position in the file.
            qpkfix::putFile(bytes, f.entry, content, 0, qpkfix::kDefaultChunk, 6, &e.chunks, containerSize);
            // After a failed append, the later appends are skipped, but the layout is still
            // filled; the failure is reported once the handle is closed.
            ok = ok && appendTo(out, bytes);
            containerSize += bytes.size();
            layout.push_back(std::move(e));
        }
        CloseHandle(out);
        if (!ok) {
            std::printf("could not write the container\n");
            return 2;
        }
    }
    uint64_t outputBytes = 0, chunkCount = 0;
    for (const EntryLayout& e : layout) {
        // outputBytes is what each run writes, and it is the numerator of both rates.
        outputBytes += e.size;
        chunkCount += e.chunks.size();
    }
    std::printf("container: %zu files, %llu chunks, %.1f MiB compressed, %.1f MiB unpacked\n", layout.size(),
                (unsigned long long)chunkCount, containerSize / 1048576.0, outputBytes / 1048576.0);

    const std::wstring baseFolder = work + L"\\base";
    // baseline's tree is deleted after every run, so before each run the folder part of every
    // entry (the text up to its first backslash) is created again. CreateDirectoryW failing on a
    // folder that already exists is ignored.
    auto prepareBaseFolders = [&] {
        CreateDirectoryW(baseFolder.c_str(), nullptr);
        for (const EntryLayout& e : layout)
            CreateDirectoryW((baseFolder + L"\\" + e.entry.substr(0, e.entry.find(L'\\'))).c_str(), nullptr);
    };

    // Times start at 1e9 seconds so the first round sets them; each side keeps its fastest round,
    // but its largest memory growth.
    double bestBase = 1e9, bestReader = 1e9;
    size_t baseMemory = 0, readerMemory = 0;
    const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 7;
    for (int round = 0; round < rounds; ++round) {
        size_t mem = 0;
        bool ok = true;
        double b = 0, r = 0;
        // Both lambdas share ok and mem, and each run overwrites them before they are read.
        auto runBaseline = [&] {
            prepareBaseFolders();
            b = timed([&] { ok = baseline(container, baseFolder, layout); }, mem);
            baseMemory = std::max(baseMemory, mem);
            unpackfix::deleteTree(baseFolder);
            return ok;
        };
        auto runReader = [&] {
            r = timed([&] { ok = Quelt::unpackPackageFile(src.c_str(), work.c_str(), L"bench"); }, mem);
            readerMemory = std::max(readerMemory, mem);
            // Removing the unpacked tree makes the next round start from an empty target again.
            unpackfix::deleteTree(work + L"\\bench");
            return ok;
        };
        // Alternate the order so that neither side always runs on a warmer cache.
        const bool first = round % 2 == 0 ? runBaseline() : runReader();
        const bool second = round % 2 == 0 ? runReader() : runBaseline();
        if (!first || !second) {
            std::printf("round %d failed\n", round + 1);
            return 1;
        }
        // The fastest round stands for each side, as the one least disturbed by other load.
        bestBase = std::min(bestBase, b);
        bestReader = std::min(bestReader, r);
        std::printf("round %d: baseline %.3f s, reader %.3f s\n", round + 1, b, r);
    }

    const double mib = outputBytes / 1048576.0;
    // Rates are unpacked MiB per second, for example 200 MiB in 1.6 s gives 125 MiB/s; a ratio
    // above 1 means the reader was faster.
    const double baseRate = mib / bestBase, readerRate = mib / bestReader;
    std::printf("baseline (read chunk + uncompress + WriteFile): %.1f MiB/s, private memory +%.1f MiB\n", baseRate,
                baseMemory / 1048576.0);
    std::printf("reader (unpackPackageFile):                    %.1f MiB/s, private memory +%.1f MiB\n", readerRate,
                readerMemory / 1048576.0);
    std::printf("ratio reader/baseline: %.3f (target 0.95)\n", readerRate / baseRate);

    // The same reader on a container a tenth the size: its memory must not follow the size.
    {
        const std::wstring small = src + L"\\small.qpk";
        HANDLE in = CreateFileW(container.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE out = CreateFileW(small.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // n rounds down, for example 3005 files gives 300, and layout[n] is the first entry left
        // out.
        const size_t n = layout.size() / 10;
        std::string header;
        qpkfix::putHeader(header, true, uint32_t(n));
        appendTo(out, header);
        // Entries lie one after the other: the first n of them are the bytes up to entry n.
        LARGE_INTEGER pos;
        pos.QuadPart = LONGLONG(layout[0].start);
        SetFilePointerEx(in, pos, nullptr, FILE_BEGIN);
        std::vector<char> buf(1 << 20);
        // The copy goes in 1 MiB pieces and stops early on a zero-byte read, which would leave
        // small.qpk short.
        for (uint64_t left = layout[n].start - layout[0].start; left > 0;) {
            DWORD got = 0;
            ReadFile(in, buf.data(), DWORD(std::min<uint64_t>(left, buf.size())), &got, nullptr);
            if (got == 0)
                break;
            DWORD put = 0;
            WriteFile(out, buf.data(), got, &put, nullptr);
            left -= got;
        }
        CloseHandle(in);
        CloseHandle(out);
        size_t mem = 0;
        bool ok = false;
        // Only success and memory growth are used here: compared with readerMemory, they show
        // whether memory follows the container size.
        timed([&] { ok = Quelt::unpackPackageFile(src.c_str(), work.c_str(), L"small"); }, mem);
        std::printf("reader on a tenth of the container (%zu files): %s, private memory +%.1f MiB\n", n,
                    ok ? "ok" : "FAILED", mem / 1048576.0);
    }
    return 0;
}
