/*
 * Marks its object persistent on creation, then destroys it when the engine finds two or more.
 */
#include "progress/DontDestroyOnLoad.h"

#include "platform/core/Engine.h"

namespace tq {

void DontDestroyOnLoad::onCreate() {
    object().markPersistent();
    if (engine().findObjectsOfType<DontDestroyOnLoad>().size() >= 2) engine().destroy(object());
}

}  // namespace tq
