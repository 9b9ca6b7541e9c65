#include "platform/render/ParticleEmitter.h"

namespace tq {

void ParticleEmitter::onCreate() {
    if (playOnCreate) play();
}

void ParticleEmitter::play() {
    if (!playing_) ++playCount_;
    playing_ = true;
}

void ParticleEmitter::stop() {
    if (playing_) ++stopCount_;
    playing_ = false;
}

}  // namespace tq
