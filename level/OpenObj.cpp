/*
 * The first frame hides the object and queues Func, which shows it again.
 */
#include "level/OpenObj.h"

#include "level/SceneRefs.h"

namespace tq {

void OpenObj::onFirstFrame() {
    SceneRefs::setActive(NameObj, false);
    invoke("Func", static_cast<double>(time), &OpenObj::Func);
}

void OpenObj::Func() { SceneRefs::setActive(NameObj, true); }

}  // namespace tq
