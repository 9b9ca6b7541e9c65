#pragma once

#include <cstdint>
#include <vector>

#include "imgui.h"

namespace tq {

// One draw call: a run of the gathered indices under one texture and one clip rectangle, or a
// draw list's callback (run where it stands; nothing is moved across it).
struct UiDrawBatch {
    ImTextureID texture = nullptr;
    ImVec4 clip;  // ImGui's clip rectangle: min x, min y, max x, max y
    std::uint32_t firstIndex = 0, count = 0;
    const ImDrawList* list = nullptr;
    const ImDrawCmd* callback = nullptr;
};

// Gathers the commands of all draw lists into as few draw calls as keep every pixel as drawn. A
// command joins the latest earlier one of its texture and clip rectangle when nothing drawn
// between them can touch its pixels: with blending, only shapes that share pixels depend on their
// order. Text between shapes would otherwise cost a draw call (and a program switch) for each
// label. Indices come out absolute, into the lists' vertices laid end to end.
class UiDrawBatches {
public:
    void gather(const ImDrawData& data);
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiDrawBatch>& batches() const { return batches_; }

private:
    struct Piece {
        const ImDrawList* list;
        const ImDrawCmd* cmd;
        std::uint32_t firstVertex;
        std::size_t batch;
        ImVec4 box;  // the pixels it may touch
    };
    std::vector<Piece> pieces_;
    std::vector<std::uint32_t> scratchCursor_;  // per batch: where its next index goes
    std::vector<std::uint32_t> indices_;
    std::vector<UiDrawBatch> batches_;
};

}  // namespace tq
