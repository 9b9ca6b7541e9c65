#include "platform/backends/sdl/GlTerrain.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/render/TerrainRenderer.h"

namespace tq {

namespace {

// Far tiles use coarser levels, by distance in cells and in metres (fog hides the rest).
// Every triangle costs software drivers time on the one thread that feeds the others, so
// the full grid is kept only near the camera, where a coarser one would show.
int levelOf(const GpuMesh& g, const GpuMesh::Tile& tile, const glm::vec3& eye) {
    const float metres = std::max(glm::distance(eye, tile.centre) - tile.radius, 0.0f);
    const float cells = metres / g.cellMeters;
    if (cells < 40.0f && metres < 130.0f) return 0;
    return cells < 100.0f && metres < 270.0f ? 1 : 2;
}

}  // namespace

void GlTerrain::evictUnused() {
    for (auto it = terrains_.begin(); it != terrains_.end();) {
        if (!it->second->terrain) {
            GlMeshes::release(*it->second);
            it = terrains_.erase(it);
        } else {
            ++it;
        }
    }
}

GlTerrain::Visible GlTerrain::collect(const Engine& engine, const GlMeshes& meshes) {
    Visible terrains;
    for (TerrainRenderer* t : engine.liveComponents<TerrainRenderer>()) {
        if (t->heights) terrains.emplace_back(t, gpuTerrain(*t, meshes));
    }
    return terrains;
}

GpuMesh* GlTerrain::gpuTerrain(TerrainRenderer& t, const GlMeshes& meshes) {
    auto& slot = terrains_[&t];
    if (slot && slot->terrain.get() != &t) {
        // A new renderer where a destroyed one was.
        GlMeshes::release(*slot);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->terrain = &t;
    }
    if (slot->generation != t.meshGeneration()) {
        // The grid's triangles regrouped tile by tile, so each tile is one range to draw; each
        // level of detail keeps its tiles in order, so neighbours of one level join up. The
        // vertices are packed as they are made and dropped once uploaded: the buffers are the
        // ground's only copy.
        constexpr int kTileCells = 32;
        const TerrainHeights& grid = *t.heights;
        const int columns = grid.columns, rows = grid.rows;
        auto steps = [](int from, int to, int step) { return static_cast<std::size_t>((to - from + step - 1) / step); };
        std::size_t skirtCount = 0, indexCount = 0;
        for (int level = 0; level < 3; ++level) {
            for (int tz = 0; tz + 1 < rows; tz += kTileCells) {
                for (int tx = 0; tx + 1 < columns; tx += kTileCells) {
                    const std::size_t across = steps(tx, std::min(tx + kTileCells, columns - 1), 1 << level);
                    const std::size_t down = steps(tz, std::min(tz + kTileCells, rows - 1), 1 << level);
                    skirtCount += 2 * (across + down);
                    indexCount += 6 * across * down;
                }
            }
        }
        std::vector<GpuVertex> vertices;
        vertices.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) + 2 * skirtCount);
        for (int z = 0; z < rows; ++z) {
            for (int x = 0; x < columns; ++x) vertices.push_back(packVertex(terrainVertex(grid, t.layers, t.dirt.get(), x, z)));
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(indexCount + 12 * skirtCount);
        auto sampleAt = [&](int x, int z) -> const GpuVertex& { return vertices[static_cast<std::size_t>(z * columns + x)]; };
        slot->tiles.clear();
        slot->cellMeters = grid.cellMeters;
        slot->gridOrigin = {sampleAt(0, 0).position.x, sampleAt(0, 0).position.z};
        for (int tz = 0; tz + 1 < rows; tz += kTileCells) {
            for (int tx = 0; tx + 1 < columns; tx += kTileCells) {
                GpuMesh::Tile tile;
                glm::vec3 lo(1e30f), hi(-1e30f);
                for (int z = tz; z <= std::min(tz + kTileCells, rows - 1); ++z) {
                    for (int x = tx; x <= std::min(tx + kTileCells, columns - 1); ++x) {
                        lo = glm::min(lo, sampleAt(x, z).position);
                        hi = glm::max(hi, sampleAt(x, z).position);
                    }
                }
                tile.centre = (lo + hi) * 0.5f;
                tile.radius = glm::length(hi - lo) * 0.5f + 1.0f;
                tile.lowest = lo.y;
                tile.cellX = tx;
                tile.cellZ = tz;
                slot->tiles.push_back(tile);
            }
        }
        for (std::size_t level = 0; level < 3; ++level) {
            const int step = 1 << level;
            std::size_t n = 0;
            for (int tz = 0; tz + 1 < rows; tz += kTileCells) {
                for (int tx = 0; tx + 1 < columns; tx += kTileCells, ++n) {
                    GpuMesh::Tile& tile = slot->tiles[n];
                    tile.firstIndex[level] = static_cast<GLsizei>(indices.size());
                    const int zEnd = std::min(tz + kTileCells, rows - 1);
                    const int xEnd = std::min(tx + kTileCells, columns - 1);
                    tile.across[level] = static_cast<int>(steps(tx, xEnd, step));
                    tile.rows[level] = static_cast<int>(steps(tz, zEnd, step));
                    for (int z = tz; z < zEnd; z += step) {
                        const int z1 = std::min(z + step, zEnd);
                        for (int x = tx; x < xEnd; x += step) {
                            const int x1 = std::min(x + step, xEnd);
                            const auto a = static_cast<std::uint32_t>(z * columns + x);
                            const auto b = static_cast<std::uint32_t>(z1 * columns + x);
                            const auto c = static_cast<std::uint32_t>(z * columns + x1);
                            const auto d = static_cast<std::uint32_t>(z1 * columns + x1);
                            indices.insert(indices.end(), {a, b, c, c, b, d});
                        }
                    }
                    // A skirt hangs down from the tile's edges, so where a neighbour of another
                    // level meets it with more or fewer samples no gap shows the sky. It is as deep
                    // as the ground varies near it: on flat ground hardly at all.
                    auto skirt = [&](int x0, int z0, int x1, int z1) {
                        float lo = 1e30f, hi = -1e30f;
                        const int dx = x1 > x0 ? 1 : 0, dz = z1 > z0 ? 1 : 0;
                        for (int k = -4; k <= std::max(x1 - x0, z1 - z0) + 4; ++k) {
                            const int x = std::clamp(x0 + dx * k, 0, columns - 1);
                            const int z = std::clamp(z0 + dz * k, 0, rows - 1);
                            lo = std::min(lo, sampleAt(x, z).position.y);
                            hi = std::max(hi, sampleAt(x, z).position.y);
                        }
                        const float drop = hi - lo + 0.05f;
                        const auto a = static_cast<std::uint32_t>(z0 * columns + x0);
                        const auto b = static_cast<std::uint32_t>(z1 * columns + x1);
                        const auto base = static_cast<std::uint32_t>(vertices.size());
                        GpuVertex lowA = vertices[a], lowB = vertices[b];
                        lowA.position.y -= drop;
                        lowB.position.y -= drop;
                        vertices.push_back(lowA);
                        vertices.push_back(lowB);
                        // Both windings: seen from either side, with back faces culled as elsewhere.
                        indices.insert(indices.end(), {a, b, base + 1, a, base + 1, base,
                                                       a, base + 1, b, a, base, base + 1});
                    };
                    for (int x = tx; x < xEnd; x += step) {
                        skirt(x, tz, std::min(x + step, xEnd), tz);
                        skirt(x, zEnd, std::min(x + step, xEnd), zEnd);
                    }
                    for (int z = tz; z < zEnd; z += step) {
                        skirt(tx, z, tx, std::min(z + step, zEnd));
                        skirt(xEnd, z, xEnd, std::min(z + step, zEnd));
                    }
                    tile.indexCount[level] = static_cast<GLsizei>(indices.size()) - tile.firstIndex[level];
                }
            }
        }
        meshes.upload(*slot, vertices, indices);
        // The ground is drawn in place: its instance matrix is a kept identity, not uploaded per draw.
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, meshes.identityInstanceBuffer());
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(sizeof(glm::vec4) * c));
        glBindVertexArray(0);
        slot->generation = t.meshGeneration();
    }
    return slot.get();
}

void addTerrainRanges(const GpuMesh& g, const GpuMesh::Tile& tile, std::size_t level, const GlTerrain::Cut& cut,
                      std::vector<std::pair<GLsizei, GLsizei>>& ranges) {
    using Part = GlTerrain::Part;
    const GLsizei first = tile.firstIndex[level], end = first + tile.indexCount[level];
    if (cut.part == Part::All && cut.alsoPart == Part::All) {
        ranges.emplace_back(first, end - first);
        return;
    }
    // The cells of this tile at this level that the areas overlap.
    const float step = static_cast<float>(1 << level);
    const glm::vec2 corner = g.gridOrigin + glm::vec2(tile.cellX, tile.cellZ) * g.cellMeters;
    const int across = tile.across[level], rows = tile.rows[level];
    // Held to the tile before they become whole numbers: an area may reach far past it.
    const auto within = [](float v, int count) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(count))); };
    const auto cells = static_cast<GLsizei>(across * rows);
    const auto marked = [&](const std::vector<GlTerrain::Area>& areas) {
        std::vector<bool> under(static_cast<std::size_t>(cells), false);
        for (const GlTerrain::Area& area : areas) {
            const glm::vec2 lo = glm::floor((area.min - corner) / (g.cellMeters * step));
            const glm::vec2 hi = glm::ceil((area.max - corner) / (g.cellMeters * step));
            const int c0 = within(lo.x, across), c1 = within(hi.x, across);
            const int r0 = within(lo.y, rows), r1 = within(hi.y, rows);
            for (int r = r0; r < r1; ++r) {
                for (int c = c0; c < c1; ++c) under[static_cast<std::size_t>(r * across + c)] = true;
            }
        }
        return under;
    };
    const std::vector<bool> under = marked(cut.areas), alsoUnder = marked(cut.alsoAreas);
    const auto chosen = [&](GLsizei i) {
        const auto at = static_cast<std::size_t>(i);
        return (cut.part == Part::All || under[at] == (cut.part == Part::Inside)) &&
               (cut.alsoPart == Part::All || alsoUnder[at] == (cut.alsoPart == Part::Inside));
    };
    // Six indices a cell, row after row: each run of chosen cells is one range. The skirts follow
    // the cells and go with the outside.
    for (GLsizei i = 0; i < cells;) {
        const bool side = chosen(i);
        GLsizei j = i + 1;
        while (j < cells && chosen(j) == side) ++j;
        if (side) ranges.emplace_back(first + i * 6, (j - i) * 6);
        i = j;
    }
    const bool skirts = cut.part != Part::Inside && cut.alsoPart != Part::Inside;
    if (skirts && first + cells * 6 < end) ranges.emplace_back(first + cells * 6, end - (first + cells * 6));
}

void GlTerrain::draw(const GpuMesh& g, const std::array<Plane, 6>& planes, const glm::vec3& eye, RenderStats& stats,
                     Order order, const std::function<bool(const GpuMesh::Tile&)>& only,
                     const std::function<Cut(const GpuMesh::Tile&)>& cut) const {
    std::vector<std::pair<float, std::size_t>> drawn;
    for (std::size_t i = 0; i < g.tiles.size(); ++i) {
        const GpuMesh::Tile& tile = g.tiles[i];
        if (sphereVisible(planes, tile.centre, tile.radius) && (!only || only(tile)))
            drawn.emplace_back(glm::distance(eye, tile.centre), i);
    }
    if (order == Order::NearFirst) std::sort(drawn.begin(), drawn.end());
    std::vector<std::pair<GLsizei, GLsizei>> ranges;
    for (const auto& [distance, i] : drawn) {
        addTerrainRanges(g, g.tiles[i], static_cast<std::size_t>(levelOf(g, g.tiles[i], eye)), cut ? cut(g.tiles[i]) : Cut{},
                         ranges);
    }
    // Ranges that follow each other in the buffer (neighbouring tiles of one level) are one;
    // all of them go in one call, which spares the driver's work per call on the main thread.
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    for (std::size_t k = 0; k < ranges.size();) {
        const GLsizei first = ranges[k].first;
        GLsizei count = 0;
        for (; k < ranges.size() && ranges[k].first == first + count; ++k) count += ranges[k].second;
        counts.push_back(count);
        offsets.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
        stats.triangles += count / 3;
    }
    if (counts.empty()) return;
    glBindVertexArray(g.vao);
    glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(counts.size()));
    ++stats.drawCalls;
}

}  // namespace tq
