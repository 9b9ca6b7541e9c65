/*
 * Each track's weight is moved towards its bool parameter's value, and the resulting pose is
 * handed to the track's callback. Setting a parameter only stores it; the poses change when the
 * next frame advances the tracks. Several tracks may follow one parameter, each at its own speed.
 */
#include "platform/core/Animator.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace tq {

// Starts at the parameter's present value, so a parameter set beforehand shows its end pose
// without a transition.
void Animator::addTrack(Track track) {
    TrackState state;
    state.track = std::move(track);
    state.weight = getBool(state.track.parameter) ? 1.0f : 0.0f;
    tracks_.push_back(std::move(state));
}

void Animator::setBool(std::string_view parameter, bool value) {
    if (Parameter* p = find(parameter)) {
        p->value = value;
        return;
    }
    parameters_.push_back(Parameter{std::string(parameter), value});
}

bool Animator::getBool(std::string_view parameter) const {
    const Parameter* p = find(parameter);
    return p != nullptr && p->value;
}

float Animator::weight(std::string_view parameter) const {
    for (const TrackState& state : tracks_) {
        if (state.track.parameter == parameter) return state.weight;
    }
    return 0.0f;
}

void Animator::onFirstFrame() {
    // The starting pose shows from the first drawn frame, before any time has passed.
    for (TrackState& state : tracks_) advance(state, 0.0f);
}

void Animator::onFrame() {
    const float seconds = unscaledTime ? time().unscaledDeltaSeconds : time().deltaSeconds;
    for (TrackState& state : tracks_) advance(state, seconds);
}

void Animator::advance(TrackState& state, float seconds) {
    const float target = getBool(state.track.parameter) ? 1.0f : 0.0f;
    const float before = state.weight;
    if (state.track.transitionSeconds <= 0.0f) {
        state.weight = target;
    } else {
        const float step = seconds / state.track.transitionSeconds;
        // With a 0.25 s transition, a 0.05 s frame moves the weight by 0.2; from 0.9 it stops at 1
        // instead of overshooting.
        state.weight = target > state.weight ? std::min(target, state.weight + step)
                                             : std::max(target, state.weight - step);
    }
    const bool moving = state.weight > 0.0f;
    // The frame in which the weight leaves 0 adds no time, so the callback first sees
    // activeSeconds at 0.
    if (moving && before > 0.0f) state.activeSeconds += seconds;
    if (!moving) state.activeSeconds = 0.0f;
    // A pose at rest at 0 is set once; while the weight is above 0 the pose may loop, so it is set
    // every frame.
    if (state.track.apply && (moving || before != state.weight || !state.applied)) {
        state.track.apply(state.weight, state.activeSeconds);
        state.applied = true;
    }
}

Animator::Parameter* Animator::find(std::string_view name) {
    for (Parameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

}  // namespace tq
