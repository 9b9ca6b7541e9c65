/*
 * Keeps a start and a stop moment in game time and derives the elapsed time from them, so no
 * per-frame sum can drift. The label follows while the clock runs and Stop writes it a last time.
 * RecordWin passes the time to the records and leaves the whole result in the static lastRun,
 * where the result screen finds it.
 */
#include "level/RunClock.h"

#include "level/SceneRefs.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"
#include "platform/core/Time.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "progress/RunRecords.h"

namespace tq {

RunClock::Result RunClock::lastRun;

namespace {

const bool kLastRunReset = RunStatics::add([] { RunClock::lastRun = {}; });

}  // namespace

void RunClock::onFirstFrame() {
    lastRun = {};
    // From the start of this frame: the countdown counts this frame's time too.
    startSeconds_ = time().timeSeconds - time().deltaSeconds;
    // Until this is set elapsedSeconds returns 0 and Stop does nothing.
    started_ = true;
    SceneRefs::setText(RunTime, RunRecords::clockText(0.0));
    std::optional<double> best;
    // If the records or the store are absent, `best` stays empty and the label is hidden.
    if (const RunRecords* records = engine().find<RunRecords>()) {
        if (const ProgressStore* store = engine().find<ProgressStore>()) {
            best = records->best(store->getInt(ProgressKeys::LevelNumber), store->getInt(ProgressKeys::player));
        }
    }
    if (BestTime) {
        BestTime->text = best ? "BEST " + RunRecords::clockText(*best) : "";
        BestTime->object().setActive(best.has_value());
    }
}

void RunClock::onFrame() {
    if (running()) SceneRefs::setText(RunTime, RunRecords::clockText(elapsedSeconds()));
}

double RunClock::elapsedSeconds() const {
    if (!started_) return 0.0;
    // Started at 10.0 and stopped at 52.5, it gives 42.5 however late it is asked.
    return (stopped_ ? stoppedSeconds_ : time().timeSeconds) - startSeconds_;
}

void RunClock::Stop() {
    if (!started_ || stopped_) return;
    stoppedSeconds_ = time().timeSeconds;
    stopped_ = true;
    // onFrame no longer writes once the clock has stopped, so the final time is put up here.
    SceneRefs::setText(RunTime, RunRecords::clockText(elapsedSeconds()));
}

void RunClock::RecordWin() {
    // Changes nothing if the clock was stopped when the outcome started, so the wait before the
    // win is paid isn't counted.
    Stop();
    const ProgressStore* store = engine().find<ProgressStore>();
    if (store == nullptr) return;
    Result result;
    result.won = true;
    result.level = store->getInt(ProgressKeys::LevelNumber);
    result.seconds = elapsedSeconds();
    if (RunRecords* records = engine().find<RunRecords>()) {
        const RunRecords::WinResult win =
            records->recordWin(result.level, store->getInt(ProgressKeys::player), result.seconds);
        // Left empty for a win that wasn't counted; the result screen then shows no best time.
        if (win.counted) result.bestSeconds = win.bestSeconds;
        result.newBest = win.newBest;
        if (win.newBest) {
            log().info("New best time for level " + std::to_string(result.level) + ": " +
                       RunRecords::clockText(result.seconds));
        }
    }
    lastRun = result;
}

}  // namespace tq
