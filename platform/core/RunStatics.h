#pragma once

namespace tq {

// Process-wide values that the game treats as static (results of the last run, singletons) are
// reset when a run of the game begins, so every test starts from the same state.
class RunStatics {
public:
    using Reset = void (*)();
    // Registers a reset; use from a namespace-scope `inline const bool` or a static object.
    static bool add(Reset reset);
    static void resetAll();
};

}  // namespace tq
