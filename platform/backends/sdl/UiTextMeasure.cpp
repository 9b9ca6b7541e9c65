#include "platform/backends/sdl/UiTextMeasure.h"

#include <cfloat>

#include "imgui.h"
#include "platform/backends/sdl/UiRenderer.h"

namespace tq {

UiTextMeasure::UiTextMeasure() : atlas_(std::make_unique<ImFontAtlas>()) {
    const std::string path = uiFontPath();
    font_ = atlas_->AddFontFromFileTTF(path.c_str(), 32.0f);
    loaded_ = font_ != nullptr;
    if (font_ == nullptr) font_ = atlas_->AddFontDefault();
    atlas_->Build();
}

UiTextMeasure::~UiTextMeasure() = default;

glm::vec2 UiTextMeasure::size(const std::string& text, float pixels) const {
    const ImVec2 extent = font_->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.c_str());
    return {extent.x, extent.y};
}

}  // namespace tq
