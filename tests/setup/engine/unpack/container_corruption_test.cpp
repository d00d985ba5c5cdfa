/*
 * Fuzzes the package unpacker with two thousand seeded mutations of one well-formed container and
 * judges each result against expect, an in-memory reading of the same bytes built on ByteReader
 * and zlib. For every mutant the bytes go to src\pkg.qpk and are unpacked into work\pkg. The test
 * then checks that nothing appeared beside src and work, compares the outcome with the model, and
 * empties the package folder before the next mutant. At the end it requires both outcomes to have
 * occurred often enough, no stray z7fz file above the scratch root, and every unpack to have
 * stayed under five seconds.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <zlib.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "setup/engine/entry_path.h"
#include "setup/engine/package_container.h"
#include "tests/setup/engine/unpack/qpk_writer.h"
#include "tests/setup/engine/unpack/scratch_folder.h"

using namespace qpkfix;

namespace {

// An independent in-memory reading of a container: what a correct reader must produce. Files
// are keyed by their upper-cased path, as the file system compares names without case.
struct Expectation {
    // Stays false whenever expect returns early, so any broken rule means the unpacker must fail
    // as well.
    bool valid = false;
    // Key is the upper-cased path with slashes turned into backslashes; value is the path as
    // stored and its inflated content. A later entry with the same key overwrites the earlier one,
    // as a rewritten file would.
    std::map<std::wstring, std::pair<std::wstring, std::string>> files;
    bool unusualName = false; // a name outside printable ASCII: the file system may refuse it
};

// Forward-only cursor over a borrowed string, which must outlive the reader. Each read first
// checks the remaining length and leaves the cursor unmoved on failure.
class ByteReader {
public:
    explicit ByteReader(const std::string& b) : b_(b) {}
    bool take(size_t n, const char*& p)
    {
        // Comparing against size minus position rather than position plus n keeps a huge n from
        // overflowing; the position never passes the size, so the subtraction cannot wrap.
        if (n > b_.size() - at_)
            return false;
        p = b_.data() + at_;
        at_ += n;
        return true;
    }
    bool u8(uint32_t& v) { return le(1, v); }
    bool u16(uint32_t& v) { return le(2, v); }
    bool u32(uint32_t& v) { return le(4, v); }
    size_t left() const { return b_.size() - at_; }

private:
    bool le(size_t n, uint32_t& v)
    {
        const char* p;
        if (!take(n, p))
            return false;
        v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= uint32_t(uint8_t(p[i])) << (8 * i);
        return true;
    }
    const std::string& b_;
    size_t at_ = 0;
};

std::wstring upper(const std::wstring& s)
{
    std::wstring u = s;
    // The empty check avoids taking the address of the first character of an empty string.
    if (!u.empty())
        CharUpperBuffW(&u[0], DWORD(u.size()));
    return u;
}

// Returns at the first rule the bytes break, with valid still false. prefixLength is the package
// folder length plus one for its separator, used only for the composed path limit.
Expectation expect(const std::string& bytes, size_t prefixLength)
{
    Expectation e;
    ByteReader r(bytes);
    const char* p;
    if (!r.take(12, p))
        return e;
    // When the info magic comes first, 139 further bytes are skipped and the package magic must be
    // the next 12; otherwise the first 12 bytes must already be the package magic.
    if (std::string(p, 12) == "qTAL FileInf") {
        if (!r.take(139, p) || !r.take(12, p))
            return e;
    }
    if (std::string(p, 12) != "qTAL Package")
        return e;
    uint32_t count;
    // Sixteen header bytes are skipped before the count. A count is refused when five times it
    // exceeds the bytes left, so 100 bytes left allow at most 20 entries; the 64-bit product keeps
    // a count near 2^32 from wrapping.
    if (!r.take(16, p) || !r.u32(count) || uint64_t(count) * 5 > r.left())
        return e;
    std::map<std::wstring, bool> isFolder; // upper-cased path -> folder (true) or file
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length, kind;
        if (!r.u16(length) || !r.take(size_t(length) * 2, p))
            return e;
        std::wstring path(length, L'\0');
        for (uint32_t k = 0; k < length; ++k)
            path[k] = wchar_t(uint8_t(p[2 * k]) | (uint8_t(p[2 * k + 1]) << 8));
        // Only kinds 0, 1 and 255 pass. A kind 255 entry carries just its path, which is still
        // checked for confinement before the entry is skipped.
        if (!r.u8(kind) || (kind != 0 && kind != 1 && kind != 255))
            return e;
        if (!Quelt::isConfinedEntryPath(path.data(), path.size()))
            return e;
        if (kind == 255)
            continue;
        uint32_t size, reserved;
        // A size is refused when it exceeds 1032 times the bytes left: with 100 bytes left, 103200
        // is the largest size allowed.
        if (!r.u32(size) || !r.u32(reserved) || uint64_t(size) > uint64_t(r.left()) * 1032)
            return e;
        // Package folder, separator and entry path together must stay under 1024 units: a
        // 1000-unit name after a 30-unit prefix gives 1030 and fails.
        if (prefixLength + path.size() >= 1024)
            return e;
        // Such a name keeps the container valid; it only excuses a later refusal with
        // outputNotCreated.
        for (wchar_t c : path) {
            if (c < 0x20 || c > 0x7E)
                e.unusualName = true;
        }
        const std::wstring key = upper(path);
        // Every separator ends a folder prefix: for A\B/C.TXT the prefixes A and A/B are recorded,
        // as A and A\B, and a prefix already recorded as a file makes the container invalid.
        for (size_t cut = key.find_first_of(L"\\/"); cut != std::wstring::npos; cut = key.find_first_of(L"\\/", cut + 1)) {
            std::wstring folder = key.substr(0, cut);
            for (wchar_t& c : folder)
                c = c == L'/' ? L'\\' : c;
            auto it = isFolder.find(folder);
            if (it != isFolder.end() && !it->second)
                return e; // a file stands where a folder is needed
            isFolder[folder] = true;
        }
        std::wstring fileKey = key;
        for (wchar_t& c : fileKey)
            c = c == L'/' ? L'\\' : c;
        auto it = isFolder.find(fileKey);
        // This also catches a later entry whose path equals a folder recorded for an earlier file.
        if (it != isFolder.end() && it->second)
            return e; // a folder stands where the file goes
        isFolder[fileKey] = false;
        std::string content;
        // Static, so the 512 KiB output buffer is allocated once for all mutants. uncompress fails
        // when a chunk inflates to more than this, which is how a single chunk above 512 KiB is
        // rejected.
        static std::vector<Bytef> out(524288);
        // Chunks are read until the content reaches the declared size, so the last chunk may
        // overshoot it, and a size of 0 reads no chunk at all.
        while (content.size() < size) {
            uint32_t c;
            // A chunk length above 1 MiB is refused before its bytes are taken.
            if (!r.u32(c) || c > 1048576 || !r.take(c, p))
                return e;
            uLongf produced = uLongf(out.size());
            if (uncompress(out.data(), &produced, reinterpret_cast<const Bytef*>(p), c) != Z_OK)
                return e;
            content.append(reinterpret_cast<char*>(out.data()), produced);
        }
        e.files[fileKey] = {path, content};
    }
    e.valid = true;
    return e;
}

// Sorted names directly inside the folder that match the pattern, without the dot entries; a
// missing or unreadable folder gives an empty list.
std::vector<std::wstring> topLevel(const std::wstring& folder, const wchar_t* pattern = L"*")
{
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\" + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    do {
        if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0)
            out.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(out.begin(), out.end());
    return out;
}

// Common seed of every mutant: an info block and six entries, among them a marker, files split
// into several chunks and an empty file written field by field, so that mutations can land on each
// part of the format.
std::string baseContainer()
{
    std::string c;
    putHeader(c, true, 6);
    putFile(c, L"z7fz_readme.txt", makeContent(700, 11));
    putFile(c, L"bin\\tool.dll", makeContent(1500, 12, false), 1, 600);
    putMarker(c, L"marker");
    putFile(c, L"bin\\sub\\data.bin", makeContent(2500, 13), 0, 1000);
    putEntryHead(c, L"empty.dat", 0);
    putFileFields(c, 0);
    putFile(c, L"last.cfg", "k=v");
    return c;
}

// Applies exactly one of six edits chosen uniformly. Inserting, removing and cutting shift every
// later field, while overwrites keep all offsets in place.
std::string mutate(const std::string& base, std::mt19937& rng)
{
    std::string m = base;
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    // Boundary values for length and count fields, including both sides of 0x80000 (512 KiB) and
    // 0x100000 (1 MiB).
    static const uint32_t interesting[] = {0, 1, 2, 0xFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF, 0x100000,
                                           0x100001, 0x80000, 0x80001, 1000, 3};
    switch (pick(6)) {
    case 0: // a few random bytes
        for (size_t n = 1 + pick(4); n > 0; --n)
            m[pick(m.size())] = char(rng());
        break;
    case 1: // cut short
        // pick may return 0, leaving an empty container.
        m.resize(pick(m.size()));
        break;
    case 2: { // an interesting number over any four bytes
        // Limiting the start to size minus 3 keeps all four written bytes inside the string; m
        // still equals base here, so the base must be at least four bytes long.
        const size_t at = pick(m.size() - 3);
        const uint32_t v = interesting[pick(sizeof(interesting) / sizeof(interesting[0]))];
        for (int i = 0; i < 4; ++i)
            m[at + i] = char(v >> (8 * i));
        break;
    }
    case 3: // bytes inserted
        m.insert(pick(m.size()), std::string(1 + pick(8), char(rng())));
        break;
    case 4: { // a range removed
        const size_t at = pick(m.size());
        m.erase(at, 1 + pick(32));
        break;
    }
    default: { // a range copied over another place
        const size_t from = pick(m.size()), to = pick(m.size());
        // n is clipped so that neither the source range nor the target range runs past the end;
        // replacing n bytes with n bytes keeps the length unchanged.
        const size_t n = std::min({size_t(1 + pick(64)), m.size() - from, m.size() - to});
        m.replace(to, n, base.substr(from, n));
        break;
    }
    }
    return m;
}

} // namespace

TEST(PackageContainerCorruption, MutantsFailCleanlyAndNeverWriteOutside)
{
    unpackfix::ScratchFolder root;
    const std::wstring src = root.makeFolder(L"src");
    const std::wstring work = root.makeFolder(L"work");
    const std::wstring package = work + L"\\pkg";
    const std::string base = baseContainer();
    // Entries land under work\pkg, so each entry path is prefixed by that folder and one
    // backslash.
    const size_t prefixLength = package.size() + 1;
    // Without this guard a flaw in the model could make every mutant count as invalid and pass
    // trivially.
    ASSERT_TRUE(expect(base, prefixLength).valid) << "the model must accept the unmutated container";

    // A fixed seed makes every run see the same mutants, so a failing mutant index can be
    // reproduced.
    std::mt19937 rng(20260601);
    const int kMutants = 2000;
    int failures = 0, successes = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < kMutants; ++i) {
        const std::string m = mutate(base, rng);
        ASSERT_TRUE(writeBytes(src + L"\\pkg.qpk", m));
        const auto started = std::chrono::steady_clock::now();
        const Quelt::UnpackReport report = Quelt::unpackPackageFileReport(src.c_str(), work.c_str(), L"pkg");
        // Only the slowest unpack is kept; it is checked against five seconds at the end.
        slowest = std::max(slowest, std::chrono::steady_clock::now() - started);
        const Expectation e = expect(m, prefixLength);

        SCOPED_TRACE("mutant " + std::to_string(i) + ": " + Quelt::unpackStatusName(report.status));
        // Only the scratch root, the work folder and the package folder can receive anything; the
        // folders around the scratch root are checked once at the end.
        ASSERT_EQ(topLevel(root.path()), (std::vector<std::wstring>{L"src", L"work"}));
        ASSERT_EQ(topLevel(src), std::vector<std::wstring>{L"pkg.qpk"});
        ASSERT_EQ(topLevel(work), std::vector<std::wstring>{L"pkg"});
        // An invalid container must fail. A valid one may fail only with outputNotCreated, and
        // only when it holds an unusual name. A success must reproduce the model's files exactly.
        if (!e.valid) {
            ASSERT_FALSE(report.succeeded()) << "an invalid container was accepted";
        } else if (!report.succeeded()) {
            ASSERT_TRUE(e.unusualName && report.status == Quelt::UnpackStatus::outputNotCreated)
                << "a valid container was refused at entry " << report.entry;
        } else {
            size_t fileCount = 0;
            for (const std::wstring& p : unpackfix::listTree(package))
                fileCount += p.back() != L'\\';
            ASSERT_EQ(fileCount, e.files.size());
            for (const auto& f : e.files) {
                std::string actual;
                ASSERT_TRUE(readBytes(package + L"\\" + f.second.first, actual)) << unpackfix::narrow(f.second.first);
                ASSERT_TRUE(actual == f.second.second) << unpackfix::narrow(f.second.first);
            }
        }
        (report.succeeded() ? successes : failures)++;
        // Clearing the package folder keeps one mutant's files from satisfying the next mutant's
        // comparison; the emptiness check skips the delete when nothing was written.
        if (!topLevel(package).empty())
            unpackfix::deleteTree(package);
    }
    // The scratch root's parent is searched for names starting with z7fz, the prefix of the readme
    // entry, in case a mutated path climbed out.
    const std::wstring parent = root.path().substr(0, root.path().find_last_of(L'\\'));
    EXPECT_TRUE(topLevel(parent, L"z7fz*").empty());
    // Both outcomes must have been exercised for the run to mean anything.
    EXPECT_GT(failures, kMutants / 2);
    EXPECT_GT(successes, 10);
    // A mutated length field must not make any single unpack run for seconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count(), 5000);
}
