/*
 * One static record holds the state: begin clears it, the first claim decides it and recordPayment
 * adds the win's figures.
 */
#include "level/RunOutcome.h"

#include "platform/core/RunStatics.h"

namespace tq {

RunOutcome::Record RunOutcome::record_;

namespace {

const bool kRecordReset = RunStatics::add([] { RunOutcome::begin(); });

}  // namespace

void RunOutcome::begin() { record_ = Record{}; }

bool RunOutcome::claim(Way way, float timeLeftSeconds) {
    // None marks an undecided run, so claiming with None would leave it open.
    if (record_.way != Way::None) return false;
    record_.way = way;
    record_.timeLeftSeconds = timeLeftSeconds;
    return true;
}

void RunOutcome::recordPayment(int levelNumber, int coinsEarned, int coinsTotal) {
    record_.levelNumber = levelNumber;
    record_.coinsEarned = coinsEarned;
    record_.coinsTotal = coinsTotal;
}

}  // namespace tq
