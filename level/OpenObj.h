#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// Hides one object when the scene starts and shows it again `time` seconds later.
class OpenObj : public Behaviour {
public:
    int time = 4;
    Handle<SceneObject> NameObj;

    void onFirstFrame() override;
    void Func();
};

}  // namespace tq
