#include "platform/backends/sdl/UiTextMeasure.h"

#include <cfloat>
#include <optional>

#include "imgui.h"
#include "platform/backends/sdl/UiFont.h"
#include "platform/core/Log.h"

namespace tq {

UiTextMeasure::UiTextMeasure() : atlas_(std::make_unique<ImFontAtlas>()) {
    // The font the renderer would choose, checked the same way; its refusals are the renderer's
    // to tell, so this log is not shown.
    Log quiet;
    if (std::optional<UiFontFile> chosen = chooseUiFont(uiFontCandidates(), quiet)) {
        fontBytes_ = std::move(chosen->bytes);
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        font_ = atlas_->AddFontFromMemoryTTF(fontBytes_.data(), static_cast<int>(fontBytes_.size()), 32.0f, &config);
    }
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
