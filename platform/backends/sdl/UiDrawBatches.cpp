/*
 * Merges the UI's draw commands into batches without changing what ends up on screen. One pass
 * gives each command a batch and remembers it as a piece with its pixel box, against which later
 * commands are tested; a callback sets a barrier that nothing crosses. Index ranges can be laid
 * out only once all counts are known, so a second pass over the pieces then copies the indices.
 */
#include "platform/backends/sdl/UiDrawBatches.h"

#include <algorithm>
#include <cfloat>

namespace tq {

namespace {

bool overlap(const ImVec4& a, const ImVec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

bool sameClip(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// What a command's triangles may touch: their box within the clip rectangle, a pixel wider on
// every side so that no pixel a rasteriser gives to an edge falls outside.
ImVec4 reach(const ImDrawList& list, const ImDrawCmd& cmd) {
    // Starts inside out, so the first vertex sets both corners; gather() skips commands without
    // indices before coming here.
    ImVec4 box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned int e = cmd.IdxOffset; e < cmd.IdxOffset + cmd.ElemCount; ++e) {
        const ImVec2& p = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(e)])].pos;
        box = ImVec4(std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y));
    }
    return ImVec4(std::max(box.x, cmd.ClipRect.x) - 1.0f, std::max(box.y, cmd.ClipRect.y) - 1.0f,
                  std::min(box.z, cmd.ClipRect.z) + 1.0f, std::min(box.w, cmd.ClipRect.w) + 1.0f);
}

}  // namespace

void UiDrawBatches::gather(const ImDrawData& data) {
    pieces_.clear();
    indices_.clear();
    batches_.clear();
    std::uint32_t firstVertex = 0;
    std::size_t barrier = 0;  // no command moves before a callback
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                UiDrawBatch call;
                call.list = &list;
                call.callback = &cmd;
                batches_.push_back(call);
                barrier = batches_.size();
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            const ImVec4 box = reach(list, cmd);
            // The command may join no batch before the latest one holding something it touches.
            std::size_t lowest = barrier;
            // Joining the touched batch itself is still allowed, since a batch keeps its commands
            // in order. If the touched pieces lie in batches 1 and 3, `lowest` becomes 3.
            for (const Piece& p : pieces_)
                if (p.batch > lowest && overlap(p.box, box)) lowest = p.batch;
            std::size_t target = batches_.size();
            // Runs from the newest batch down to `lowest` itself. Callback batches all lie below
            // `barrier`, so none can be picked.
            for (std::size_t k = batches_.size(); k-- > lowest;) {
                if (batches_[k].texture == cmd.TextureId && sameClip(batches_[k].clip, cmd.ClipRect)) {
                    target = k;
                    break;
                }
            }
            if (target == batches_.size()) {
                UiDrawBatch batch;
                batch.texture = cmd.TextureId;
                batch.clip = cmd.ClipRect;
                batches_.push_back(batch);
            }
            batches_[target].count += cmd.ElemCount;
            pieces_.push_back({&list, &cmd, firstVertex, target, box});
        }
        // Counts whole lists, so the vertices must be laid end to end in this same list order.
        firstVertex += static_cast<std::uint32_t>(list.VtxBuffer.Size);
    }

    // Each batch's indices in the order its commands came.
    std::uint32_t start = 0;
    // Counts of 6, 3 and 12 give starts of 0, 6 and 9; a callback's count of 0 takes no room.
    for (UiDrawBatch& b : batches_) {
        b.firstIndex = start;
        start += b.count;
    }
    indices_.resize(start);
    std::vector<std::uint32_t>& cursor = scratchCursor_;
    cursor.clear();
    for (const UiDrawBatch& b : batches_) cursor.push_back(b.firstIndex);
    for (const Piece& p : pieces_) {
        const ImDrawCmd& cmd = *p.cmd;
        // With 100 vertices in earlier lists and a VtxOffset of 20, a stored index of 3 becomes
        // 123.
        const std::uint32_t base = p.firstVertex + cmd.VtxOffset;
        std::uint32_t& at = cursor[p.batch];
        for (unsigned int e = cmd.IdxOffset; e < cmd.IdxOffset + cmd.ElemCount; ++e)
            indices_[at++] = base + p.list->IdxBuffer[static_cast<int>(e)];
    }
}

}  // namespace tq
