#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace tq::testing {

// A behaviour that writes "<label>:<call>" for every lifecycle call into a shared list, and
// runs optional hooks at its first frame and every frame.
class Recorder : public Behaviour {
public:
    Recorder(std::vector<std::string>& events, std::string label)
        : events_(events), label_(std::move(label)) {}

    std::function<void(Recorder&)> atFirstFrame;
    std::function<void(Recorder&)> atFrame;

    void note(const std::string& what) { events_.push_back(label_ + ":" + what); }

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override {
        note("first");
        if (atFirstFrame) atFirstFrame(*this);
    }
    void onPhysicsStep() override { note("physics"); }
    void onFrame() override {
        note("frame");
        if (atFrame) atFrame(*this);
    }
    void onTriggerEnter(SceneObject& other) override { note("enter " + other.name()); }
    void onTriggerExit(SceneObject& other) override { note("exit " + other.name()); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    std::vector<std::string>& events_;
    std::string label_;
};

}  // namespace tq::testing
