#pragma once

#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

// Small helpers for the level scripts' scene references: a reference the scene left empty is
// skipped instead of stopping the game.
namespace tq::SceneRefs {

inline void setActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}
inline void setText(const Handle<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}
inline void setEnabled(const Handle<Canvas>& canvas, bool enabled) {
    if (Canvas* c = canvas.get()) c->setEnabled(enabled);
}

}  // namespace tq::SceneRefs
