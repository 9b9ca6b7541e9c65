/*
 * Each enable drops any pending Hide and starts the full delay again.
 */
#include "level/AutoHide.h"

#include "platform/core/SceneObject.h"

namespace tq {

void AutoHide::onEnable() {
    cancelInvoke("Hide");
    invoke("Hide", static_cast<double>(seconds), &AutoHide::Hide);
}

void AutoHide::Hide() { object().setActive(false); }

}  // namespace tq
