/*
 * Each frame, the laid-out widgets become shapes, text and pictures in ImGui's background draw
 * list, with the developer overlay and inspector added above them, and the finished draw data goes
 * to the draw buffers. Nothing is drawn and no event is taken until init has succeeded. Pictures
 * are uploaded on first use into a cache shared by the whole process, and entries whose picture
 * has died are swept after each drawn frame. Log lines arrive through a listener set at the end of
 * init and wait in a bounded queue for the inspector. Creation, drawing and destruction all make
 * OpenGL calls, so the window's context must be current for each.
 */
#include "platform/backends/sdl/UiRenderer.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <cxxabi.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>

#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "platform/backends/sdl/UiDrawBuffers.h"
#include "platform/backends/sdl/UiFont.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"

namespace tq {

namespace {

constexpr std::size_t kLogLinesKept = 300;
constexpr float kPi = std::numbers::pi_v<float>;

ImU32 colourOf(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The demangler returns a malloc'd buffer, hence the std::free deleter. If it fails, the mangled
// name is shown instead. A leading namespace is cut, so "tq::Slider" reads "Slider"; rfind from
// position 0 matches only at the start.
std::string typeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : mangled;
    if (name.rfind("tq::", 0) == 0) name = name.substr(4);
    return name;
}

// Picture textures of the UI, uploaded once each.
std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>>& uiTextures() {
    // The key is a bare address, which a new picture may reuse after the old one is freed. The
    // weak pointer beside it tells the two apart without keeping the picture alive.
    static std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>> textures;
    return textures;
}

// Returns the cached GL texture only when the cached owner is still this very picture; an entry
// left by a dead picture at the same address has its texture deleted and replaced. Only the
// pointer is compared, so changing the pixels of a picture already uploaded has no effect on
// screen. The reference must not be null.
ImTextureID textureId(const TextureRef& t) {
    auto& cache = uiTextures();
    auto it = cache.find(t.get());
    if (it != cache.end() && it->second.first.lock() == t)
        return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(it->second.second));
    if (it != cache.end()) glDeleteTextures(1, &it->second.second);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Four bytes per pixel are read, so rgba must hold width * height * 4 bytes. Rows are then
    // multiples of four for any width, which suits OpenGL's default unpack alignment.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps; without this
    // line the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    cache[t.get()] = {t, id};
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
}

// A picture's texture goes with the picture: once no widget or script holds it, its GL texture is
// deleted (scenes free their pictures at every change, so keeping them would grow without end).
void releaseFreedPictures() {
    auto& cache = uiTextures();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.first.expired()) {
            glDeleteTextures(1, &it->second.second);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // advances by itself only in the other branch.
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

// ImGui draws an anti-aliased outline of whole-pixel width from lines baked into the font atlas,
// anything else from the atlas's white pixel. Near-whole widths count as whole: drawing an outline
// textured costs a little, drawing one from the atlas untextured would be wrong.
bool outlineReadsAtlas(const ImDrawList& draw, float thickness) {
    // Widths below 1 are raised to 1 first. A width of 2 leaves a fraction of 0 and reads the
    // atlas; 2.5 leaves 0.5 and does not.
    const float width = std::max(thickness, 1.0f);
    return (draw.Flags & ImDrawListFlags_AntiAliasedLinesUseTex) != 0 && width - std::floor(width) < 0.001f;
}

// Adds an outline under the font atlas's texture when ImGui draws it from the atlas.
void addOutline(ImDrawList& draw, ImTextureID atlas, const ImVec2& lo, const ImVec2& hi, ImU32 colour, float rounding,
                float thickness) {
    // Decided once and kept, so that the push and the pop below always match.
    const bool textured = outlineReadsAtlas(draw, thickness);
    if (textured) draw.PushTextureID(atlas);
    draw.AddRect(lo, hi, colour, rounding, 0, thickness);
    if (textured) draw.PopTextureID();
}

}  // namespace

// Counts cache entries, including those of pictures freed since the last render, which are swept
// at the end of the next one.
std::size_t uiPictureTexturesHeld() { return uiTextures().size(); }

// Defined here rather than in the header because the unique_ptr member needs the complete
// UiDrawBuffers type.
UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    if (!ready_) return;
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    // The GL textures belong to no object that would free them, so they are deleted by hand while
    // the context still exists.
    for (auto& [key, t] : uiTextures()) glDeleteTextures(1, &t.second);
    uiTextures().clear();
}

// The order matters: the ImGui context comes before its IO, the fonts before the buffers that
// receive the atlas, and ready_ only once both backends have started. Lines logged before the
// listener is set do not reach the inspector.
bool UiRenderer::init(SDL_Window* window, void* glContext, Log& log) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The inspector keeps ImGui's own small font; the game's labels use DejaVu.
    io.Fonts->AddFontDefault();
    if (std::optional<UiFontFile> chosen = chooseUiFont(uiFontCandidates(), log)) {
        // Moved into the member before its address is taken, since the atlas keeps that pointer
        // and a move could change it.
        fontBytes_ = std::move(chosen->bytes);
        // The atlas reads the bytes until it is built; they stay ours.
        ImFontConfig config;
        // By default the atlas would free the buffer itself, but the memory belongs to a
        // std::string.
        config.FontDataOwnedByAtlas = false;
        font_ = io.Fonts->AddFontFromMemoryTTF(fontBytes_.data(), static_cast<int>(fontBytes_.size()), fontPixels_, &config);
    }
    // The default font was added first, so index 0 is there even when no game font could be chosen
    // or loaded.
    if (font_ == nullptr) font_ = io.Fonts->Fonts[0];
    buffers_ = std::make_unique<UiDrawBuffers>();
    std::string error;
    // If the SDL part fails, the buffers are not tried and error stays empty, which is why the
    // message adds its detail only when there is some.
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !buffers_->init(*io.Fonts, error)) {
        log.error("The UI could not start its OpenGL drawing" + (error.empty() ? std::string() : ": " + error));
        return false;
    }
    io.BackendRendererName = "trailquads";
    // Promises ImGui that the renderer honours each command's vertex offset, which lets a draw
    // list grow past 65,536 vertices with 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ready_ = true;
    log.setListener([this](const LogLine& line) {
        logLines_.push_back(std::string(logLevelName(line.level)) + " " + line.text);
        if (logLines_.size() > kLogLinesKept) logLines_.pop_front();
    });
    return true;
}

// While the inspector is closed ImGui sees no events and the game gets them all. While it is open
// ImGui sees every event, but only mouse and keyboard events that ImGui wants are withheld from
// the game; others, such as window events, return false.
bool UiRenderer::takeEvent(const SDL_Event& event) {
    if (!ready_ || !inspectorOpen_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEWHEEL || event.type == SDL_MOUSEMOTION;
    const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

// Widget rectangles have y growing upwards, ImGui has it growing downwards, so top and bottom flip
// them. With a height of 720, a rectangle from (10, 20) to (110, 60) gets its top left at (10,
// 660) and its bottom right at (110, 700).
void UiRenderer::drawCanvases(Engine& engine, int height) {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float h = static_cast<float>(height);
    auto top = [h](const UiRect& r) { return ImVec2(r.min.x, h - r.max.y); };
    auto bottom = [h](const UiRect& r) { return ImVec2(r.max.x, h - r.min.y); };
    // Shapes go under the untextured id; text and pictures under their own textures.
    const ImTextureID atlas = font_->ContainerAtlas->TexID;
    // The base texture for the whole loop. Branches that need another one push and pop it
    // themselves, so this one is back on top for the next widget.
    draw->PushTextureID(kUntexturedShapes);

    // Later items cover earlier ones, so the order of the layout is the drawing order.
    for (const LaidOutWidget& item : layOutWidgets(engine)) {
        const Widget& w = *item.widget;
        const UiRect& r = item.rect;
        // Skipped before the clip rectangle is pushed, which keeps pushes and pops paired. It also
        // guarantees a non-zero size for the division in the picture branch.
        if (r.size().x <= 0.0f || r.size().y <= 0.0f) continue;
        const float scale = item.scale;
        draw->PushClipRect(top(item.clip), bottom(item.clip), true);

        // The first matching type wins, so in this chain a derived type must be tested before its
        // base; otherwise it would be drawn as the plainer one.
        if (const auto* text = dynamic_cast<const Text*>(&w)) {
            if (!text->text.empty()) {
                const float size = text->fontSize * scale;
                // The unlimited width and zero wrap width mean that lines break only at newlines,
                // never to fit the rectangle; overlong text is cut by the clip.
                const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, text->text.c_str());
                float x = r.min.x;
                // With a centre at x 200 and a text 80 wide, the text starts at 160. Right
                // alignment with an edge at 300 starts it at 220; any other alignment keeps the
                // left edge.
                if (text->align == TextAlign::Centre) x = r.centre().x - extent.x * 0.5f;
                if (text->align == TextAlign::Right) x = r.max.x - extent.x;
                const float y = h - r.centre().y - extent.y * 0.5f;
                draw->PushTextureID(atlas);
                // A soft shadow keeps labels readable over the bright sky.
                draw->AddText(font_, size, ImVec2(x + 1.5f * scale, y + 1.5f * scale),
                              colourOf({0, 0, 0, 0.45f * text->colour.a}), text->text.c_str());
                draw->AddText(font_, size, ImVec2(x, y), colourOf(text->colour), text->text.c_str());
                draw->PopTextureID();
            }
        } else if (const auto* slider = dynamic_cast<const Slider*>(&w)) {
            const bool horizontal = slider->direction == SlideDirection::LeftToRight || slider->direction == SlideDirection::RightToLeft;
            const float t = slider->normalizedValue();
            // The bar takes 35% of the widget's short direction: a horizontal slider 20 high gets
            // a bar 7 high, centred in the rectangle.
            const float thickness = (horizontal ? r.size().y : r.size().x) * 0.35f;
            UiRect track = r;
            if (horizontal) {
                track.min.y = r.centre().y - thickness * 0.5f;
                track.max.y = r.centre().y + thickness * 0.5f;
            } else {
                track.min.x = r.centre().x - thickness * 0.5f;
                track.max.x = r.centre().x + thickness * 0.5f;
            }
            UiRect fill = track;
            // Starts at the centre so that the switch has to move it only along the sliding axis.
            glm::vec2 handle = r.centre();
            switch (slider->direction) {
                // For a track from 100 to 300 and t = 0.25, this fills 100 to 150 with the handle
                // at 150; the right-to-left case fills 250 to 300 with the handle at 250.
                case SlideDirection::LeftToRight: fill.max.x = track.min.x + track.size().x * t; handle.x = fill.max.x; break;
                case SlideDirection::RightToLeft: fill.min.x = track.max.x - track.size().x * t; handle.x = fill.min.x; break;
                case SlideDirection::BottomToTop: fill.max.y = track.min.y + track.size().y * t; handle.y = fill.max.y; break;
                case SlideDirection::TopToBottom: fill.min.y = track.max.y - track.size().y * t; handle.y = fill.min.y; break;
            }
            // Track, fill and handle are drawn in this order so that each lies over the one
            // before.
            draw->AddRectFilled(top(track), bottom(track), colourOf(slider->displayColour()), thickness * 0.5f);
            draw->AddRectFilled(top(fill), bottom(fill), colourOf(slider->fillColour), thickness * 0.5f);
            draw->AddCircleFilled(ImVec2(handle.x, h - handle.y), thickness * 1.1f, colourOf(slider->handleColour));
        } else if (const auto* bar = dynamic_cast<const Scrollbar*>(&w)) {
            const float round = std::min(r.size().x, r.size().y) * 0.5f;
            draw->AddRectFilled(top(r), bottom(r), colourOf(bar->displayColour()), round);
            const UiRect hr = bar->handleRect();
            draw->AddRectFilled(top(hr), bottom(hr), colourOf(bar->handleColour), round);
        } else if (const auto* button = dynamic_cast<const Button*>(&w)) {
            if (button->texture && button->texture->valid()) {
                const glm::vec4 tint = button->displayColour();
                // The texture coordinates are flipped vertically: v = 0 is the first uploaded row,
                // so that row lands at the bottom of the rectangle.
                draw->AddImage(textureId(button->texture), top(r), bottom(r), ImVec2(0, 1), ImVec2(1, 0), colourOf(tint));
            } else {
                draw->AddRectFilled(top(r), bottom(r), colourOf(button->displayColour()), 10.0f * scale);
                // The outline's alpha follows the button's own, so a faded button does not leave a
                // bright frame behind.
                addOutline(*draw, atlas, top(r), bottom(r), colourOf({1, 1, 1, 0.35f * button->colour.a}), 10.0f * scale, 2.0f * scale);
            }
        } else if (const auto* selectable = dynamic_cast<const Selectable*>(&w)) {
            draw->AddRectFilled(top(r), bottom(r), colourOf(selectable->displayColour()), 6.0f * scale);
        } else if (const auto* image = dynamic_cast<const Image*>(&w)) {
            const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
            UiRect shown = r;
            if (image->fillMethod == FillMethod::Horizontal) shown.max.x = r.min.x + r.size().x * fill;
            if (image->fillMethod == FillMethod::Vertical) shown.max.y = r.min.y + r.size().y * fill;
            if (image->fillMethod == FillMethod::Radial360) {
                // Clockwise from the top, in wedges of at most a quarter turn (each one convex).
                const ImVec2 c(r.centre().x, h - r.centre().y);
                // Half the diagonal, so the pie reaches the corners: a 30 by 40 rectangle gives
                // 25. The clip pushed next trims the circle back to the rectangle.
                const float radius = glm::length(r.size()) * 0.5f;
                draw->PushClipRect(top(r), bottom(r), true);
                // With y growing downwards, minus a quarter turn points up and increasing angles
                // run clockwise.
                const float start = -kPi * 0.5f;
                const float end = start + 2.0f * kPi * fill;
                // A fill of 0.6 is 216 degrees, drawn as wedges of 90, 90 and 36. The small
                // tolerance keeps rounding in the repeated additions from producing an extra
                // sliver at the end.
                for (float a = start; a < end - 1e-4f; a += kPi * 0.5f) {
                    draw->PathLineTo(c);
                    draw->PathArcTo(c, radius, a, std::min(a + kPi * 0.5f, end), 12);
                    // Filling also clears the path, so the next wedge starts afresh from the
                    // centre.
                    draw->PathFillConvex(colourOf(image->colour));
                }
                draw->PopClipRect();
            } else if (shown.size().x > 0.0f && shown.size().y > 0.0f) {
                if (image->texture && image->texture->valid()) {
                    // The share of the rectangle that is shown, so a partial fill crops the
                    // picture instead of squeezing it. With a horizontal fill of 0.25 and a uvRect
                    // of (0, 0, 1, 1), uv is (0.25, 1) and the corners sample (0, 1) and (0.25,
                    // 0). In uvRect, x and y are the origin, z and w the size.
                    const glm::vec2 uv = (shown.max - r.min) / r.size();
                    const glm::vec4& part = image->uvRect;
                    draw->AddImage(textureId(image->texture), top(shown), bottom(shown),
                                   ImVec2(part.x, part.y + uv.y * part.w), ImVec2(part.x + uv.x * part.z, part.y),
                                   colourOf(image->colour));
                } else {
                    draw->AddRectFilled(top(shown), bottom(shown), colourOf(image->colour));
                }
            }
        } else if (w.colour.a > 0.0f) {
            draw->AddRectFilled(top(r), bottom(r), colourOf(w.colour));
        }
        // The control the keyboard or the gamepad has chosen.
        if (const auto* chosen = dynamic_cast<const Selectable*>(&w); chosen != nullptr && chosen->isSelected()) {
            const float pad = 4.0f * scale;
            // The ring lies outside the widget by pad on each side, but still inside the item's
            // clip rectangle.
            addOutline(*draw, atlas, ImVec2(r.min.x - pad, h - r.max.y - pad), ImVec2(r.max.x + pad, h - r.min.y + pad),
                       colourOf({1.0f, 0.85f, 0.2f, 1.0f}), 12.0f * scale, 4.0f * scale);
        }
        draw->PopClipRect();
    }
    draw->PopTextureID();
}

void UiRenderer::drawInspector(Engine& engine, const FrameFigures& f) {
    ImGui::SetNextWindowSize(ImVec2(460, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(10, 40), ImGuiCond_FirstUseEver);
    // Begin returns false when the window is collapsed, yet End is still required. The window's
    // close button clears inspectorOpen_ through the pointer.
    if (!ImGui::Begin("Inspector (F1)", &inspectorOpen_)) {
        ImGui::End();
        return;
    }
    ImGui::Text("%.1f fps  %.2f ms  %d draw calls  %ld triangles  %d particles", f.framesPerSecond,
                f.frameMilliseconds, f.drawCalls, f.triangles, f.particles);
    ImGui::Text("scene \"%s\"  game time %.2f s  time scale %.3f  frame %lld", engine.sceneName().c_str(),
                engine.time().timeSeconds, engine.time().timeScale, static_cast<long long>(engine.time().frameCount));
    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Objects")) {
            struct Tree {
                static void show(const SceneObject& o) {
                    const bool leaf = o.children().empty() && o.components().empty();
                    ImGui::PushStyleColor(ImGuiCol_Text, o.activeInHierarchy() ? ImVec4(1, 1, 1, 1) : ImVec4(0.55f, 0.55f, 0.55f, 1));
                    // The object's address serves as the ImGui id, so objects that share a name
                    // and tag still open and close separately.
                    const bool open = ImGui::TreeNodeEx(&o, leaf ? ImGuiTreeNodeFlags_Leaf : 0, "%s [%s]", o.name().c_str(), o.tag().c_str());
                    ImGui::PopStyleColor();
                    // A closed node pushed nothing, so it must not reach TreePop. Its children are
                    // not visited either, which keeps large collapsed scenes cheap.
                    if (!open) return;
                    const glm::vec3 p = o.node().position();
                    ImGui::TextDisabled("at %.2f %.2f %.2f", p.x, p.y, p.z);
                    for (const auto& c : o.components()) {
                        ImGui::BulletText("%s%s", typeName(*c).c_str(), c->enabled() ? "" : " (disabled)");
                    }
                    for (const SceneObject* child : o.children()) show(*child);
                    ImGui::TreePop();
                }
            };
            ImGui::BeginChild("tree");
            for (const auto& o : engine.objects()) {
                // Only roots start here; show reaches the other objects through their parents.
                if (o->parent() == nullptr) Tree::show(*o);
            }
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Log")) {
            ImGui::BeginChild("log");
            // Unformatted, because a log line may contain percent signs.
            for (const std::string& line : logLines_) ImGui::TextUnformatted(line.c_str());
            // Follows new lines only when the view is already at the bottom, so scrolling up to
            // read is not disturbed.
            if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

DriverWork UiRenderer::render(Engine& engine, int width, int height, const FrameFigures& figures) {
    DriverWork work;
    if (!ready_) return work;
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Replaces the window size and scale set by the SDL backend, so that UI coordinates are
    // framebuffer pixels. It has to happen before NewFrame, which reads them.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    drawCanvases(engine, height);
    if (fpsOverlay_) {
        char text[128];
        std::snprintf(text, sizeof text, "%.0f fps  %.1f ms  %d draws", figures.framesPerSecond,
                      figures.frameMilliseconds, figures.drawCalls);
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->PushTextureID(kUntexturedShapes);
        // The box leaves 6 pixels on both sides of the text: for a text 200 wide it spans 6 to 218
        // while the text spans 12 to 212.
        fg->AddRectFilled(ImVec2(6, 6), ImVec2(6 + font_->CalcTextSizeA(22, FLT_MAX, 0, text).x + 12, 36), IM_COL32(0, 0, 0, 140), 4);
        fg->PopTextureID();
        fg->AddText(font_, 22, ImVec2(12, 10), IM_COL32(255, 255, 255, 255), text);
    }
    if (inspectorOpen_) drawInspector(engine, figures);
    ImGui::Render();
    buffers_->draw(*ImGui::GetDrawData(), width, height, work);
    // Runs after drawing because the draw data refers to textures by id; a picture freed during
    // the frame must keep its texture until then.
    releaseFreedPictures();
    return work;
}

}  // namespace tq
