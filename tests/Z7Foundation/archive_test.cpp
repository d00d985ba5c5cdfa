/*
 * Checks the byte layout and behaviour of Z7Archive over a Z7MemoryStream. An archive is a 20-byte
 * header followed by 10-byte items: a key byte, a type byte, a 4-byte next position, and a 4-byte
 * field that holds the data size for a value or the first child's position for a container (type
 * 0). Items are chained through their next fields under a root item at offset 20. ArchiveFixture
 * creates the archive for writing and reopen() reads the same bytes back, so most cases write,
 * compare the raw bytes, then read. The error codes seen are 1 and 2 for header identity and
 * version, 3 for corruption, 4 for a missing pathInto key, 5 for keys missing in the position and
 * array helpers, 6 for a type mismatch and 7 for a size or count mismatch.
 */
#include "test_support.h"

using namespace Quelt;
using z7test::Bytes;
using z7test::concat;
using z7test::itemHeader;
using z7test::zeros;

namespace {

// The 20 header bytes of a fresh archive. HeaderFaults shows that bytes 5 to 19 must stay zero.
const Bytes kHeader = concat({Bytes{0x47, 0x91, 0x56, 0x63, 0x01}, zeros(15)});

// A memory stream with a freshly created archive over it.
struct ArchiveFixture {
    // open with true creates the archive. The first case shows it writes the header and an empty
    // root, 30 bytes in all, so every case starts from that layout.
    explicit ArchiveFixture(Z7ByteOrder order = Z7LittleEndian) : stream(order) {
        stream.init(32, true, 0, false, 0);
        archive.open(stream, true);
    }
    Bytes bytes() const { return z7test::bytesOf(stream); }
    // Reopens the same bytes for reading, as a receiver would.
    void reopen() {
        // Reopening from position 0 reads the header again over the same buffer, so everything
        // written so far is what a reader sees.
        stream.seek(0);
        archive.open(stream, false);
    }
    Z7MemoryStream stream;
    Z7Archive archive;
};

template <class F>
void expectArchiveError(F f, const wchar_t* message, int code) {
    try {
        f();
        ADD_FAILURE() << "no error, expected code " << code;
    } catch (const Z7RangeException&) {
        ADD_FAILURE() << "range error, expected code " << code;
    } catch (const Z7Exception& e) {
        EXPECT_EQ(z7test::w(e.message()), message);
        EXPECT_EQ(e.code(), code);
    }
}

} // namespace

// A fresh archive is the header plus a root whose next and first-child fields are 0. It reopens as
// version 1, and a lookup in it answers false.
TEST(Z7ArchiveFormatTest, FreshArchiveIsHeaderAndEmptyRoot) {
    ArchiveFixture f;
    EXPECT_EQ(f.bytes(), concat({kHeader, itemHeader(0, 0, 0, 0)}));
    EXPECT_EQ(f.bytes().size(), 30u);
    f.reopen();
    EXPECT_EQ(f.archive.version(), 1);
    Z7Archive::Entry e;
    EXPECT_FALSE(f.archive.findItem(1, e));
}

// In big-endian order the header's first four bytes are reversed, and every multi-byte field
// follows the stream's order. Here that is the root's first-child position 30, item 1's size 4 and
// its value 5.
TEST(Z7ArchiveFormatTest, BigEndianHeader) {
    ArchiveFixture f(Z7BigEndian);
    f.archive.writeUInt32(1, 5);
    EXPECT_EQ(f.bytes(), concat({Bytes{0x63, 0x56, 0x91, 0x47, 0x01}, zeros(15),
                                 Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 30},            // root: size 30
                                 Bytes{1, 7, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 5}}));  // key 1 = 5
}

// Each case changes one byte of a fresh archive before reopening. A change in the first four bytes
// gives code 1, and version byte 2 gives code 2. Version 0 is accepted and reported by version().
// A nonzero byte at 5 or 19, or a root whose key or type is not 0, gives code 3.
TEST(Z7ArchiveFormatTest, HeaderFaults) {
    struct Case {
        size_t offset;
        uint8_t value;
        int code;  // 0: accepted
    } cases[] = {
        {0, 0x48, 1}, {3, 0x00, 1}, {4, 0x02, 2}, {4, 0x00, 0}, {5, 0x01, 3}, {19, 0x80, 3},
        {20, 0x01, 3},  // root key
        {21, 0x06, 3},  // root type
    };
    for (const Case& c : cases) {
        ArchiveFixture f;
        f.stream.buffer()[c.offset] = c.value;
        if (c.code == 0) {
            f.reopen();
            EXPECT_EQ(f.archive.version(), c.value);
        } else {
            expectArchiveError([&] { f.reopen(); }, L"Z7Archive::readHeader()", c.code);
        }
    }
}

// The first value under the root sets the root's first-child field to 30. Item 1 is appended at 30
// and its four data bytes fill 40 to 43.
TEST(Z7ArchiveWriteTest, FirstValueLinksIntoTheRoot) {
    ArchiveFixture f;
    f.archive.writeUInt32(1, 5);
    Bytes expected = concat({kHeader, itemHeader(0, 0, 0, 30), itemHeader(1, 7, 0, 4), Bytes{5, 0, 0, 0}});
    EXPECT_EQ(f.bytes(), expected);

    // Rewriting the key changes only the value bytes.
    f.archive.writeUInt32(1, 6);
    // Byte 40 is the low byte of the little-endian value, so rewriting 5 as 6 touches only that
    // byte.
    expected[40] = 6;
    EXPECT_EQ(f.bytes(), expected);

    // Another type under the same key is refused and changes nothing.
    expectArchiveError([&] { f.archive.writeInt32(1, 7); }, L"Z7Archive::findItem()", 6);
    EXPECT_EQ(f.bytes(), expected);

    // A second key is linked through the first item's next field.
    f.archive.writeUInt8(2, 9);
    // Item 2 goes right after item 1's data, at 44. Byte 32 is the low byte of item 1's next
    // field, which starts after its key and type bytes at 30 and 31.
    expected[32] = 44;
    expected = concat({expected, itemHeader(2, 3, 0, 1), Bytes{9}});
    EXPECT_EQ(f.bytes(), expected);
}

// For type codes 1 to 12, one little-endian value is written under key 1. The raw item must carry
// that code and the data's size. After reopening, the typed read, itemInfo and the data helpers
// must agree. The data always starts at 40: 20 header bytes plus the root's 10 plus the item's 10.
TEST(Z7ArchiveWriteTest, EveryTypeCode) {
    struct Case {
        uint8_t type;
        void (*write)(Z7Archive&);
        Bytes data;
        void (*check)(Z7Archive&);
    } cases[] = {
        {1, [](Z7Archive& a) { a.writeBool(1, true); }, {1},
         [](Z7Archive& a) { bool v = false; EXPECT_TRUE(a.readBool(1, v)); EXPECT_TRUE(v); }},
        {2, [](Z7Archive& a) { a.writeInt8(1, -2); }, {0xFE},
         [](Z7Archive& a) { int8_t v = 0; EXPECT_TRUE(a.readInt8(1, v)); EXPECT_EQ(v, -2); }},
        {3, [](Z7Archive& a) { a.writeUInt8(1, 200); }, {200},
         [](Z7Archive& a) { uint8_t v = 0; EXPECT_TRUE(a.readUInt8(1, v)); EXPECT_EQ(v, 200); }},
        {4, [](Z7Archive& a) { a.writeInt16(1, -2); }, {0xFE, 0xFF},
         [](Z7Archive& a) { int16_t v = 0; EXPECT_TRUE(a.readInt16(1, v)); EXPECT_EQ(v, -2); }},
        {5, [](Z7Archive& a) { a.writeUInt16(1, 0x1234); }, {0x34, 0x12},
         [](Z7Archive& a) { uint16_t v = 0; EXPECT_TRUE(a.readUInt16(1, v)); EXPECT_EQ(v, 0x1234); }},
        {6, [](Z7Archive& a) { a.writeInt32(1, -5); }, {0xFB, 0xFF, 0xFF, 0xFF},
         [](Z7Archive& a) { int32_t v = 0; EXPECT_TRUE(a.readInt32(1, v)); EXPECT_EQ(v, -5); }},
        {7, [](Z7Archive& a) { a.writeUInt32(1, 0xA1B2C3D4); }, {0xD4, 0xC3, 0xB2, 0xA1},
         [](Z7Archive& a) { uint32_t v = 0; EXPECT_TRUE(a.readUInt32(1, v)); EXPECT_EQ(v, 0xA1B2C3D4u); }},
        {8, [](Z7Archive& a) { a.writeInt64(1, -2); }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](Z7Archive& a) { int64_t v = 0; EXPECT_TRUE(a.readInt64(1, v)); EXPECT_EQ(v, -2); }},
        {9, [](Z7Archive& a) { a.writeUInt64(1, 0x0102030405060708ULL); }, {8, 7, 6, 5, 4, 3, 2, 1},
         [](Z7Archive& a) { uint64_t v = 0; EXPECT_TRUE(a.readUInt64(1, v)); EXPECT_EQ(v, 0x0102030405060708ULL); }},
        {10, [](Z7Archive& a) { a.writeFloat32(1, 1.0f); }, {0, 0, 0x80, 0x3F},
         [](Z7Archive& a) { float v = 0; EXPECT_TRUE(a.readFloat32(1, v)); EXPECT_EQ(v, 1.0f); }},
        {11, [](Z7Archive& a) { a.writeFloat64(1, 2.0); }, {0, 0, 0, 0, 0, 0, 0, 0x40},
         [](Z7Archive& a) { double v = 0; EXPECT_TRUE(a.readFloat64(1, v)); EXPECT_EQ(v, 2.0); }},
        {12, [](Z7Archive& a) { a.writeBinary(1, "xyz", 3); }, {'x', 'y', 'z'},
         [](Z7Archive& a) { char v[3] = {}; EXPECT_TRUE(a.readBinary(1, v, 3)); EXPECT_EQ(std::string(v, 3), "xyz"); }},
    };
    for (const Case& c : cases) {
        // Labels any failure with the type code of the case.
        SCOPED_TRACE(static_cast<int>(c.type));
        ArchiveFixture f;
        c.write(f.archive);
        EXPECT_EQ(f.bytes(), concat({kHeader, itemHeader(0, 0, 0, 30),
                                     itemHeader(1, c.type, 0, static_cast<uint32_t>(c.data.size())), c.data}));
        f.reopen();
        c.check(f.archive);
        uint8_t type = 0;
        uint32_t size = 0;
        EXPECT_TRUE(f.archive.itemInfo(1, &type, &size));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.data.size());
        EXPECT_EQ(f.archive.readDataPosition(1), 40u);
        EXPECT_EQ(f.archive.readDataSize(1), c.data.size());
    }
}

// An array is a container. Key 3 sits at 30 with its first child at 40. That child is key 1, a
// UINT32 element count 3, with next 54. Key 2 at 54 is a BINARY item whose six bytes at 64 to 69
// hold the int16 elements.
TEST(Z7ArchiveWriteTest, ArrayLayoutAndInPlaceRewrite) {
    ArchiveFixture f;
    int16_t values[] = {1, 2, -1};
    f.archive.writeInt16Array(3, values, 3);
    Bytes expected = concat({kHeader, itemHeader(0, 0, 0, 30), itemHeader(3, 0, 0, 40), itemHeader(1, 7, 54, 4),
                             Bytes{3, 0, 0, 0}, itemHeader(2, 12, 0, 6), Bytes{1, 0, 2, 0, 0xFF, 0xFF}});
    EXPECT_EQ(f.bytes(), expected);
    EXPECT_EQ(f.archive.readArrayDataPosition(3), 64u);
    EXPECT_EQ(f.archive.readArrayCount(3), 3u);

    // With the same element count, the new elements overwrite bytes 64 to 69 and no other byte
    // changes.
    int16_t again[] = {7, 8, 9};
    f.archive.writeInt16Array(3, again, 3);
    Bytes rewritten = expected;
    rewritten[64] = 7;
    rewritten[65] = 0;
    rewritten[66] = 8;
    rewritten[67] = 0;
    rewritten[68] = 9;
    rewritten[69] = 0;
    EXPECT_EQ(f.bytes(), rewritten);

    // Another element count is refused before anything (the count included) changes.
    int16_t four[] = {1, 2, 3, 4};
    expectArchiveError([&] { f.archive.writeInt16Array(3, four, 4); }, L"Z7Archive::findItem()", 7);
    EXPECT_EQ(f.bytes(), rewritten);
    // After the refused write the path is back at the root, so the array's container is not left
    // entered on error.
    EXPECT_EQ(f.archive.path().size(), 1u);
}

// reserveInt32Array lays out the array container for 4 elements, 16 zero data bytes from 64 to 79.
// updateInt32Array takes its values, a count and then a start index. Here part goes to elements 1
// and 2, which are data bytes 4 to 11.
TEST(Z7ArchiveWriteTest, ReserveAndUpdateInPlace) {
    ArchiveFixture f;
    f.archive.reserveInt32Array(5, 4);
    EXPECT_EQ(f.bytes().size(), 64u + 16u);
    EXPECT_EQ(f.bytes().back(), 0);  // the last byte of the area is written
    int32_t part[] = {-1, 0x01020304};
    f.archive.updateInt32Array(5, part, 2, 1);
    Bytes all = f.bytes();
    Bytes data(all.begin() + 64, all.end());
    EXPECT_EQ(Bytes(data.begin() + 4, data.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
    int32_t tail[] = {99};
    // Start 3 with one value reaches exactly the last of the 4 elements.
    f.archive.updateInt32Array(5, tail, 1, 3);
    f.archive.updateInt32Array(5, tail, 1, 0);
    int32_t back[4] = {};
    EXPECT_TRUE(f.archive.readInt32Array(5, back));
    EXPECT_EQ(back[0], 99);
    EXPECT_EQ(back[1], -1);
    EXPECT_EQ(back[2], 0x01020304);
    EXPECT_EQ(back[3], 99);
    // Reserving again keeps the contents.
    f.archive.reserveInt32Array(5, 4);
    EXPECT_TRUE(f.archive.readInt32Array(5, back));
    EXPECT_EQ(back[1], -1);

    // Key 6 does not exist and gives 5. Two values from start 3 would run past element 3 and give
    // 7.
    expectArchiveError([&] { f.archive.updateInt32Array(6, tail, 1, 0); }, L"updateArray", 5);
    expectArchiveError([&] { f.archive.updateInt32Array(5, part, 2, 3); }, L"updateArray", 7);
    f.archive.addPath(7);
    f.archive.pathInto(7);
    f.archive.writeUInt32(2, 1);
    f.archive.pathOut();
    // Container 7 holds key 2 as a UINT32 instead of array data, which gives 6. Container 8 is
    // empty and gives 5. None of these failures leaves the path inside a container.
    expectArchiveError([&] { f.archive.updateInt32Array(7, tail, 1, 0); }, L"updateArray", 6);
    f.archive.addPath(8);
    expectArchiveError([&] { f.archive.updateInt32Array(8, tail, 1, 0); }, L"updateArray", 5);
    EXPECT_EQ(f.archive.path().size(), 1u);
}

// Every element type is written and read back in both byte orders. Wider elements are stored in
// the stream's order, so the round trip must undo that order when reading.
TEST(Z7ArchiveWriteTest, ArraysOfEveryElementTypeRoundTripInBothOrders) {
    for (Z7ByteOrder order : {Z7LittleEndian, Z7BigEndian}) {
        ArchiveFixture f(order);
        bool b[] = {true, false, true};
        int8_t i8[] = {-1, 2};
        uint8_t u8[] = {255, 0};
        int16_t i16[] = {-300, 300};
        uint16_t u16[] = {65535, 1};
        int32_t i32[] = {-70000, 5};
        uint32_t u32[] = {4000000000u};
        int64_t i64[] = {-5000000000LL, 1};
        uint64_t u64[] = {18000000000000000000ULL};
        float fl[] = {0.5f, -1.5f};
        double db[] = {1e300, -2.5};
        f.archive.writeBoolArray(1, b, 3);
        f.archive.writeInt8Array(2, i8, 2);
        f.archive.writeUInt8Array(3, u8, 2);
        f.archive.writeInt16Array(4, i16, 2);
        f.archive.writeUInt16Array(5, u16, 2);
        f.archive.writeInt32Array(6, i32, 2);
        f.archive.writeUInt32Array(7, u32, 1);
        f.archive.writeInt64Array(8, i64, 2);
        f.archive.writeUInt64Array(9, u64, 1);
        f.archive.writeFloat32Array(10, fl, 2);
        f.archive.writeFloat64Array(11, db, 2);
        if (order == Z7BigEndian) {
            // Elements are stored in the stream's order: -300 is FE D4.
            uint32_t p = f.archive.readArrayDataPosition(4);
            EXPECT_EQ(f.stream.buffer()[p], 0xFE);
            EXPECT_EQ(f.stream.buffer()[p + 1], 0xD4);
        }
        f.reopen();
        bool rb[3] = {};
        int8_t ri8[2];
        uint8_t ru8[2];
        int16_t ri16[2];
        uint16_t ru16[2];
        int32_t ri32[2];
        uint32_t ru32[1];
        int64_t ri64[2];
        uint64_t ru64[1];
        float rfl[2];
        double rdb[2];
        EXPECT_TRUE(f.archive.readBoolArray(1, rb));
        EXPECT_TRUE(f.archive.readInt8Array(2, ri8));
        EXPECT_TRUE(f.archive.readUInt8Array(3, ru8));
        EXPECT_TRUE(f.archive.readInt16Array(4, ri16));
        EXPECT_TRUE(f.archive.readUInt16Array(5, ru16));
        EXPECT_TRUE(f.archive.readInt32Array(6, ri32));
        EXPECT_TRUE(f.archive.readUInt32Array(7, ru32));
        EXPECT_TRUE(f.archive.readInt64Array(8, ri64));
        EXPECT_TRUE(f.archive.readUInt64Array(9, ru64));
        EXPECT_TRUE(f.archive.readFloat32Array(10, rfl));
        EXPECT_TRUE(f.archive.readFloat64Array(11, rdb));
        EXPECT_TRUE(rb[0] && !rb[1] && rb[2]);
        EXPECT_EQ(0, memcmp(i8, ri8, sizeof i8));
        EXPECT_EQ(0, memcmp(u8, ru8, sizeof u8));
        EXPECT_EQ(0, memcmp(i16, ri16, sizeof i16));
        EXPECT_EQ(0, memcmp(u16, ru16, sizeof u16));
        EXPECT_EQ(0, memcmp(i32, ri32, sizeof i32));
        EXPECT_EQ(0, memcmp(u32, ru32, sizeof u32));
        EXPECT_EQ(0, memcmp(i64, ri64, sizeof i64));
        EXPECT_EQ(0, memcmp(u64, ru64, sizeof u64));
        EXPECT_EQ(0, memcmp(fl, rfl, sizeof fl));
        EXPECT_EQ(0, memcmp(db, rdb, sizeof db));
        int16_t partial[1];
        // Array reads take a start index and then a count. Start 1 with count 1 returns element 1,
        // which is 300.
        EXPECT_TRUE(f.archive.readInt16Array(4, partial, 1, 1));
        EXPECT_EQ(partial[0], 300);
        // A missing key makes an array read answer false, while readArrayCount and the position
        // helpers throw code 5 for it.
        EXPECT_FALSE(f.archive.readInt16Array(40, partial));
    }
}

// On four elements, start 2 with count 3 fails with the count outside [1, 2], the number of
// elements left. Start 4 fails against a maximum start of 3, and start 5 also throws. The path
// stays at the root plus container 9 after each failure.
TEST(Z7ArchiveReadTest, ArrayRangeErrorsKeepThePath) {
    ArchiveFixture f;
    int8_t values[] = {1, 2, 3, 4};
    f.archive.addPath(9);
    f.archive.pathInto(9);
    f.archive.writeInt8Array(1, values, 4);
    int8_t out[4];
    try {
        f.archive.readInt8Array(1, out, 2, 3);
        FAIL() << "range accepted";
    } catch (const Z7RangeException& e) {
        EXPECT_EQ(e.range().value, 3);
        EXPECT_EQ(e.range().min, 1);
        EXPECT_EQ(e.range().max, 2);
    }
    EXPECT_EQ(f.archive.path().size(), 2u);
    EXPECT_EQ(f.archive.path().back().key, 9);
    try {
        f.archive.readInt8Array(1, out, 4, 1);
        FAIL() << "start accepted";
    } catch (const Z7RangeException& e) {
        EXPECT_EQ(e.range().value, 4);
        EXPECT_EQ(e.range().max, 3);
    }
    EXPECT_THROW(f.archive.readInt8Array(1, out, 5, 0), Z7RangeException);
    EXPECT_EQ(f.archive.path().size(), 2u);
    EXPECT_TRUE(f.archive.readInt8Array(1, out, 1, 0));  // count 0: to the end
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 4);
    // Wrong element type: the data item's size differs.
    int16_t wide[4];
    expectArchiveError([&] { f.archive.readInt16Array(1, wide); }, L"Z7Archive::findItem()", 7);
}

// Reading a UINT32 from an INT32 gives 6, and a three-byte readBinary of two stored bytes gives 7.
// A missing key answers false and leaves u unchanged. pathInto gives 4 and the position helpers
// give 5 for the same missing key.
TEST(Z7ArchiveReadTest, LookupErrorsAndChains) {
    ArchiveFixture f;
    f.archive.writeInt32(1, 5);
    f.archive.writeBinary(2, "ab", 2);
    uint32_t u = 0;
    expectArchiveError([&] { f.archive.readUInt32(1, u); }, L"Z7Archive::findItem()", 6);
    char buf[3];
    expectArchiveError([&] { f.archive.readBinary(2, buf, 3); }, L"Z7Archive::findItem()", 7);
    EXPECT_FALSE(f.archive.readUInt32(3, u));
    EXPECT_EQ(u, 0u);
    expectArchiveError([&] { f.archive.pathInto(3); }, L"Z7Archive::pathInto", 4);
    expectArchiveError([&] { f.archive.readArrayCount(3); }, L"readArrayCount", 5);
    expectArchiveError([&] { f.archive.readDataSize(3); }, L"readDataSize", 5);
    expectArchiveError([&] { f.archive.readDataPosition(3); }, L"readDataPosition", 5);
    expectArchiveError([&] { f.archive.readArrayDataPosition(3); }, L"readArrayDataPosition", 5);
    Z7String s;
    // An object is stored as a container (type 0), so an INT32 under its key is a type mismatch.
    expectArchiveError([&] { f.archive.readObject(1, s); }, L"Z7Archive::findItem()", 6);
    f.archive.pathOut();  // at the root: nothing changes
    EXPECT_EQ(f.archive.path().size(), 1u);

    // An empty container: pathInto fails, lookups answer false.
    f.archive.addPath(4);
    f.archive.pathInto(4);
    Z7Archive::Entry e;
    EXPECT_FALSE(f.archive.findItem(1, e));
    expectArchiveError([&] { f.archive.pathInto(1); }, L"Z7Archive::pathInto", 4);
}

// Every addPath lengthens the root's chain. Walking 254 items without finding key 2 answers false;
// at 255 the walk stops with code 3.
TEST(Z7ArchiveReadTest, ChainOf255ItemsIsTreatedAsCorrupt) {
    for (int count : {254, 255}) {
        ArchiveFixture f;
        for (int i = 0; i < count; ++i)
            f.archive.addPath(1);  // no search: every one is appended
        Z7Archive::Entry e;
        if (count == 254) {
            EXPECT_FALSE(f.archive.findItem(2, e));
        } else {
            expectArchiveError([&] { f.archive.findItem(2, e); },
                               L"Z7Archive::findItem(), the archive may be corrupt", 3);
        }
    }
}

// Item 1 is at 30 with one data byte at 40, so item 2 starts at 41 and its next field at 43.
// Setting that field to 30 makes the chain run 30, 41, 30 without end. A lookup, pathInto, the
// description and an appending write must each end in an error instead of looping.
TEST(Z7ArchiveReadTest, CyclicChainsEndInAnError) {
    ArchiveFixture f;
    f.archive.writeUInt8(1, 1);
    f.archive.writeUInt8(2, 2);
    // Point the second item's next back to the first.
    f.stream.buffer()[41 + 2] = 30;
    f.reopen();
    Z7Archive::Entry e;
    EXPECT_THROW(f.archive.findItem(3, e), Z7Exception);
    EXPECT_THROW(f.archive.pathInto(3), Z7Exception);
    EXPECT_THROW(f.archive.toString(), Z7Exception);
    EXPECT_THROW(f.archive.writeUInt8(3, 3), Z7Exception);
}

// setPath takes keys ending in 0 and always starts from the root. So (1, 2, 0) reaches the nested
// value, and the vector {1} goes back to container 1 alone. Key 2 is missing at the root, so
// setPath(2, 0) throws.
TEST(Z7ArchiveReadTest, NavigationBySetPath) {
    ArchiveFixture f;
    f.archive.addPath(1);
    f.archive.pathInto(1);
    f.archive.addPath(2);
    f.archive.pathInto(2);
    f.archive.writeUInt8(3, 33);
    f.reopen();
    f.archive.setPath(1, 2, 0);
    uint8_t v = 0;
    EXPECT_TRUE(f.archive.readUInt8(3, v));
    EXPECT_EQ(v, 33);
    f.archive.setPath(std::vector<uint8_t>{1});
    EXPECT_EQ(f.archive.path().size(), 2u);
    EXPECT_FALSE(f.archive.readUInt8(3, v));
    EXPECT_THROW(f.archive.setPath(2, 0), Z7Exception);
}

// A Z7String is stored as an object container. A text of the same length is rewritten in place, so
// the size stays the same and the last three bytes become the new characters, one byte each. A
// longer text gives 7 and leaves the path at the root. An object under a key that holds a UINT8
// gives 6.
TEST(Z7ArchiveWriteTest, ObjectsRewriteInPlaceWhenTheSizeMatches) {
    ArchiveFixture f;
    f.archive.writeObject(1, Z7String(L"abc"));
    Bytes first = f.bytes();
    f.archive.writeObject(1, Z7String(L"xyz"));
    Bytes second = f.bytes();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(Bytes(second.end() - 3, second.end()), (Bytes{'x', 'y', 'z'}));
    expectArchiveError([&] { f.archive.writeObject(1, Z7String(L"longer")); }, L"Z7Archive::findItem()", 7);
    EXPECT_EQ(f.archive.path().size(), 1u);
    f.archive.writeUInt8(2, 1);
    expectArchiveError([&] { f.archive.writeObject(2, Z7String(L"a")); }, L"Z7Archive::findItem()", 6);
}

// Two containers with key 5 are written: the first at 30 with next 40, the second at 40. Both are
// empty, so their first-child fields are 0, and findItem returns the first.
TEST(Z7ArchiveWriteTest, AddPathTwiceMakesTwoContainers) {
    ArchiveFixture f;
    f.archive.addPath(5);
    f.archive.addPath(5);
    EXPECT_EQ(f.bytes(), concat({kHeader, itemHeader(0, 0, 0, 30), itemHeader(5, 0, 40, 0), itemHeader(5, 0, 0, 0)}));
    Z7Archive::Entry e;
    EXPECT_TRUE(f.archive.findItem(5, e));
    EXPECT_EQ(e.position, 30u);
}

TEST(Z7ArchiveWriteTest, AppendsAfterLeavingANestedContainer) {
    ArchiveFixture f;
    f.archive.writeUInt8(1, 1);
    f.archive.addPath(2);
    f.archive.pathInto(2);
    f.archive.writeUInt8(1, 21);
    f.archive.pathOut();
    f.archive.writeUInt8(3, 3);  // the chain is walked again: linked after container 2
    f.reopen();
    uint8_t v = 0;
    EXPECT_TRUE(f.archive.readUInt8(3, v));
    EXPECT_EQ(v, 3);
    f.archive.pathInto(2);
    EXPECT_TRUE(f.archive.readUInt8(1, v));
    EXPECT_EQ(v, 21);
    // Key 3 joined the root's chain, so container 2's chain does not hold it.
    EXPECT_FALSE(f.archive.readUInt8(3, v));
}

// The description opens with a brace and indents two spaces per level. Each item is shown as
// [key:TYPE]. Values follow '=': floats with six decimals, binary data as '...', and containers as
// PATH with no value.
TEST(Z7ArchiveDescriptionTest, DescribesTheTree) {
    ArchiveFixture f;
    f.archive.writeUInt32(1, 5);
    f.archive.addPath(2);
    f.archive.pathInto(2);
    f.archive.writeBool(1, true);
    f.archive.pathOut();
    EXPECT_EQ(z7test::w(f.archive.toString()), L"{\n  [1:UINT32]=5\n  [2:PATH]\n    [1:BOOL]=true\n}");

    ArchiveFixture all;
    all.archive.writeInt8(1, -1);
    all.archive.writeUInt16(2, 2);
    all.archive.writeInt64(3, -3);
    all.archive.writeUInt64(4, 4);
    all.archive.writeFloat32(5, 0.5f);
    all.archive.writeFloat64(6, 1.5);
    all.archive.writeBinary(7, "x", 1);
    all.archive.writeBool(8, false);
    // toString reads through the stream but must leave its position where it was.
    uint32_t position = all.stream.position();
    EXPECT_EQ(z7test::w(all.archive.toString()),
              L"{\n  [1:INT8]=-1\n  [2:UINT16]=2\n  [3:INT64]=-3\n  [4:UINT64]=4\n  [5:FLOAT32]=0.500000\n"
              L"  [6:FLOAT64]=1.500000\n  [7:BINARY]=...\n  [8:BOOL]=false\n}");
    EXPECT_EQ(all.stream.position(), position);
}

// Damaged items: a scalar whose size is not its width is described without a value, and a
// container that names itself as its first child ends in the corruption error, not in a stack
// overflow (the item budget of a large archive alone would allow a recursion far too deep).
TEST(Z7ArchiveDescriptionTest, DamagedItemsAreDescribedSafely) {
    ArchiveFixture sized;
    sized.archive.writeUInt32(1, 5);
    sized.archive.writeInt64(2, -7);
    // Item 1 is at 30 and item 2 at 44 (30 plus 10 plus 4 data bytes). An item's size field starts
    // 6 bytes in, so these are the low bytes of the two sizes.
    sized.stream.buffer()[30 + 6] = 2;      // the UINT32 claims 2 bytes
    sized.stream.buffer()[44 + 6] = 9;      // the INT64 claims 9 bytes
    sized.reopen();
    EXPECT_EQ(z7test::w(sized.archive.toString()), L"{\n  [1:UINT32]\n  [2:INT64]\n}");

    ArchiveFixture looped;
    // The 4 MiB value puts container 2 far into the stream behind a large item budget.
    looped.archive.writeBinary(1, std::vector<uint8_t>(4u << 20).data(), 4u << 20);
    looped.archive.addPath(2);
    Z7Archive::Entry path;
    ASSERT_TRUE(looped.archive.findItem(2, path));
    const uint32_t at = path.position;
    // Bytes 6 to 9 of container 2 are its first-child field. They are set, low byte first, to the
    // container's own position, so the container holds itself.
    for (int i = 0; i < 4; ++i)
        looped.stream.buffer()[at + 6 + i] = static_cast<uint8_t>(at >> (8 * i));
    looped.reopen();
    expectArchiveError([&] { looped.archive.toString(); }, L"Z7Archive::findItem(), the archive may be corrupt", 3);
}

// scan(collect) passes no value pointers, so visit sees only depth and type. A Z7Time object shows
// up as its container at depth 0, then a UINT32 and a UINT16 at depth 1.
TEST(Z7ArchiveDescriptionTest, ScannerWithoutBufferSeesTypesOnly) {
    struct Collect : Z7Archive::Scanner {
        std::vector<std::pair<int, int>> seen;  // (depth, type)
        bool sawValue = false;
        void visit(uint8_t key, uint8_t type, const void* value) override {
            seen.push_back({static_cast<int>(depth), type});
            sawValue = sawValue || value;
        }
    } collect;
    ArchiveFixture f;
    f.archive.writeObject(1, Z7Time(2024, 1, 2, 3, 4, 5, 6));
    f.archive.scan(collect);
    EXPECT_FALSE(collect.sawValue);
    EXPECT_EQ(collect.seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 7}, {1, 5}}));
}

// Each of 300 rounds changes three bytes of a valid archive holding a string, an int32 array and a
// time. The linear congruential generator has a fixed seed, so every run sees the same damage. Any
// read or description may throw Z7Exception, but the process must survive.
TEST(Z7ArchiveReadTest, RandomCorruptionNeverCrashes) {
    ArchiveFixture base;
    base.archive.writeObject(1, Z7String(L"text"));
    int32_t values[] = {1, 2, 3};
    base.archive.writeInt32Array(2, values, 3);
    base.archive.writeObject(3, Z7Time(2030, 6, 7, 8, 9, 10, 11));
    Bytes original = base.bytes();
    uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        Bytes corrupt = original;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            size_t at = (seed >> 8) % corrupt.size();
            seed = seed * 1103515245u + 12345u;
            corrupt[at] = static_cast<uint8_t>(seed >> 16);
        }
        Z7MemoryStream view;
        // The view covers exactly the damaged copy: its size and capacity are both the copy's
        // length.
        view.attach(corrupt.data(), static_cast<uint32_t>(corrupt.size()), static_cast<uint32_t>(corrupt.size()));
        Z7Archive a;
        try {
            a.open(view, false);
            Z7String s;
            a.readObject(1, s);
            std::vector<int32_t> out(corrupt.size());  // a corrupt count can only claim bytes the stream has
            a.readInt32Array(2, out.data());
            Z7Time t;
            a.readObject(3, t);
            a.toString();
        } catch (const Z7Exception&) {
            // Reported as a framework error: fine.
        }
    }
}
