/*
 * Checks the shadow map's hash and buckets, the map's handling of keys that share a bucket, and
 * two option helpers. The helpers map options plus a connect state to a feature mask, and map
 * session-change codes to connect states. The hash is compared with a 64-bit reference across a
 * wide signed range, and the buckets are checked for both HWND and DWORD keys.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include "toolkit/tabs_frames/frame_shadow_map.h"
#include "toolkit/tabs_frames/frame_shadow_options.h"

namespace
{
// The same step with a 64-bit product and a mathematical modulus, for comparison.
UINT ParkMillerBy64Bits(LONG key)
{
    // C++ % truncates towards zero, so adding m and taking % again gives a result in [0, m). For
    // key -1, -16807 becomes 2147466840, the sample expected below.
    const long long m = 2147483647LL;
    return static_cast<UINT>(((16807LL * key) % m + m) % m);
}

HWND Handle(LONG value)
{
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value));
}
} // namespace

TEST(FrameShadowMap, HashIsOneParkMillerStepForEverySign)
{
    // The minimal standard generator's published check: 10,000 steps from seed 1.
    LONG seed = 1;
    for (int i = 0; i < 10000; ++i)
        seed = static_cast<LONG>(QTKFrameShadowHash(seed));
    EXPECT_EQ(1043618065, seed);

    // Each sample expects the same bucket whether the value is used as a sign-extended HWND or
    // cast to DWORD.
    const struct
    {
        LONG key;
        UINT hash;
        UINT bucket;
    } samples[] = {
        {1, 16807, 11},
        {0x10010, 1101732464, 0},
        {0x2003E, 56485491, 16},
        // Negative handle values keep their signed arithmetic: not folded onto key 0.
        {-1, 2147466840, 14},
        {-0x7FFE0000, 55426650, 3},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(s.hash, QTKFrameShadowHash(s.key));
        EXPECT_EQ(s.bucket, (CQTKFrameShadowMap<HWND, int>::BucketOf(Handle(s.key))));
        EXPECT_EQ(s.bucket, (CQTKFrameShadowMap<DWORD, int>::BucketOf(static_cast<DWORD>(s.key))));
    }
    // A step of 997 from -400000 crosses zero, so negative keys, zero and positive keys are all
    // compared with the reference.
    for (LONG key = -400000; key <= 400000; key += 997)
        ASSERT_EQ(ParkMillerBy64Bits(key), QTKFrameShadowHash(key)) << key;
}

TEST(FrameShadowMap, KeysSharingABucketStayApart)
{
    CQTKFrameShadowMap<HWND, int> map;
    // Three handles of one bucket, one of them negative.
    const UINT bucket = CQTKFrameShadowMap<HWND, int>::BucketOf(Handle(-1));
    std::vector<HWND> same{Handle(-1)};
    for (LONG value = 0x10000; same.size() < 3; value += 2)
        if (CQTKFrameShadowMap<HWND, int>::BucketOf(Handle(value)) == bucket)
            same.push_back(Handle(value));
    for (size_t i = 0; i < same.size(); ++i)
        map.SetAt(same[i], static_cast<int>(i) + 10);
    // Setting an existing key overwrites its value, so the count stays 3.
    map.SetAt(same[1], 21);   // replaces, does not add
    EXPECT_EQ(3, map.GetCount());
    ASSERT_NE(nullptr, map.Lookup(same[0]));
    EXPECT_EQ(10, *map.Lookup(same[0]));
    EXPECT_EQ(21, *map.Lookup(same[1]));
    EXPECT_EQ(12, *map.Lookup(same[2]));

    EXPECT_TRUE(map.RemoveKey(same[1]));
    // A second removal of the same key finds nothing and returns false.
    EXPECT_FALSE(map.RemoveKey(same[1]));
    EXPECT_EQ(nullptr, map.Lookup(same[1]));
    EXPECT_EQ(12, *map.Lookup(same[2]));
    int sum = 0;
    // Only the values of same[0] and same[2] remain, so the sum is 10+12=22.
    map.ForEach([&](HWND, int& value) { sum += value; });
    EXPECT_EQ(22, sum);
    EXPECT_TRUE(map.RemoveKey(same[0]));
    EXPECT_TRUE(map.RemoveKey(same[2]));
    EXPECT_TRUE(map.IsEmpty());
}

TEST(FrameShadowOptions, MaskFollowsOptionsAndConnectState)
{
    const struct
    {
        int options;
        int state;
        int mask;
    } rows[] = {
        {QTK_SHADOW_OPTION_DEFAULT, 0, 0},
        {QTK_SHADOW_OPTION_DEFAULT, 1, 7},   // remote: everything off
        {0, 1, 0},
        {0x10, 0, 0},
        {0x10, 1, 2},                         // remote: near-invisible only
        {0x10 | 0x04, 1, 6},
        {0x08 | 0x10, 1, 7},                  // the stronger remote rule wins
        {0x02, 0, 2},
        {0x04, 0, 4},
        {0x06, 1, 6},
        {0x01, 0, 7},                         // off always, local or remote
        {0x01, 1, 7},
    };
    // The mask depends only on the options and the state, and each row pins one combination.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "options " << r.options << " state " << r.state);
        EXPECT_EQ(r.mask, QTKFrameShadowMask(r.options, r.state));
    }
}

TEST(FrameShadowOptions, SessionChangeCodesGiveConnectStates)
{
    const struct
    {
        WPARAM code;
        int state;
    } rows[] = {
        {WTS_CONSOLE_CONNECT, 1},    {WTS_REMOTE_CONNECT, 1},  {WTS_CONSOLE_DISCONNECT, 0},
        {WTS_REMOTE_DISCONNECT, 0},  {WTS_SESSION_LOCK, -1},   {WTS_SESSION_LOGON, -1},
        {0, -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.state, QTKFrameShadowSessionState(r.code)) << r.code;
}
