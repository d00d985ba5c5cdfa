#include <gtest/gtest.h>

#include <vector>

#include "toolkit/tabs_frames/frame_shadow_blend.h"

namespace
{
// Opacity of a blend at a position, interpolated between its entries the way a gradient does;
// opacityOfFactor turns a blend factor into opacity.
template <class F>
float OpacityAt(const std::vector<float>& factors, const std::vector<float>& positions, float at, F opacityOfFactor)
{
    for (size_t i = 1; i < positions.size(); ++i)
        if (at <= positions[i]) {
            const float span = positions[i] - positions[i - 1];
            const float t = span > 0 ? (at - positions[i - 1]) / span : 1.0f;
            return opacityOfFactor(factors[i - 1] + t * (factors[i] - factors[i - 1]));
        }
    return opacityOfFactor(factors.back());
}
} // namespace

TEST(FrameShadowBlend, CornersMirrorTheEdgesWithRisingPositions)
{
    const struct
    {
        const char* name;
        std::vector<float> factors, positions;
    } rows[] = {
        {"symmetric", {1.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 1.0f}},
        {"uneven", {1.0f, 0.6f, 0.2f, 0.0f}, {0.0f, 0.2f, 0.5f, 1.0f}},
        {"steep near the owner", {0.9f, 0.1f, 0.0f}, {0.0f, 0.1f, 1.0f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const int n = static_cast<int>(r.factors.size());
        const QTKShadowBlends b = QTKShadowBlendsFor(n, r.factors.data(), r.positions.data());
        ASSERT_EQ(r.factors.size(), b.cornerPositions.size());
        // A gradient blend needs positions from 0 rising to 1.
        EXPECT_EQ(0.0f, b.cornerPositions.front());
        EXPECT_EQ(1.0f, b.cornerPositions.back());
        for (size_t i = 1; i < b.cornerPositions.size(); ++i)
            EXPECT_LT(b.cornerPositions[i - 1], b.cornerPositions[i]) << i;
        EXPECT_EQ(r.positions, b.edgePositions);
        // At every distance from the owner, edge and corner are equally opaque.
        for (float d = 0.0f; d <= 1.0f; d += 0.05f) {
            const float edge = OpacityAt(b.edgeFactors, b.edgePositions, d, [](float f) { return 1.0f - f; });
            const float corner = OpacityAt(b.cornerFactors, b.cornerPositions, 1.0f - d, [](float f) { return f; });
            EXPECT_NEAR(edge, corner, 1e-4f) << "distance " << d;
        }
        // The centre is as opaque as the edges at the owner.
        EXPECT_EQ(std::vector<float>(2, 1.0f - r.factors[0]), b.centreFactors);
        EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), b.centrePositions);
    }
}

TEST(FrameShadowBlend, NoFactorsGiveSolidCentreAndPlainGradients)
{
    const QTKShadowBlends b = QTKShadowBlendsFor(0, nullptr, nullptr);
    EXPECT_TRUE(b.edgeFactors.empty());
    EXPECT_TRUE(b.edgePositions.empty());
    EXPECT_TRUE(b.cornerFactors.empty());
    EXPECT_TRUE(b.cornerPositions.empty());
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), b.centreFactors);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), b.centrePositions);
}
