#pragma once

namespace tq {

// How the run of a level ended. The first outcome that starts decides it (a win, a fall out of
// the world, leaving the trail area, the time running out); any later one in the same run does
// nothing, so a win already on its way to being paid is never turned into a failure. The result
// screen reads it to tell the player what happened.
class RunOutcome {
public:
    enum class Way { None, Won, TimeUp, LeftTrailArea, OutOfBounds };

    struct Record {
        Way way = Way::None;
        // The countdown left when the win started; negative when no countdown ran (free mode).
        float timeLeftSeconds = -1.0f;
        // What the win paid, and the balance after it.
        int coinsEarned = 0;
        int coinsTotal = 0;
        // The level won (0 in the free mode), so the result screen can say what comes next.
        int levelNumber = 0;
    };

    // A run of a level starts: nothing is decided.
    static void begin();
    // Claims the run for `way`: true for the first outcome of the run, false for any later one.
    static bool claim(Way way, float timeLeftSeconds = -1.0f);
    // The win of `levelNumber` was paid: `coinsEarned` (0 when the level pays nothing) and the
    // balance after it.
    static void recordPayment(int levelNumber, int coinsEarned, int coinsTotal);
    static const Record& last() { return record_; }

private:
    static Record record_;
};

}  // namespace tq
