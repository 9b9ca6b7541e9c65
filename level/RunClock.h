#pragma once

#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// The run's own clock on the HUD: game time since the level's first frame, to the hundredth,
// beside the countdown, and the best time of this level with this quad when there is one. It
// stops when an outcome starts; a win's time goes to the best times when the win is paid.
class RunClock : public Behaviour {
public:
    Handle<Text> RunTime;
    Handle<Text> BestTime;

    // What the result screen shows of the last run; reset at the start of every run.
    struct Result {
        bool won = false;
        int level = 0;
        double seconds = 0.0;
        std::optional<double> bestSeconds;
        bool newBest = false;
    };
    static Result lastRun;

    void onFirstFrame() override;
    void onFrame() override;

    // Freezes the clock at this frame; later calls change nothing.
    void Stop();
    // Counts the stopped run as a win of the stored level with the stored quad. Called before the
    // win advances "LevelNumber".
    void RecordWin();

    bool running() const { return started_ && !stopped_; }
    double elapsedSeconds() const;

private:
    bool started_ = false;
    bool stopped_ = false;
    double startSeconds_ = 0.0;
    double stoppedSeconds_ = 0.0;
};

}  // namespace tq
