#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// The three graphics quality buttons of the settings panel, with a marker on the chosen one.
// The choice is stored and applied again whenever the script is created.
class QualityScript : public Behaviour {
public:
    Handle<SceneObject> LowSelected;
    Handle<SceneObject> MediumSelected;
    Handle<SceneObject> HighSelected;

    void onCreate() override;

    void LowQuality();
    void MediumQuality();
    void HighQuality();

private:
    void apply(int level, bool low, bool medium, bool high);
};

}  // namespace tq
