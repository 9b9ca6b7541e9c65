#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct ImFontAtlas;
struct ImFont;

namespace tq {

// How big the UI draws a text: the renderer's font (chooseUiFont) at a size in screen pixels, laid
// out as the renderer lays labels out. Needs no window, so tests can check that labels fit.
class UiTextMeasure {
public:
    UiTextMeasure();
    ~UiTextMeasure();
    UiTextMeasure(const UiTextMeasure&) = delete;
    UiTextMeasure& operator=(const UiTextMeasure&) = delete;

    // False when the font could not be read (sizes are then those of ImGui's own font).
    bool fontLoaded() const { return loaded_; }
    // Width and height of `text` (lines split at '\n') at `pixels` high letters.
    glm::vec2 size(const std::string& text, float pixels) const;

private:
    std::string fontBytes_;  // read by the atlas, so it outlives it
    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* font_ = nullptr;
    bool loaded_ = false;
};

}  // namespace tq
