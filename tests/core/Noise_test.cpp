#include <gtest/gtest.h>

#include "platform/core/Noise.h"

namespace tq {
namespace {

// A lattice whose every point has its own value, so a blend of the wrong corners shows.
float pointValue(int x, int y) { return static_cast<float>(x * 10 + y); }

TEST(Noise, SmoothLatticeMeetsEachPointAndBlendsBetween) {
    struct Case {
        const char* name;
        float x, y;
        float expected;
    };
    const Case cases[] = {
        {"on a point", 2.0f, 3.0f, 23.0f},
        {"on a point left of and below the origin", -3.0f, -2.0f, -32.0f},
        {"halfway along x", 2.5f, 3.0f, 28.0f},
        {"halfway along y, below the origin", -3.0f, -1.5f, -31.5f},
        {"in the middle of a cell left of the origin", -0.5f, 0.5f, -4.5f},
        // The smoothstep weight of a quarter is 5/32.
        {"a quarter along x", 1.25f, 0.0f, 10.0f + 10.0f * 5.0f / 32.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(Noise::smoothLattice(c.x, c.y, pointValue), c.expected);
    }
}

}  // namespace
}  // namespace tq
