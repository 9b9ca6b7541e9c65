#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backends/sdl/GlTerrain.h"

namespace tq {
namespace {

using Ranges = std::vector<std::pair<GLsizei, GLsizei>>;

// A tile of 4 x 3 cells of 1 m (its rows at level 1: 2 x 2 cells of 2 m) whose indices start at
// 100, each level followed by 30 of skirts.
GpuMesh groundOfOneTile(glm::ivec2 corner) {
    GpuMesh g;
    g.cellMeters = 1.0f;
    g.gridOrigin = {-10.0f, 5.0f};
    GpuMesh::Tile t;
    t.cellX = corner.x;
    t.cellZ = corner.y;
    t.across = {4, 2, 1};
    t.rows = {3, 2, 1};
    t.firstIndex = {100, 300, 400};
    t.indexCount = {4 * 3 * 6 + 30, 2 * 2 * 6 + 30, 6 + 30};
    g.tiles.push_back(t);
    return g;
}

// The cells under some areas (lamps' reach, shadows) and the rest of a tile: the inside ranges
// as expected, and both together every index of the tile once.
TEST(TerrainRanges, TheCellsUnderAnAreaAndTheRestDrawTheTileOnce) {
    using Area = GlTerrain::Area;
    struct Case {
        const char* what;
        glm::ivec2 corner;
        std::size_t level;
        std::vector<Area> areas;  // in metres, from the grid's origin
        Ranges inside;
    };
    const Case cases[] = {
        {"two cells of the middle row", {0, 0}, 0, {{{1.2f, 1.1f}, {2.5f, 1.9f}}}, {{130, 12}}},
        {"a corner cell and beyond the tile", {0, 0}, 0, {{{-5.0f, -5.0f}, {0.5f, 0.5f}}}, {{100, 6}}},
        {"all of it", {0, 0}, 0, {{{-1.0f, -1.0f}, {9.0f, 9.0f}}}, {{100, 72}}},
        {"beside it", {0, 0}, 0, {{{5.0f, 0.0f}, {7.0f, 2.0f}}}, {}},
        {"at a coarser level, whole cells of it", {0, 0}, 1, {{{2.5f, 0.0f}, {3.0f, 0.5f}}}, {{306, 6}}},
        {"a tile further along the grid", {32, 64}, 0, {{{34.5f, 66.5f}, {35.5f, 67.5f}}}, {{100 + (2 * 4 + 2) * 6, 12}}},
        {"two apart in one row", {0, 0}, 0, {{{0.2f, 0.2f}, {0.8f, 0.8f}}, {{3.2f, 0.2f}, {3.8f, 0.8f}}}, {{100, 6}, {118, 6}}},
        {"overlapping ones, once", {0, 0}, 0, {{{0.2f, 1.2f}, {2.5f, 1.8f}}, {{1.5f, 1.2f}, {2.8f, 2.8f}}},
         {{124, 18}, {154, 12}}},
        {"the end of a row and the start of the next, in one", {0, 0}, 0, {{{3.2f, 0.2f}, {3.8f, 0.8f}}, {{0.2f, 1.2f}, {0.8f, 1.8f}}},
         {{118, 12}}},
        {"none", {0, 0}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GpuMesh g = groundOfOneTile(c.corner);
        const GpuMesh::Tile& tile = g.tiles[0];
        std::vector<Area> areas;
        for (const Area& a : c.areas) areas.push_back({a.min + g.gridOrigin, a.max + g.gridOrigin});
        Ranges inside, outside, all;
        addTerrainRanges(g, tile, c.level, {GlTerrain::Part::Inside, areas, GlTerrain::Part::All, {}}, inside);
        addTerrainRanges(g, tile, c.level, {GlTerrain::Part::Outside, areas, GlTerrain::Part::All, {}}, outside);
        addTerrainRanges(g, tile, c.level, {GlTerrain::Part::All, areas, GlTerrain::Part::All, {}}, all);
        EXPECT_EQ(inside, c.inside);
        const GLsizei first = tile.firstIndex[c.level], end = first + tile.indexCount[c.level];
        EXPECT_EQ(all, (Ranges{{first, end - first}}));
        Ranges both = inside;
        both.insert(both.end(), outside.begin(), outside.end());
        std::sort(both.begin(), both.end());
        GLsizei at = first;
        for (const auto& [from, count] : both) {
            EXPECT_EQ(from, at) << "no index left out or drawn twice";
            EXPECT_GT(count, 0);
            at = from + count;
        }
        EXPECT_EQ(at, end);
    }
}

// Two cuts at once (a lamp's reach and a shadow's): each of their four combinations takes the
// cells on its sides of both, the skirts only with both outsides, and together they draw every
// index of the tile once. Either cut alone on either side is the one cut.
TEST(TerrainRanges, TwoCutsTakeTheCellsOnTheChosenSideOfBoth) {
    using Area = GlTerrain::Area;
    using Part = GlTerrain::Part;
    const GpuMesh g = groundOfOneTile({0, 0});
    const GpuMesh::Tile& tile = g.tiles[0];
    const auto from = [&](glm::vec2 lo, glm::vec2 hi) { return Area{lo + g.gridOrigin, hi + g.gridOrigin}; };
    // The first two cells of the first two rows, and the middle two cells of the first row.
    const std::vector<Area> lamp{from({0.2f, 0.2f}, {1.8f, 1.8f})}, shade{from({1.2f, 0.2f}, {2.8f, 0.8f})};
    struct Case {
        Part lampSide, shadeSide;
        Ranges expected;
    };
    const Case cases[] = {
        {Part::Inside, Part::Inside, {{106, 6}}},
        {Part::Inside, Part::Outside, {{100, 6}, {124, 12}}},
        {Part::Outside, Part::Inside, {{112, 6}}},
        {Part::Outside, Part::Outside, {{118, 6}, {136, 36}, {172, 30}}},
        {Part::Inside, Part::All, {{100, 12}, {124, 12}}},
        {Part::All, Part::Outside, {{100, 6}, {118, 54}, {172, 30}}},
    };
    Ranges fourParts;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lamp side " << static_cast<int>(c.lampSide) << ", shade side "
                                        << static_cast<int>(c.shadeSide));
        Ranges got;
        addTerrainRanges(g, tile, 0, {c.lampSide, lamp, c.shadeSide, shade}, got);
        EXPECT_EQ(got, c.expected);
        if (c.lampSide != Part::All && c.shadeSide != Part::All) fourParts.insert(fourParts.end(), got.begin(), got.end());
    }
    std::sort(fourParts.begin(), fourParts.end());
    GLsizei at = tile.firstIndex[0];
    for (const auto& [first, count] : fourParts) {
        EXPECT_EQ(first, at) << "no index left out or drawn twice";
        at = first + count;
    }
    EXPECT_EQ(at, tile.firstIndex[0] + tile.indexCount[0]);
}

}  // namespace
}  // namespace tq
