/*
 * Tests Z7Invocation and the notification center. Z7Invocation holds a target name, an operation
 * name and an archive of keyed arguments. The tests cover its text form, its round trips through
 * an archive and a raw stream, copying and assignment, and its rejection of corrupt argument
 * bytes. Z7NotificationCenter tests cover matching by name and optional sender, delivering each
 * observer-callback pair once, removal, the text form, and posting again from inside a callback.
 */
#include "test_support.h"

using namespace Quelt;
using z7test::Bytes;

TEST(Z7InvocationTest, DescribesItsArguments) {
    Z7Invocation empty(L"Target", L"operation");
    EXPECT_EQ(z7test::w(empty.toString()), L"Target.operation()");
    // A default invocation has empty target and operation names, giving ".()".
    EXPECT_EQ(z7test::w(Z7Invocation().toString()), L".()");

    Z7Invocation call(L"T", L"op");
    // Each add call returns the key it gave the argument: 1 for the first, counting up by one per
    // call.
    EXPECT_EQ(call.addBool(true), 1);
    EXPECT_EQ(call.addInt32(-5), 2);
    EXPECT_EQ(call.addBinary("ab", 2), 3);
    // Binary arguments print as "[binary]" and objects as "[object]", not as their content.
    EXPECT_EQ(z7test::w(call.toString()), L"T.op(true, -5, [binary])");

    Z7Invocation every(L"E", L"all");
    every.addInt8(-8);
    every.addUInt8(8);
    every.addInt16(-16);
    every.addUInt16(16);
    every.addUInt32(32);
    every.addInt64(-64);
    every.addUInt64(64);
    every.addFloat32(0.5f);
    every.addFloat64(2.25);
    every.addObject(Z7String(L"s"));
    every.addBool(false);
    EXPECT_EQ(z7test::w(every.toString()),
              L"E.all(-8, 8, -16, 16, 32, -64, 64, 0.5, 2.25, [object], false)");
}

TEST(Z7InvocationTest, CarriesArgumentsThroughAnArchive) {
    Z7Invocation call(L"Worker", L"install");
    call.addUInt32(42);
    call.addObject(Z7String(L"C:\\Target"));
    call.addFloat64(0.75);

    Z7MemoryStream carrier;
    carrier.init(32);
    Z7Archive out;
    out.open(carrier, true);
    out.writeObject(1, call);

    // The receiving side sees only the bytes.
    Bytes bytes = z7test::bytesOf(carrier);
    Z7MemoryStream view;
    view.attach(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
    Z7Archive in;
    in.open(view, false);
    Z7Invocation received;
    ASSERT_TRUE(in.readObject(1, received));
    EXPECT_EQ(z7test::w(received.target()), L"Worker");
    EXPECT_EQ(z7test::w(received.operation()), L"install");
    uint32_t first = 0;
    Z7String second;
    double third = 0;
    // The keys follow the add order: 1 is the UInt32, 2 the object, 3 the Float64.
    EXPECT_TRUE(received.arguments().readUInt32(1, first));
    EXPECT_TRUE(received.arguments().readObject(2, second));
    EXPECT_TRUE(received.arguments().readFloat64(3, third));
    EXPECT_EQ(first, 42u);
    EXPECT_EQ(z7test::w(second), L"C:\\Target");
    EXPECT_EQ(third, 0.75);
    EXPECT_EQ(z7test::w(received.toString()), L"Worker.install(42, [object], 0.75)");
}

TEST(Z7InvocationTest, StreamFormAndCopies) {
    Z7Invocation call(L"A", L"b");
    call.addInt16(3);
    Z7MemoryStream s;
    s.init(32);
    call.writeToStream(s);
    // Target, operation, then the argument stream: a 32-bit size and the archive bytes.
    const uint8_t* b = s.buffer();
    // Each name is a two-byte little-endian length, here 1, followed by its bytes.
    EXPECT_EQ(Bytes(b, b + 6), (Bytes{1, 0, 'A', 1, 0, 'b'}));
    // The archive size is stored little-endian, lowest byte first.
    uint32_t archiveSize = b[6] | b[7] << 8 | b[8] << 16 | b[9] << 24;
    EXPECT_EQ(archiveSize, 30u + 12u);
    EXPECT_EQ(Bytes(b + 10, b + 14), (Bytes{0x47, 0x91, 0x56, 0x63}));
    // The stream must be rewound, or readFromStream would start after the written data.
    s.seek(0);
    Z7Invocation back;
    back.readFromStream(s);
    EXPECT_EQ(z7test::w(back.toString()), L"A.b(3)");

    Z7Invocation copy(call);
    EXPECT_EQ(z7test::w(copy.toString()), L"A.b(3)");
    // Self-assignment must keep the arguments intact.
    copy = copy;
    EXPECT_EQ(z7test::w(copy.toString()), L"A.b(3)");
    Z7Invocation assigned;
    assigned = back;
    int16_t v = 0;
    // Assignment copies the argument archive, so argument 1 is still readable by key.
    EXPECT_TRUE(assigned.arguments().readInt16(1, v));
    EXPECT_EQ(v, 3);
}

// ---- notifications ----

namespace {

// Records the name of each notification it receives. callback and other are separate function
// pointers, so the center counts them as separate observer-callback pairs.
struct Observer : public Z7Object {
    explicit Observer(const wchar_t* n) : name(n) {}
    std::vector<std::wstring> seen;
    std::wstring name;
    Z7String toString() const override { return Z7String(name.c_str()); }
    static void callback(Z7Object* o, const Z7Notification& n) {
        static_cast<Observer*>(o)->seen.push_back(n.name().str());
    }
    static void other(Z7Object* o, const Z7Notification& n) {
        static_cast<Observer*>(o)->seen.push_back(L"other:" + n.name().str());
    }
};

} // namespace

TEST(Z7NotificationTest, MatchingByNameAndSender) {
    Z7NotificationCenter center;
    Observer any(L"any"), fromA(L"fromA");
    Z7String senderA(L"A"), senderB(L"B");
    center.addObserver(&any, &Observer::callback, L"Ping");
    center.addObserver(&fromA, &Observer::callback, L"Ping", &senderA);
    // "any" has no sender filter and gets Ping from both A and B. "fromA" gets only A's, and names
    // must match exactly, so "Pin" and "Pong" reach no one.
    center.postNotification(Z7Notification(L"Ping", &senderA));
    center.postNotification(Z7Notification(L"Ping", &senderB));
    center.postNotification(Z7Notification(L"Pong", &senderA));
    center.postNotification(Z7Notification(L"Pin", &senderA));
    EXPECT_EQ(any.seen, (std::vector<std::wstring>{L"Ping", L"Ping"}));
    EXPECT_EQ(fromA.seen, (std::vector<std::wstring>{L"Ping"}));
    EXPECT_EQ(center.deliveriesInProgress(), 0u);
}

TEST(Z7NotificationTest, EachObserverCallbackPairOncePerPosting) {
    Z7NotificationCenter center;
    Observer o(L"o");
    center.addObserver(&o, &Observer::callback, L"N");
    // Registering the same pair twice still gives one delivery per posting, while the different
    // callback adds "other:N".
    center.addObserver(&o, &Observer::callback, L"N");
    center.addObserver(&o, &Observer::other, L"N");
    center.postNotification(Z7Notification(L"N"));
    EXPECT_EQ(o.seen, (std::vector<std::wstring>{L"N", L"other:N"}));
    // Removing an observer drops all of its registrations, leaving zero observations.
    center.removeObserver(&o);
    center.postNotification(Z7Notification(L"N"));
    EXPECT_EQ(o.seen.size(), 2u);
    EXPECT_EQ(center.observationCount(), 0u);
}

TEST(Z7NotificationTest, PostingWithoutObservationsChangesNothing) {
    Z7NotificationCenter center;
    Observer o(L"o");
    center.addObserver(&o, &Observer::callback, L"Known");
    std::wstring before = center.toString().str();
    // Posting a name with no observers adds no entry that would change the center's text form.
    center.postNotification(Z7Notification(L"Unknown"));
    EXPECT_EQ(center.toString().str(), before);
    EXPECT_EQ(center.observationCount(), 1u);
    EXPECT_EQ(center.deliveriesInProgress(), 0u);
    EXPECT_TRUE(o.seen.empty());
}

TEST(Z7NotificationTest, Descriptions) {
    Observer sender(L"theSender");
    Z7Notification n(L"Name", &sender, reinterpret_cast<void*>(0x1F));
    // A notification prints as its quoted name, the sender's toString and the third argument in
    // lowercase hex. A missing sender prints "(null)" and a null pointer prints "0x0".
    EXPECT_EQ(z7test::w(n.toString()), L"\"Name\":theSender (0x1f)");
    Z7Notification bare(L"Bare");
    EXPECT_EQ(z7test::w(bare.toString()), L"\"Bare\":(null) (0x0)");

    Z7NotificationCenter center;
    Observer a(L"a"), b(L"b");
    center.addObserver(&a, &Observer::callback, L"X");
    center.addObserver(&b, &Observer::callback, L"X");
    center.addObserver(&a, &Observer::callback, L"Y", &sender);
    // Observations are grouped by name and sender, and each group lists the observers registered
    // under it.
    EXPECT_EQ(z7test::w(center.toString()), L"[\"X\":(null)] = { [a], [b] }, [\"Y\":theSender] = { [a] }");
}

TEST(Z7NotificationTest, CallbackMayPostAgain) {
    // The center's lock is not held while a callback runs.
    static Z7NotificationCenter* centerPtr;
    Z7NotificationCenter center;
    centerPtr = &center;
    Observer o(L"o");
    center.addObserver(&o, [](Z7Object* obj, const Z7Notification& n) {
        static_cast<Observer*>(obj)->seen.push_back(n.name().str());
        if (n.name() == L"First")
            centerPtr->postNotification(Z7Notification(L"Second"));
    }, L"First");
    center.addObserver(&o, &Observer::callback, L"Second");
    center.postNotification(Z7Notification(L"First"));
    // The nested post is delivered before the outer delivery returns, giving the order First,
    // Second.
    EXPECT_EQ(o.seen, (std::vector<std::wstring>{L"First", L"Second"}));
}

TEST(Z7InvocationTest, ArgumentsContinueAfterACopy) {
    Z7Invocation call(L"T", L"op");
    call.addUInt8(1);
    call.addUInt8(2);
    Z7Invocation copy(call);
    // A copy keeps its argument archive open for writing and keeps the next key, so adding
    // continues at 3 while the original stays at two arguments.
    EXPECT_TRUE(copy.arguments().isOpenFlag());
    EXPECT_EQ(copy.nextArgumentKey(), 3);
    EXPECT_EQ(copy.addUInt8(3), 3);
    EXPECT_EQ(z7test::w(copy.toString()), L"T.op(1, 2, 3)");
    EXPECT_EQ(z7test::w(call.toString()), L"T.op(1, 2)");
}

TEST(Z7InvocationTest, CorruptArgumentBytesAreReported) {
    Z7MemoryStream s;
    s.init(32);
    Z7String(L"T").writeToStream(s);
    Z7String(L"op").writeToStream(s);
    // The four-byte size covers only the bogus value, so the argument archive's header read fails.
    // That throws a Z7Exception naming Z7Archive::readHeader() with code 1.
    s.write32(4);
    s.write32(0xDEADBEEF);  // not an archive
    s.seek(0);
    Z7Invocation call;
    try {
        call.readFromStream(s);
        FAIL() << "corrupt arguments accepted";
    } catch (const Z7Exception& e) {
        EXPECT_EQ(z7test::w(e.message()), L"Z7Archive::readHeader()");
        EXPECT_EQ(e.code(), 1);
    }
}
