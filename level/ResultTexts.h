#pragma once

#include <string>

#include "level/RunOutcome.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// The result screen's lines about the run that has just ended, from the outcome it recorded:
// on the win panel what comes next, what the win paid, the balance after it and the countdown left; on the fail
// panel why the run failed. Runs that recorded no outcome leave the lines empty.
class ResultTexts : public Behaviour {
public:
    Handle<Text> WinLine;
    Handle<Text> CoinsEarned;
    Handle<Text> CoinsTotal;
    Handle<Text> TimeLeft;
    Handle<Text> FailReason;

    static std::string winLineText(const RunOutcome::Record& run);
    static std::string earnedText(const RunOutcome::Record& run);
    static std::string totalText(const RunOutcome::Record& run);
    static std::string timeLeftText(const RunOutcome::Record& run);
    static std::string failReasonText(const RunOutcome::Record& run);

    void onFirstFrame() override;
};

}  // namespace tq
