#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

namespace tq {

class NewAds;

// The buttons that open the reward panels, and the free coins, as a column in the screen's lower
// right corner; shown while `shownWith` is (the panel they belong to). Built before the panels, so
// the panels cover them.
struct RewardButtons {
    Handle<Button> bonus;
    Handle<Button> meter;
};
RewardButtons buildRewardButtons(Engine& e, SceneObject& canvas, Text& coins, Handle<SceneObject> shownWith);

// The two reward panels a scene can offer: the lucky meter (a needle swinging over four coin
// zones, claimed through an ad) and the bonus ladder (seven slots, opening by itself once per
// run when an ad could pay). `coins` is the scene's coin balance; closing a panel runs its ad
// placement when `ads` is set; `openers` open them.
struct RewardPanel {
    SceneObject* panel = nullptr;
    Button* close = nullptr;
};
struct RewardPanels {
    RewardPanel meter;
    RewardPanel bonus;
};
// The lucky meter alone, for a scene without the bonus ladder.
SceneObject& buildMeterPanel(Engine& e, SceneObject& canvas, Handle<NewAds> ads);

RewardPanels buildRewardPanels(Engine& e, SceneObject& canvas, Text& coins, Handle<NewAds> ads,
                               const RewardButtons& openers = {});

}  // namespace tq
