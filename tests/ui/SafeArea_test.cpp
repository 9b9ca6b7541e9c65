/*
 * Feeds inSightBounds a 1280 x 720 screen and lists of covered rectangles, each given by its
 * lower-left and upper-right corner, and compares the rectangle that remains.
 */
#include <gtest/gtest.h>

#include "platform/ui/SafeArea.h"

namespace tq {
namespace {

// What the ad banners leave in sight of a 1280x720 screen (game pixels, y up): only strips across
// a whole side at an edge are cut away.
TEST(InSightBounds, CutsOnlyStripsAcrossTheScreenAtItsEdges) {
    const UiRect screen{{0, 0}, {1280, 720}};
    struct Case {
        const char* what;
        std::vector<UiRect> covered;
        UiRect expected;
    };
    // In the stacked case the strip at y 610-660 touches no edge until the one at 660-720 is cut
    // away, so a single pass in list order would leave 660 as the top, not 610.
    const Case cases[] = {
        {"nothing covered", {}, screen},
        {"a banner across the top", {{{0, 630}, {1280, 720}}}, {{0, 0}, {1280, 630}}},
        {"a banner across the bottom", {{{0, 0}, {1280, 90}}}, {{0, 90}, {1280, 720}}},
        {"both", {{{0, 630}, {1280, 720}}, {{0, 0}, {1280, 90}}}, {{0, 90}, {1280, 630}}},
        {"stacked, the inner one listed first", {{{0, 610}, {1280, 660}}, {{0, 660}, {1280, 720}}}, {{0, 0}, {1280, 610}}},
        {"reaching past the screen", {{{-10, 630}, {1290, 730}}}, {{0, 0}, {1280, 630}}},
        {"a strip down the left side", {{{0, 0}, {200, 720}}}, {{200, 0}, {1280, 720}}},
        {"a strip down the right side", {{{1000, 0}, {1280, 720}}}, {{0, 0}, {1000, 720}}},
        {"a banner narrower than the screen", {{{480, 670}, {800, 720}}}, screen},
        {"a strip across the middle", {{{0, 300}, {1280, 400}}}, screen},
        {"a rectangle in a corner", {{{980, 470}, {1280, 720}}}, screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UiRect r = inSightBounds(screen, c.covered);
        EXPECT_EQ(r.min, c.expected.min);
        EXPECT_EQ(r.max, c.expected.max);
    }
    // Which side is cut first is left open; only that no height remains is checked.
    const UiRect none = inSightBounds(screen, {{{0, 0}, {1280, 720}}});
    EXPECT_LE(none.size().y, 0.0f) << "a cover over all of it leaves nothing";
}

}  // namespace
}  // namespace tq
