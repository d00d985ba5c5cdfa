// The gradient blends of a frame shadow, from one description given as opacity factors at
// distances from the owner (0 at the owner's edge, 1 at the shadow's outer edge).
//
// The edges run a linear gradient from the owner outwards, where a blend factor is the share of
// the clear colour; the corners run path gradients whose positions start at the ellipse's rim and
// end at its centre, under the owner. So a corner takes the description mirrored: factor f at
// distance p becomes factor f at position 1 - p, listed from the rim inwards, so that its
// positions rise as a gradient blend needs.
#pragma once

#include <cstddef>
#include <vector>

struct QTKShadowBlends
{
    std::vector<float> edgeFactors, edgePositions;
    std::vector<float> cornerFactors, cornerPositions;
    std::vector<float> centreFactors, centrePositions;
};

// The blends for count factors and positions; a count of 0 gives empty edge and corner blends and
// a solid centre.
QTKShadowBlends QTKShadowBlendsFor(int count, const float* factors, const float* positions);
