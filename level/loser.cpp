/*
 * Turns the first exit of a "box" object into a failed run, then leaves the scene change to a
 * delayed call.
 */
#include "level/loser.h"

#include "level/Player.h"
#include "level/RunOutcome.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "progress/GameConstants.h"

namespace tq {

// The claim is tested last, so an untagged object or a repeated exit never reaches it.
void loser::onTriggerExit(SceneObject& other) {
    // A win or another failure that started first decides the run.
    if (!other.compareTag("box") || Ads || !RunOutcome::claim(RunOutcome::Way::LeftTrailArea)) return;
    Ads = true;
    if (Text* text = Winfailtxt.get()) {
        text->object().setActive(true);
        text->colour = {1.0f, 0.0f, 0.0f, 1.0f};
        text->text = kFailText;
    }
    invoke("Lose", kLoseDelaySeconds, &loser::Lose);
}

void loser::Lose() {
    Player::winlose = 0;
    engine().loadScene(kEndingScene);
}

}  // namespace tq
