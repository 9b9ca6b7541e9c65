#pragma once

#include "platform/render/Texture.h"

namespace tq {

// Small pictures of the game's worlds, painted in code for the mode panel's cards.
namespace MenuPictures {

// Green hills and rocky peaks under a blue sky, a dirt trail with checkpoint flags.
TextureRef levelTrail();
// Green mountains and pines under a blue sky.
TextureRef mountain();
// White peaks, snow-laden pines and a pale winter sky.
TextureRef snow();

// A gold coin on a clear ground, for the coin balance.
TextureRef coin();

}  // namespace MenuPictures

}  // namespace tq
