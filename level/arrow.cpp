#include "level/arrow.h"

#include <limits>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace tq {

void arrow::onFrame() {
    const glm::vec3 from = node().position();
    float nearest = std::numeric_limits<float>::infinity();
    // The arrow turns once, to the last cube that was nearer than all before it and not right
    // under the arrow.
    bool aimed = false;
    glm::vec3 target{0.0f};
    for (SceneObject* cube : engine().findObjectsWithTag("cube")) {
        const glm::vec3 to = cube->node().position();
        const float distance = glm::distance(from, to);
        // Strictly nearer only: of two at the same distance the first found stays the target.
        if (distance < nearest) {
            nearest = distance;
            if (distance > 0.0f) {
                aimed = true;
                target = to;
            }
        }
    }
    if (aimed) node().setRotation(lookRotation(target - from, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace tq
