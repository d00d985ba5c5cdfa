/*
 * Tests MenuSoundPlayer's worker thread. The thread starts on the first Play, is reused by later
 * requests and is torn down by StopThread, and a later Play starts a new one. A player with sounds
 * disabled never starts a thread, and MenuSoundPlayerInstance returns one shared player.
 */
#include "toolkit/base/menu_sounds.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

TEST(MenuSoundsTest, ThreadStartsOnFirstRequestAndStopsCleanly)
{
    MenuSoundPlayer player;
    player.StopThread();  // nothing to stop
    EXPECT_EQ(nullptr, player.GetThreadHandle());

    player.Play(3);  // unknown sound: the thread starts but plays nothing
    HANDLE first = player.GetThreadHandle();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, player.GetThreadId());
    player.Play(MenuSoundPlayer::SoundMenuCommand);
    player.Play(MenuSoundPlayer::SoundMenuPopup);
    EXPECT_EQ(first, player.GetThreadHandle());
    player.StopThread();  // WM_QUIT queues behind the requests: all were taken first
    EXPECT_EQ(2, player.GetPlayedCount());
    EXPECT_EQ(nullptr, player.GetThreadHandle());
    EXPECT_EQ(0u, player.GetThreadId());

    player.Play(MenuSoundPlayer::SoundMenuPopup);  // a new thread
    EXPECT_NE(nullptr, player.GetThreadHandle());
    player.StopThread();
    // The played count carries across threads: two from the first thread plus one from the second
    // gives three.
    EXPECT_EQ(3, player.GetPlayedCount());
}

TEST(MenuSoundsTest, DisabledPlayerStartsNothing)
{
    MenuSoundPlayer player;
    player.m_bSoundsEnabled = FALSE;
    player.Play(MenuSoundPlayer::SoundMenuCommand);
    EXPECT_EQ(nullptr, player.GetThreadHandle());
    EnsureToolkitServices();
    // After EnsureToolkitServices, every call to MenuSoundPlayerInstance must return the same
    // player object.
    EXPECT_EQ(MenuSoundPlayerInstance(), MenuSoundPlayerInstance());
}
