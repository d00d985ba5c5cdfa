/*
 * Builds the edge, corner and centre blend pairs for one opacity description; the centre is a flat
 * fill at the factor the description gives at the owner's edge.
 */
#include "toolkit/tabs_frames/frame_shadow_blend.h"

QTKShadowBlends QTKShadowBlendsFor(int count, const float* factors, const float* positions)
{
    QTKShadowBlends b;
    if (count <= 0 || !factors || !positions) {
        b.centreFactors = {0.0f, 0.0f};
        b.centrePositions = {0.0f, 1.0f};
        return b;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    b.edgeFactors.resize(n);
    b.edgePositions.resize(n);
    b.cornerFactors.resize(n);
    b.cornerPositions.resize(n);
    // For factors {0.2, 0.8} at {0, 0.5}: the edges get 0.8, 0.2 at 0, 0.5, and the corners get
    // 0.8, 0.2 at 0.5, 1.
    for (std::size_t i = 0; i < n; ++i) {
        b.edgeFactors[i] = 1.0f - factors[i];
        b.edgePositions[i] = positions[i];
        b.cornerFactors[n - 1 - i] = factors[i];
        b.cornerPositions[n - 1 - i] = 1.0f - positions[i];
    }
    b.centreFactors = {1.0f - factors[0], 1.0f - factors[0]};
    b.centrePositions = {0.0f, 1.0f};
    return b;
}
