/*
 * Builds an in-memory zip archive from a list of entries. Each entry becomes a local header
 * followed by its name and stored bytes, while a matching central-directory record is built in a
 * second string. The two strings are joined and closed by an end record that carries the entry
 * count, the directory's size and offset, and the archive comment. Every multi-byte field goes
 * through the little-endian helpers, and deflated entries are compressed by zlib as a raw stream.
 */
#include "tests/setup/engine/unpack/zip_writer.h"

#include <zlib.h>

#include <cstdint>

namespace zipfix {

namespace {

// Appends the low 16 bits little-endian: 0x1234 gives the bytes 0x34 then 0x12.
void u16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

// Writes the low half first, so the whole 32-bit value lands little-endian.
void u32(std::string& out, uint32_t v)
{
    u16(out, v & 0xFFFF);
    u16(out, v >> 16);
}

std::string rawDeflate(const std::string& data)
{
    z_stream z = {};
    // Negative window bits give a raw deflate stream with no zlib header or trailer, which is the
    // form zip method 8 stores.
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so a single Z_FINISH call can finish the stream; the string is
    // then cut down to total_out.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

std::string buildZip(const std::vector<ZipEntry>& entries, const std::string& comment)
{
    std::string local, central;
    const uint32_t dosTime = 0x6000, dosDate = 0x5A21;
    for (const ZipEntry& e : entries) {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        // Taken before this entry's header is appended, so it is where the header starts; the
        // central record points back there.
        const uint32_t offset = uint32_t(local.size());
        const bool folder = !e.name.empty() && e.name.back() == '/';
        const std::string stored = e.deflated ? rawDeflate(e.data) : e.data;
        const uint32_t method = e.deflated ? 8 : 0;
        u32(local, 0x04034b50);
        u16(local, 20);
        u16(local, 0);
        u16(local, method);
        u16(local, dosTime);
        u16(local, dosDate);
        u32(local, crc);
        u32(local, uint32_t(stored.size()));
        u32(local, uint32_t(e.data.size()));
        u16(local, uint32_t(e.name.size()));
        u16(local, 0);
        local += e.name;
        local += stored;

        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0);
        u16(central, method);
        u16(central, dosTime);
        u16(central, dosDate);
        u32(central, crc);
        u32(central, uint32_t(stored.size()));
        u32(central, uint32_t(e.data.size()));
        u16(central, uint32_t(e.name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        // DOS attributes: directory for names ending in a slash, archive for everything else.
        u32(central, folder ? 0x10 : 0x20);
        u32(central, offset);
        central += e.name;
    }
    std::string out = local + central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, uint32_t(entries.size()));
    u16(out, uint32_t(entries.size()));
    u32(out, uint32_t(central.size()));
    // The central directory begins right after all local records, so its offset equals their total
    // size.
    u32(out, uint32_t(local.size()));
    u16(out, uint32_t(comment.size()));
    out += comment;
    return out;
}

} // namespace zipfix
