/*
 * Checks the laid out screens of the game at several window sizes, with and without ads. Two tests
 * walk through the screens with one run per scene, set the size and the ads, and look at the
 * rectangles of what the player needs. The last follows a single button as the banner comes and
 * goes. Each call to `set` runs a frame, so rectangles must be fetched again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/ScreenTour.h"

namespace tq {
namespace {

using namespace testing;

// Rectangles must overlap by more than half a pixel on both axes to count, so shared edges and
// rounding pass: one ending at x 100.4 does not overlap one starting at 100.
bool overlaps(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x - 0.5f && a.max.x > b.min.x + 0.5f && a.min.y < b.max.y - 0.5f && a.max.y > b.min.y + 0.5f;
}

TEST(ScreenLayout, NothingThePlayerNeedsLiesUnderAShownAd) {
    forEachScreen([](const Screen&, ScreenRun& run) {
        for (const Size size : kSizes) {
            for (const bool withMrec : {false, true}) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (withMrec ? " with the banner and the medium rectangle" : " with the banner"));
                run.set(size, true, withMrec);
                const std::vector<UiRect> ads = run.adRects();
                // Without this count, an ad that failed to show would leave nothing to compare and
                // the test would pass.
                ASSERT_EQ(ads.size(), withMrec ? 2u : 1u);
                forEachNeeded(run.h.engine(), [&](const LaidOutWidget& item, const UiRect& seen) {
                    const std::string& name = item.widget->object().name();
                    for (const UiRect& ad : ads) {
                        EXPECT_FALSE(overlaps(seen, ad)) << name << " at " << describe(seen) << " under the ad at " << describe(ad);
                    }
                });
            }
        }
    });
}

TEST(ScreenLayout, EveryControlAndLabelLiesOnTheScreen) {
    forEachScreen([](const Screen&, ScreenRun& run) {
        for (const Size size : kSizes) {
            for (const bool withAds : {false, true}) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (withAds ? " with both ads" : " without ads"));
                run.set(size, withAds, withAds);
                // The screen grown by half a pixel on every side, for rounding: at 1280x720 it
                // runs from -0.5 to 1280.5 and 720.5.
                const UiRect whole{glm::vec2(-0.5f), glm::vec2(static_cast<float>(size.width), static_cast<float>(size.height)) + 0.5f};
                forEachNeeded(run.h.engine(), [&](const LaidOutWidget& item, const UiRect& seen) {
                    const std::string& name = item.widget->object().name();
                    EXPECT_TRUE(whole.contains(seen.min) && whole.contains(seen.max)) << name << " at " << describe(seen);
                });
            }
        }
    });
}

TEST(ScreenLayout, TheTopRowMovesBelowTheBannerAndBackWhenItHides) {
    ScreenRun run({"demo", "driving", {"PauseButton"}});
    Engine& e = run.h.engine();
    auto rectOf = [&](const char* name) { return anyNamed(e, name)->getComponent<Widget>()->screenRect(); };
    run.set({1280, 720}, false, false);
    const UiRect free = rectOf("PauseButton");
    // Here y grows upwards, so the button's top edge is `max.y`, 18 below the top at 702. With the
    // banner up it may reach 630 at most.
    EXPECT_NEAR(free.max.y, 720.0f - 18.0f, 0.5f) << "without ads the row keeps its place";
    run.set({1280, 720}, true, false);
    EXPECT_LE(rectOf("PauseButton").max.y, 720.0f - 90.0f);
    run.set({1280, 720}, false, false);
    EXPECT_NEAR(rectOf("PauseButton").max.y, free.max.y, 0.5f);
    EXPECT_NEAR(rectOf("PauseButton").size().x, free.size().x, 0.5f);
}

}  // namespace
}  // namespace tq
