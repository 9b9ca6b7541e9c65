#pragma once

#include <typeindex>

#include "platform/core/Component.h"

namespace tq {

namespace registered {
// Puts `component` in (or takes it out of) the engine's registry of `kind`.
void setLive(Component& component, std::type_index kind, bool live);
}  // namespace registered

// Base of the built-in kinds that systems read every frame (renderers, lights, cameras, audio,
// canvases): while live, the component is in the engine's registry of `T`, read with
// `Engine::liveComponents<T>()`.
template <class T>
class RegisteredComponent : public Component {
private:
    void liveChanged(bool live) override { registered::setLive(*this, std::type_index(typeid(T)), live); }
};

}  // namespace tq
