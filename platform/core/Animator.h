#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"

namespace tq {

// Animation switched by bool parameters, as scenes and scripts switch "the animator" of an object:
// a door that opens while "open" is true, a highlight that pulses while "pulse" is true, a panel
// that slides in. Each track follows one parameter with a weight that moves towards 1 while the
// parameter is true and towards 0 while it is false, and hands the weight and the time spent
// above weight 0 to its `apply` call, which sets the pose. A disabled animator holds its poses.
class Animator : public Behaviour {
public:
    struct Track {
        std::string parameter;
        // Time from weight 0 to 1 (and back); 0 jumps at once.
        float transitionSeconds = 0.25f;
        // weight in [0, 1]; activeSeconds: time since the weight last left 0, for loops and pulses.
        std::function<void(float weight, float activeSeconds)> apply;
    };

    // Menus run while the game is paused at a tiny time scale: they animate on real frame time.
    bool unscaledTime = false;

    void addTrack(Track track);
    void setBool(std::string_view parameter, bool value);
    // False for a parameter never set.
    bool getBool(std::string_view parameter) const;
    // The weight of the first track of `parameter`; 0 when there is none.
    float weight(std::string_view parameter) const;

    void onFirstFrame() override;
    void onFrame() override;

private:
    struct Parameter {
        std::string name;
        bool value = false;
    };
    struct TrackState {
        Track track;
        float weight = 0.0f;
        float activeSeconds = 0.0f;
        bool applied = false;
    };

    Parameter* find(std::string_view name);
    const Parameter* find(std::string_view name) const;
    void advance(TrackState& state, float seconds);

    std::vector<Parameter> parameters_;
    std::vector<TrackState> tracks_;
};

}  // namespace tq
