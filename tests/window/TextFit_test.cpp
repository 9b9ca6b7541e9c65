/*
 * Walks the screens that forEachScreen supplies, at each window size with both ads off and then
 * on, and checks the labels against the laid-out widgets. Each pass sets up the screen first, then
 * lays out its widgets once, and measures label text at the scale that layout gave it. A label
 * fails if its text is larger than its box, or if a control later in the layout list covers its
 * letters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/sdl/UiTextMeasure.h"
#include "tests/scenes/ScreenTour.h"

namespace tq {
namespace {

using namespace testing;

// The longest text the shop's message label is given.
constexpr const char* kLongestShopMessage = "Not Enough Coins! Buy in 20,000 coins";

// Every label's text, drawn in the game's font at its canvas's scale, fits inside its box, in
// every scene and panel, at each window size, with the ads shown or not.
TEST(TextFit, EveryLabelsTextFitsItsBox) {
    const UiTextMeasure measure;
    ASSERT_TRUE(measure.fontLoaded());
    forEachScreen([&](const Screen& screen, ScreenRun& run) {
        const bool shop = std::string(screen.name) == "shop";
        for (const Size size : kSizes) {
            for (const bool withAds : {false, true}) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (withAds ? " with both ads" : " without ads"));
                run.set(size, withAds, withAds);
                if (shop) {
                    // Shown after the shop's first frame, which clears the message.
                    SceneObject* message = anyNamed(run.h.engine(), "ErrorMsg");
                    // A failed assert returns from this lambda only, so the shop's remaining sizes
                    // are skipped but the test function itself is not left.
                    ASSERT_NE(message, nullptr);
                    message->setActive(true);
                    message->getComponent<Text>()->text = kLongestShopMessage;
                }
                // Taken after the size, ads and shop message are set, since the rectangles
                // compared below must belong to that state.
                const std::vector<LaidOutWidget> laidOut = layOutWidgets(run.h.engine());
                forEachNeeded(run.h.engine(), [&](const LaidOutWidget& item, const UiRect&) {
                    const auto* label = dynamic_cast<const Text*>(item.widget);
                    if (label == nullptr) return;
                    const glm::vec2 text = measure.size(label->text, label->fontSize * item.scale);
                    const glm::vec2 box = item.rect.size();
                    // No control drawn over the letters (one the label belongs to is its own).
                    UiRect letters = item.rect;
                    // With a box 200 wide and text 120 wide, spare is 80: centred letters start 40
                    // in, right-aligned ones 80 in, and others at the box's left edge. Text wider
                    // than its box makes spare negative, so the letters' rectangle spills out of
                    // it.
                    const float spare = box.x - text.x;
                    if (label->align == TextAlign::Centre) letters.min.x += spare * 0.5f;
                    if (label->align == TextAlign::Right) letters.min.x += spare;
                    letters.max.x = letters.min.x + text.x;
                    letters.min.y = item.rect.centre().y - text.y * 0.5f;
                    letters.max.y = letters.min.y + text.y;
                    bool after = false;
                    for (const LaidOutWidget& other : laidOut) {
                        if (other.widget == item.widget) after = true;
                        const auto* control = dynamic_cast<const Selectable*>(other.widget);
                        // List order stands for drawing order: controls before the label's own
                        // entry are passed over, as are those that take no raycasts.
                        if (!after || control == nullptr || !control->raycastTarget) continue;
                        bool own = false;
                        // Climbs from the label's object to the root, so a control on the same
                        // object or on any ancestor counts as its own.
                        for (const SceneObject* o = &item.widget->object(); o != nullptr && !own; o = o->parent())
                            own = o == &other.widget->object();
                        // Only the part of the control inside its clip counts, and an overlap of
                        // up to one pixel either way is tolerated.
                        const UiRect both = letters.intersect(other.rect.intersect(other.clip));
                        EXPECT_FALSE(!own && both.size().x > 1.0f && both.size().y > 1.0f)
                            << item.widget->object().name() << " \"" << label->text << "\" lies under "
                            << other.widget->object().name();
                    }
                    EXPECT_LE(text.x, box.x + 1.0f) << item.widget->object().name() << " \"" << label->text << "\" is "
                                                    << text.x << " px wide in a box of " << box.x;
                    EXPECT_LE(text.y, box.y + 1.0f) << item.widget->object().name() << " \"" << label->text << "\" is "
                                                    << text.y << " px high in a box of " << box.y;
                });
            }
        }
    });
}

}  // namespace
}  // namespace tq
