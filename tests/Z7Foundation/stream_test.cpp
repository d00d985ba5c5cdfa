/*
 * Checks Z7Stream's typed reads and writes and Z7MemoryStream's growth, range errors, seeking,
 * copying and serialised forms against literal byte lists. Each test builds its streams through
 * fresh() or its own init call and writes to them. It then inspects buffer(), size(), capacity()
 * or position(), or seeks back to 0 and reads the values again. The archive case writes through
 * Z7Archive into a memory stream, so the whole stored layout is checked byte for byte.
 */
#include "test_support.h"

#include <cmath>

using namespace Quelt;
using z7test::Bytes;

namespace {

Z7MemoryStream fresh(Z7ByteOrder order = Z7LittleEndian) {
    Z7MemoryStream s(order);
    // Every stream made here starts with a growable 32-byte buffer without zero fill;
    // GrowsByWholeSteps relies on that 32 when it expects capacities of 64 and 96.
    s.init(32, true, 0, false, 0);
    return s;
}

} // namespace

TEST(Z7StreamTest, TypedWritesInBothByteOrders) {
    struct Case {
        const char* what;
        void (*write)(Z7Stream&);
        Bytes little;
        Bytes big;
    } cases[] = {
        {"8", [](Z7Stream& s) { s.write8(0xAB); }, {0xAB}, {0xAB}},
        {"16", [](Z7Stream& s) { s.write16(0x0102); }, {0x02, 0x01}, {0x01, 0x02}},
        {"32", [](Z7Stream& s) { s.write32(0x01020304); }, {0x04, 0x03, 0x02, 0x01}, {0x01, 0x02, 0x03, 0x04}},
        {"64", [](Z7Stream& s) { s.write64(0x0102030405060708ULL); },
         {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"single", [](Z7Stream& s) { s.writeSingle(1.0f); }, {0x00, 0x00, 0x80, 0x3F}, {0x3F, 0x80, 0x00, 0x00}},
        {"double", [](Z7Stream& s) { s.writeDouble(-2.0); },
         {0, 0, 0, 0, 0, 0, 0x00, 0xC0}, {0xC0, 0x00, 0, 0, 0, 0, 0, 0}},
        {"16 array", [](Z7Stream& s) { uint16_t v[] = {0x0102, 0x0304}; s.write16Array(v, 2); },
         {2, 1, 4, 3}, {1, 2, 3, 4}},
        {"32 array", [](Z7Stream& s) { uint32_t v[] = {1, 0x0A0B0C0D}; s.write32Array(v, 2); },
         {1, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}, {0, 0, 0, 1, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"raw bytes", [](Z7Stream& s) { s.write("\x01\x02\x03", 3); }, {1, 2, 3}, {1, 2, 3}},
    };
    // Each case writes into two fresh streams that differ only in byte order. Single bytes and raw
    // bytes come out the same in both, while wider values are reversed: write16(0x0102) gives 02
    // 01 little-endian and 01 02 big-endian. The float cases use the IEEE 754 patterns, 1.0f being
    // 0x3F800000.
    for (const Case& c : cases) {
        Z7MemoryStream le = fresh(Z7LittleEndian), be = fresh(Z7BigEndian);
        c.write(le);
        c.write(be);
        EXPECT_EQ(z7test::bytesOf(le), c.little) << c.what;
        EXPECT_EQ(z7test::bytesOf(be), c.big) << c.what;
    }
}

TEST(Z7StreamTest, RoundTripsInBothByteOrders) {
    for (Z7ByteOrder order : {Z7LittleEndian, Z7BigEndian}) {
        Z7MemoryStream s = fresh(order);
        uint16_t a16[] = {1, 0xFFFE, 0x1234};
        uint32_t a32[] = {7, 0xDEADBEEF};
        uint64_t a64[] = {0x1122334455667788ULL};
        float af[] = {1.25f, -3.5f};
        double ad[] = {3.141592653589793, -0.0};
        s.write8(9);
        s.write16(0xBEEF);
        s.write32(0xCAFEBABE);
        s.write64(0x0123456789ABCDEFULL);
        s.writeSingle(0.15625f);
        s.writeDouble(6.02214076e23);
        s.write16Array(a16, 3);
        s.write32Array(a32, 2);
        s.write64Array(a64, 1);
        s.writeSingleArray(af, 2);
        s.writeDoubleArray(ad, 2);
        // The expected size sums the widths: 1+2+4+8+4+8 for the scalars and 6+8+8+8+16 for the
        // arrays, 73 bytes in all.
        EXPECT_EQ(s.size(), 1u + 2 + 4 + 8 + 4 + 8 + 6 + 8 + 8 + 8 + 16);
        s.seek(0);
        EXPECT_EQ(s.read8(), 9);
        EXPECT_EQ(s.read16(), 0xBEEF);
        EXPECT_EQ(s.read32(), 0xCAFEBABEu);
        EXPECT_EQ(s.read64(), 0x0123456789ABCDEFULL);
        EXPECT_EQ(s.readSingle(), 0.15625f);
        EXPECT_EQ(s.readDouble(), 6.02214076e23);
        uint16_t b16[3];
        uint32_t b32[2];
        uint64_t b64[1];
        float bf[2];
        double bd[2];
        s.read16Array(b16, 3);
        s.read32Array(b32, 2);
        s.read64Array(b64, 1);
        s.readSingleArray(bf, 2);
        s.readDoubleArray(bd, 2);
        // The arrays are compared with memcmp rather than EXPECT_EQ so the -0.0 element must keep
        // its sign bit; an equality check would accept 0.0 for it.
        EXPECT_EQ(0, memcmp(a16, b16, sizeof a16));
        EXPECT_EQ(0, memcmp(a32, b32, sizeof a32));
        EXPECT_EQ(0, memcmp(a64, b64, sizeof a64));
        EXPECT_EQ(0, memcmp(af, bf, sizeof af));
        EXPECT_EQ(0, memcmp(ad, bd, sizeof ad));
        // Nothing left to read shows the reads consumed exactly the 73 bytes written.
        EXPECT_EQ(s.remaining(), 0u);
    }
}

TEST(Z7MemoryStreamTest, GrowsByWholeSteps) {
    Z7MemoryStream s = fresh();
    // Filling all 32 bytes leaves the capacity at 32; the next byte needs 33, and the test expects
    // growth to the next multiple of 32, which is 64.
    s.fill(0, 32);
    EXPECT_EQ(s.capacity(), 32u);
    s.write8(1);  // needed 33
    EXPECT_EQ(s.capacity(), 64u);

    Z7MemoryStream t = fresh();
    t.fill(0x11, 32);
    t.fill(0x22, 32);  // needed 64, already a multiple: one whole step more
    EXPECT_EQ(t.capacity(), 96u);
    EXPECT_EQ(t.size(), 64u);
    // Both fills survive the growth: byte 31 comes from the first fill and byte 63 from the
    // second.
    EXPECT_EQ(t.buffer()[31], 0x11);
    EXPECT_EQ(t.buffer()[63], 0x22);

    Z7MemoryStream stepped;
    // This stream starts at 10 bytes but has a growth step of 100 and zero fill. Needing 11 bytes
    // gives a capacity of 100, and the bytes past the size up to that capacity read as zero.
    stepped.init(10, true, 0, true, 100);
    stepped.fill(1, 11);
    EXPECT_EQ(stepped.capacity(), 100u);
    EXPECT_EQ(stepped.buffer()[99], 0);  // zero fill
}

TEST(Z7MemoryStreamTest, RangeErrors) {
    // A capped stream stops at its maximum.
    Z7MemoryStream capped;
    // Capped at 40 bytes: filling exactly 40 is allowed, the 41st byte is not.
    capped.init(32, true, 40, false, 0);
    capped.fill(0, 40);
    EXPECT_EQ(capped.capacity(), 40u);
    try {
        capped.write8(1);
        FAIL() << "wrote past the maximum";
    } catch (const Z7RangeException& e) {
        EXPECT_EQ(z7test::w(e.message()), L"MemoryStream::reallocIfNeeded()");
        // The error gives the size the write needed, 41, and as max 39, one below the cap of 40.
        EXPECT_EQ(e.range().value, 41);
        EXPECT_EQ(e.range().max, 39);
    }
    // The refused write leaves the size as it was.
    EXPECT_EQ(capped.size(), 40u);

    // A fixed-size stream does not grow.
    Z7MemoryStream fixed;
    // Not growable and 4 bytes long, so the 32-bit write fills it exactly and any further byte is
    // out of range.
    fixed.init(4, false);
    fixed.write32(1);
    EXPECT_THROW(fixed.write8(1), Z7RangeException);

    // A buffer of nothing is refused rather than owned without a growth step.
    Z7MemoryStream zero;
    EXPECT_THROW(zero.init(0), Z7BadAllocException);
    // The failed init leaves the stream closed.
    EXPECT_FALSE(zero.isOpen());

    // An empty stream cannot be written before it is initialised.
    Z7MemoryStream none;
    EXPECT_FALSE(none.isOpen());
    // A stream that was never initialised reports a range error for a write, not an allocation
    // error.
    EXPECT_THROW(none.write8(1), Z7RangeException);
}

TEST(Z7MemoryStreamTest, AttachedViewReadsUpToItsCapacity) {
    uint8_t buffer[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Z7MemoryStream view;
    // The third argument is 0, yet all ten bytes can be read: the view's reads are bounded by its
    // capacity of 10.
    view.attach(buffer, 10, 0);
    uint8_t out[10];
    view.read(out, 10);
    EXPECT_EQ(out[9], 9);
    try {
        view.read8();
        FAIL() << "read past the view";
    } catch (const Z7RangeException& e) {
        EXPECT_EQ(z7test::w(e.message()), L"MemoryStream");
        // As with the capped stream, value is the size the read would need, 11, and max is 9.
        EXPECT_EQ(e.range().value, 11);
        EXPECT_EQ(e.range().max, 9);
    }
    // The failed read does not move the position.
    EXPECT_EQ(view.position(), 10u);
    EXPECT_THROW(view.write8(1), Z7RangeException);  // views never grow
}

TEST(Z7MemoryStreamTest, SeekSkipResetAndRemaining) {
    Z7MemoryStream s;
    s.init(32, true, 0, true, 0);
    s.write8(1);
    // Seeking past the end is allowed. The write at 10 extends the size to 12, and the gap bytes 1
    // to 9 come from zero fill.
    s.seek(10);
    s.write16(0x0202);
    EXPECT_EQ(s.size(), 12u);
    EXPECT_EQ(s.buffer()[5], 0);  // never written, zero because of zero fill
    s.seek(12);
    EXPECT_EQ(s.remaining(), 0u);
    s.seek(4);
    // remaining is size minus position: 12 - 4 = 8.
    EXPECT_EQ(s.remaining(), 8u);
    // skip moves 20 bytes on from position 4 and, like a write past the end, extends the size to
    // 24.
    s.skip(20);
    EXPECT_EQ(s.size(), 24u);
    s.reset();
    // reset empties the stream but keeps it open, so it can be written again without init.
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.position(), 0u);
    EXPECT_TRUE(s.isOpen());
}

TEST(Z7MemoryStreamTest, AssignmentCopiesOwnedBuffersAndSharesViews) {
    Z7MemoryStream owner = fresh();
    owner.write32(0x11223344);
    Z7MemoryStream copy;
    copy = owner;
    // Assigning from an owning stream copies the bytes into a buffer of the copy's own.
    EXPECT_NE(copy.buffer(), owner.buffer());
    EXPECT_EQ(copy.size(), 4u);
    // The copy reads the value from its start, although the owner's position was 4 after its
    // write.
    EXPECT_EQ(copy.read32(), 0x11223344u);
    copy.write8(5);  // growable like the original
    // Growing the copy leaves the owner's size at 4, so the two buffers are independent.
    EXPECT_EQ(owner.size(), 4u);

    uint8_t raw[4] = {1, 2, 3, 4};
    Z7MemoryStream view;
    view.attach(raw, 4, 4);
    Z7MemoryStream viewCopy;
    viewCopy = view;
    // Assigning a view shares the attached memory instead of copying it, and the copy does not
    // take ownership.
    EXPECT_EQ(viewCopy.buffer(), raw);
    EXPECT_FALSE(viewCopy.ownsBuffer());
}

TEST(Z7MemoryStreamTest, SerialisedForms) {
    Z7MemoryStream content = fresh();
    content.write("abc", 3);

    Z7MemoryStream out = fresh();
    content.writeToStream(out);
    // A stream's own serialised form is its size as a 32-bit count, here little-endian 3, followed
    // by its bytes.
    EXPECT_EQ(z7test::bytesOf(out), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
    out.seek(0);
    Z7MemoryStream back = fresh();
    back.readFromStream(out);
    EXPECT_EQ(z7test::bytesOf(back), (Bytes{'a', 'b', 'c'}));
    // Reading back leaves the position at 0, so the content can be read at once.
    EXPECT_EQ(back.position(), 0u);

    Z7MemoryStream archiveBytes = fresh();
    Z7Archive archive;
    archive.open(archiveBytes, true);
    archive.writeObject(1, content);
    // The expected bytes are 20 lead bytes followed by 10-byte headers from itemHeader. The count
    // 3 sits in a 4-byte item and the text in a 3-byte item. The header at offset 40, plus its 10
    // header bytes and 4 data bytes, ends at 54, the value in its next field.
    Bytes expected = z7test::concat({Bytes{0x47, 0x91, 0x56, 0x63, 1}, z7test::zeros(15),
                                     z7test::itemHeader(0, 0, 0, 30), z7test::itemHeader(1, 0, 0, 40),
                                     z7test::itemHeader(1, 7, 54, 4), Bytes{3, 0, 0, 0},
                                     z7test::itemHeader(2, 12, 0, 3), Bytes{'a', 'b', 'c'}});
    EXPECT_EQ(z7test::bytesOf(archiveBytes), expected);
    Z7MemoryStream fromArchive = fresh();
    // readObject with the same key restores the three bytes into a fresh stream.
    EXPECT_TRUE(archive.readObject(1, fromArchive));
    EXPECT_EQ(z7test::bytesOf(fromArchive), (Bytes{'a', 'b', 'c'}));
}
