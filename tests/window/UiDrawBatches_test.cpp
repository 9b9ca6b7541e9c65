/*
 * Builds Dear ImGui draw lists from short tables of shapes, has UiDrawBatches gather them, and
 * compares the result with what the lists themselves would draw. build turns the shapes into an
 * ImDrawData, gather reads it, and kinds spells the resulting draw calls as a string in drawing
 * order. Both sides are then turned into triangles of positions and sorted before they are
 * compared. The string thus guards the order of drawing, and the sorted triangles guard that the
 * same geometry is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/backends/sdl/UiDrawBatches.h"
#include "platform/backends/sdl/UiDrawBuffers.h"

namespace tq {
namespace {

// Nothing samples these textures, so the ids only have to differ from each other and from
// kUntexturedShapes.
const ImTextureID kText = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
const ImTextureID kPicture = reinterpret_cast<ImTextureID>(std::uintptr_t{2});

void noCallback(const ImDrawList*, const ImDrawCmd*) {}

// One thing drawn: a rectangle under a texture and a clip rectangle, or a callback. `list` starts
// a new draw list.
struct Shape {
    // In build, a letter other than C, S and T is drawn under kPicture.
    char kind;  // 'S' shape, 'T' text, 'P' picture, 'C' callback
    ImVec4 rect{};
    ImVec4 clip{0, 0, 1280, 720};
    bool newList = false;
    int copies = 1;  // the rectangle drawn this many times over
};

// The draw lists keep a pointer to shared, and data points into pointers, so a Lists must stay in
// place while it is used. Members are destroyed in reverse order, so the draw lists go before the
// shared data they refer to.
struct Lists {
    ImDrawListSharedData shared;
    std::vector<std::unique_ptr<ImDrawList>> lists;
    std::vector<ImDrawList*> pointers;
    ImDrawData data;
};

void build(Lists& out, const std::vector<Shape>& shapes) {
    for (const Shape& s : shapes) {
        if (out.lists.empty() || s.newList) {
            out.lists.push_back(std::make_unique<ImDrawList>(&out.shared));
            out.lists.back()->_ResetForNewFrame();
            // As the UI's lists: past 65,536 vertices a command continues at a vertex offset.
            out.lists.back()->Flags |= ImDrawListFlags_AllowVtxOffset;
            out.lists.back()->PushClipRect(ImVec2(0, 0), ImVec2(1280, 720));
        }
        ImDrawList& l = *out.lists.back();
        if (s.kind == 'C') {
            l.AddCallback(noCallback, nullptr);
            continue;
        }
        l.PushClipRect(ImVec2(s.clip.x, s.clip.y), ImVec2(s.clip.z, s.clip.w));
        l.PushTextureID(s.kind == 'S' ? kUntexturedShapes : s.kind == 'T' ? kText : kPicture);
        // Each rectangle adds 4 vertices and 6 indices. 17,000 copies make 68,000 vertices, past
        // the 65,536 that 16-bit indices can reach, so ImGui begins a further command with a
        // vertex offset.
        for (int i = 0; i < s.copies; ++i)
            l.AddRectFilled(ImVec2(s.rect.x, s.rect.y), ImVec2(s.rect.z, s.rect.w), IM_COL32_WHITE);
        l.PopTextureID();
        l.PopClipRect();
    }
    // Collected once all lists exist, because data keeps the address of the pointer array and
    // growing the vector later could move it. A second build into the same Lists would enter the
    // earlier lists twice.
    for (auto& l : out.lists) out.pointers.push_back(l.get());
    out.data.Valid = true;
    out.data.CmdLists = out.pointers.data();
    out.data.CmdListsCount = static_cast<int>(out.pointers.size());
}

std::string kinds(const std::vector<UiDrawBatch>& batches) {
    std::string s;
    for (const UiDrawBatch& b : batches)
        s += b.callback != nullptr ? 'C' : b.texture == kUntexturedShapes ? 'S' : b.texture == kText ? 'T' : 'P';
    return s;
}

using Triangle = std::array<ImVec2, 3>;

// The triangles as positions, so that draw lists laid end to end compare with their own vertices.
std::vector<Triangle> triangles(const std::vector<ImDrawVert>& vertices, const std::vector<std::uint32_t>& indices) {
    std::vector<Triangle> out;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        out.push_back({vertices[indices[i]].pos, vertices[indices[i + 1]].pos, vertices[indices[i + 2]].pos});
    return out;
}

// Orders by the first coordinate that differs, x before y. Corners are compared in their stored
// order, so the same triangle starting from another corner counts as a different one.
bool before(const Triangle& a, const Triangle& b) {
    for (int i = 0; i < 3; ++i) {
        if (a[i].x != b[i].x) return a[i].x < b[i].x;
        if (a[i].y != b[i].y) return a[i].y < b[i].y;
    }
    return false;
}

// Commands are gathered into fewer draw calls only where no pixel can tell: what shares pixels
// keeps its order, and no triangle is lost, doubled or taken from the wrong list's vertices.
TEST(UiDrawBatches, CommandsJoinOnlyWhereNothingBetweenSharesTheirPixels) {
    const ImVec4 button1(0, 0, 100, 40), label1(10, 10, 90, 30), button2(200, 0, 300, 40), label2(210, 10, 290, 30);
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
        const char* batches;
    };
    // In the third row the label ends at x = 90 and the shape begins at 90.5, and that half-pixel
    // gap still keeps the order. In the fourth the last shape spans 50 to 150, which meets button1
    // but not the label at 200 to 300, so it may join.
    const std::vector<Case> cases = {
        {"labels on buttons apart from each other", {{'S', button1}, {'T', label1}, {'S', button2}, {'T', label2}}, "ST"},
        {"a shape over a label stays over it", {{'S', button1}, {'T', label1}, {'S', {20, 5, 60, 35}}}, "STS"},
        {"a shape within a pixel of a label does not pass it", {{'S', button1}, {'T', label1}, {'S', {90.5f, 10, 120, 30}}}, "STS"},
        {"a shape over an earlier shape only joins it", {{'S', button1}, {'T', button2}, {'S', {50, 0, 150, 40}}}, "ST"},
        {"a shape passes a picture apart from it", {{'S', button1}, {'P', label2}, {'S', {0, 100, 50, 150}}}, "SP"},
        {"a label drawn after a picture over it stays after it",
         {{'T', label1}, {'S', button2}, {'P', {0, 0, 1280, 720}}, {'T', label2}}, "TSPT"},
        {"another clip rectangle is another draw call",
         {{'S', button1}, {'T', label1}, {'S', button2, {150, 0, 400, 100}}}, "STS"},
        {"nothing moves across a callback", {{'S', button1}, {'C'}, {'S', button2}}, "SCS"},
        {"the next draw list's commands join the first list's",
         {{'S', button1}, {'T', label1, {0, 0, 1280, 720}, true}, {'S', button2}}, "ST"},
        {"a list past 16-bit indices, its later commands at a vertex offset",
         {{'S', button1, {0, 0, 1280, 720}, false, 17000}, {'S', {0, 0, 10, 10}, {0, 0, 1280, 720}, false, 2}}, "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lists lists;
        build(lists, c.shapes);
        UiDrawBatches gathered;
        gathered.gather(lists.data);
        EXPECT_EQ(kinds(gathered.batches()), c.batches);

        std::vector<ImDrawVert> vertices;
        std::vector<std::uint32_t> drawn;
        for (ImDrawList* l : lists.pointers) {
            for (const ImDrawCmd& cmd : l->CmdBuffer) {
                for (unsigned int e = cmd.IdxOffset; e < cmd.IdxOffset + cmd.ElemCount; ++e)
                    drawn.push_back(static_cast<std::uint32_t>(vertices.size()) + cmd.VtxOffset + l->IdxBuffer[static_cast<int>(e)]);
            }
            // Appended after the list's own indices are read, since until then vertices.size() is
            // where this list's vertices begin: 0 for the first list, 4 for a second one after a
            // single rectangle.
            vertices.insert(vertices.end(), l->VtxBuffer.begin(), l->VtxBuffer.end());
        }
        std::vector<Triangle> expected = triangles(vertices, drawn);
        std::vector<Triangle> actual = triangles(vertices, gathered.indices());
        // std::equal below walks expected for as many triangles as actual has, so the sizes must
        // match first.
        ASSERT_EQ(actual.size(), expected.size());
        std::uint32_t counted = 0;
        for (const UiDrawBatch& b : gathered.batches()) {
            EXPECT_EQ(b.firstIndex, counted) << "batches follow each other in the index buffer";
            counted += b.count;
        }
        EXPECT_EQ(counted, gathered.indices().size());
        std::sort(expected.begin(), expected.end(), before);
        std::sort(actual.begin(), actual.end(), before);
        EXPECT_TRUE(std::equal(actual.begin(), actual.end(), expected.begin(), [](const Triangle& a, const Triangle& b) {
            return !before(a, b) && !before(b, a);
        }));
    }
}

}  // namespace
}  // namespace tq
