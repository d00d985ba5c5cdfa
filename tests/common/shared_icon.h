// Dialog icon checks shared by the programs' tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

// The icons a dialog showed on two showings: one shared handle, still valid after the dialogs
// are gone.
inline void expectOneSharedIcon(const std::vector<HICON>& icons)
{
    ASSERT_EQ(2u, icons.size());
    EXPECT_NE(nullptr, icons[0]);
    EXPECT_EQ(icons[0], icons[1]);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icons[0], &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}
