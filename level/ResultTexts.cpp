/*
 * Turns the record of the last run into label texts, once, on the first frame. The text functions
 * depend only on the record they are given and return an empty string where their line doesn't
 * apply. The win lines need Way::Won and the fail reason is empty for it, so one run never fills
 * both.
 */
#include "level/ResultTexts.h"

#include "level/Game.h"
#include "level/SceneRefs.h"
#include "progress/GameConstants.h"

namespace tq {

using Way = RunOutcome::Way;

std::string ResultTexts::winLineText(const RunOutcome::Record& run) {
    if (run.way != Way::Won) return "";
    if (run.levelNumber >= 1 && run.levelNumber <= kLastLevelThatAdvances) return "Well driven. The next level is open.";
    if (run.levelNumber == kLevelCount) return "Well driven. That was the last level.";
    // Reached by the free mode, whose level number 0 fits neither test above.
    return "Well driven.";
}

std::string ResultTexts::earnedText(const RunOutcome::Record& run) {
    if (run.way != Way::Won) return "";
    // The last level and the free mode pay nothing.
    return run.coinsEarned > 0 ? "+" + std::to_string(run.coinsEarned) + " coins" : "No coins for this run";
}

std::string ResultTexts::totalText(const RunOutcome::Record& run) {
    return run.way == Way::Won ? "Total: " + std::to_string(run.coinsTotal) + " coins" : "";
}

std::string ResultTexts::timeLeftText(const RunOutcome::Record& run) {
    // Only a negative value means that no countdown ran; exactly 0 is still shown.
    if (run.way != Way::Won || run.timeLeftSeconds < 0.0f) return "";
    return "Time left: " + Game::countdownText(run.timeLeftSeconds);
}

std::string ResultTexts::failReasonText(const RunOutcome::Record& run) {
    switch (run.way) {
        case Way::TimeUp: return "The time is up.";
        case Way::LeftTrailArea: return "You left the trail area.";
        case Way::OutOfBounds: return "You drove out of bounds.";
        // Named instead of left to a default, so that a compiler's switch warning can point out a
        // newly added Way.
        case Way::Won:
        case Way::None: break;
    }
    return "";
}

void ResultTexts::onFirstFrame() {
    const RunOutcome::Record& run = RunOutcome::last();
    // A screen opened without a won run keeps the panel's own line.
    if (run.way == Way::Won) SceneRefs::setText(WinLine, winLineText(run));
    SceneRefs::setText(CoinsEarned, earnedText(run));
    SceneRefs::setText(CoinsTotal, totalText(run));
    SceneRefs::setText(TimeLeft, timeLeftText(run));
    SceneRefs::setText(FailReason, failReasonText(run));
}

}  // namespace tq
