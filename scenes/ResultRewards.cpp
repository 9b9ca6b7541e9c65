/*
 * Wires the reward scripts into result panels that already exist: it looks up the fail panel's own
 * buttons by name, adds further controls through a Builder and stores them in the scripts' fields.
 * Click listeners call the scripts through handles, so a click after a script is gone does
 * nothing. The panel for the lucky meter is built here too and opened from the win panel.
 */
#include "scenes/ResultRewards.h"

#include "level/endScreen.h"
#include "rewards/DoubleRewardAd.h"
#include "rewards/SkipLevelAd.h"
#include "scenes/RewardPanels.h"
#include "scenes/Widgets.h"

namespace tq {

namespace {

using namespace widgets;


// A missing child is logged and comes back as null; the skip button's setup is then left out, and
// show passes over an empty Retry or Home.
SceneObject* child(SceneObject& panel, const char* name) {
    SceneObject* found = panel.findChild(name);
    if (found == nullptr) panel.engine().log().error(std::string("The result screen has no ") + name + ".");
    return found;
}

}  // namespace

void buildResultRewards(Engine& e, SceneObject& canvas, endScreen& screen, SceneObject& winPanel, SceneObject& losePanel) {
    const Builder ui(e, kMenuPalette);
    SkipLevelAd& skip = losePanel.addComponent<SkipLevelAd>();
    // Despite its name, this field receives the endScreen, not a button.
    skip.SkipBtn = screen;
    skip.Retry = child(losePanel, "RetryButton");
    skip.Home = child(losePanel, "LoseMenuButton");
    if (SceneObject* skipButton = child(losePanel, "SkipLevelAdButton")) {
        skip.skipAd = skipButton;
        if (Button* b = skipButton->getComponent<Button>()) {
            b->interactable = true;
            b->colour = kAdPurple;
            // Mirrors the NO THANKS button at +150, with the same size; move or resize the two
            // together.
            b->anchoredPosition = {-150.0f, 40.0f};
            b->sizeDelta = {260.0f, 72.0f};
            // Light text on the ad colour, as on every ad button.
            for (SceneObject* part : skipButton->children()) {
                if (Text* label = part->getComponent<Text>()) label->colour = kWhite;
            }
            const Handle<SkipLevelAd> s(&skip);
            b->onClick.addListener([s] {
                if (SkipLevelAd* script = s.get()) script->SkipAdRewarded();
            });
        }
    }
    Button& decline = ui.button(losePanel, "NoThanksSkip", "NO THANKS", {0.5f, 0.0f}, {150.0f, 40.0f}, {260.0f, 72.0f},
                                kDark, 30.0f);
    skip.Nothanks = decline.object();
    skip.NointernetAccess = ui.text(losePanel, "SkipStatus", "", {0.5f, 0.0f}, {0.0f, 128.0f}, {700.0f, 36.0f}, 28.0f);
    // In the levels the skip and its decline come first; retry and home after a decline.
    show(skip.Retry, false);
    show(skip.Home, false);
    const Handle<SkipLevelAd> s(&skip);
    decline.onClick.addListener([s] {
        SkipLevelAd* script = s.get();
        if (script == nullptr) return;
        show(script->skipAd, false);
        show(script->Nothanks, false);
        show(script->Home, true);
        show(script->Retry, true);
    });

    DoubleRewardAd& more = winPanel.addComponent<DoubleRewardAd>();
    Button& moreBtn = ui.button(winPanel, "DoubleRewardBtn", "WATCH AD: +3500 COINS", {0.5f, 0.0f}, {-170.0f, 124.0f},
                                {300.0f, 56.0f}, kAdPurple, 22.0f);
    more.NointernetAccess = ui.text(winPanel, "DoubleRewardStatus", "", {0.5f, 0.0f}, {-170.0f, 172.0f},
                                    {320.0f, 28.0f}, 22.0f);
    const Handle<DoubleRewardAd> d(&more);
    moreBtn.onClick.addListener([d] {
        if (DoubleRewardAd* script = d.get()) script->CoinsRewarded();
    });
    // The empty ad handle means that closing this meter only hides it, with no ad placement
    // called, and buildMeterPanel also leaves it without a coin label.
    SceneObject& meter = buildMeterPanel(e, canvas, {});
    Button& meterBtn = ui.button(winPanel, "MeterBtn", "LUCKY METER", {0.5f, 0.0f}, {170.0f, 124.0f}, {300.0f, 56.0f},
                                 kDark, 22.0f);
    const Handle<SceneObject> m(&meter);
    meterBtn.onClick.addListener([m] { show(m, true); });
}

}  // namespace tq
