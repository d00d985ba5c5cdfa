// The base of the frame-hook fixtures. The test bed's system reports desktop composition that
// nothing composites, so each test switches it off through the DWM seam (the hook then draws the
// frame itself) and gives the previous setting back afterwards; a test may switch it on again.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/base/win_theme_wrapper.h"

template <class Base = ::testing::Test>
class CompositionOffTest : public Base
{
protected:
    void SetUp() override { m_previousComposition = QTKSetCompositionOverride(0); }
    void TearDown() override { QTKSetCompositionOverride(m_previousComposition); }

private:
    int m_previousComposition = -1;
};
