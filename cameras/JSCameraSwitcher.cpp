/*
 * Steps through the camera list owned by the input controller, wrapping back to entry 0 after the
 * last. The remembered camera, listener and index carry over between calls, so a switch turns off
 * the pair it recorded earlier before enabling the next one.
 */
#include "cameras/JSCameraSwitcher.h"

#include "platform/core/SceneObject.h"

namespace tq {

namespace {
Handle<AudioListener> listenerOf(const Handle<Camera>& camera) {
    return camera ? Handle<AudioListener>(camera->object().getComponent<AudioListener>()) : Handle<AudioListener>();
}
}  // namespace

void JSCameraSwitcher::onFirstFrame() {
    // With no controller or an empty list nothing is recorded, and later calls return early under
    // the same test.
    if (!inputController || inputController->cameras.empty()) return;
    currentCamera = inputController->cameras.front();
    if (currentCamera) currentCamera->setEnabled(true);
    currentAudioListener = listenerOf(currentCamera);
    currentIndex = 0;
}

void JSCameraSwitcher::SwitchCamera() {
    if (!inputController || inputController->cameras.empty()) return;
    if (currentCamera) currentCamera->setEnabled(false);
    if (currentAudioListener) currentAudioListener->setEnabled(false);
    currentIndex = currentIndex + 1;
    // With three cameras the index runs 0, 1, 2, 0.
    if (currentIndex >= static_cast<int>(inputController->cameras.size())) currentIndex = 0;
    const Handle<Camera> next = inputController->cameras[static_cast<std::size_t>(currentIndex)];
    const Handle<AudioListener> listener = listenerOf(next);
    if (next) next->setEnabled(true);
    if (listener) listener->setEnabled(true);
    currentCamera = next;
    currentAudioListener = listener;
}

}  // namespace tq
