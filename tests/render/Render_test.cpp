/*
 * Checks the parts of rendering that can be computed without drawing: meshes, terrain, camera
 * projection and order, and quality levels. The mesh and terrain tests call the functions directly
 * on small inputs whose results can be worked out by hand, and several share the ramp from
 * `rampGrid`. The camera and quality tests each run in a harness. Quality settings are static and
 * outlive a single object, so the test of their defaults opens a second harness once the first has
 * ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backends/headless/Harness.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TerrainRenderer.h"

namespace tq {
namespace {

// Every triangle faces outwards: its winding agrees with its vertices' normals, and those point
// away from the centre. A fault here shows as inside-out or black parts.
TEST(Meshes, PrimitivesAreClosedOutwardFacingShells) {
    struct Case {
        const char* name;
        std::function<Mesh()> make;
    };
    // Scaling by -1 along x reverses the winding of every triangle. The last case passes only if
    // the builder turns the vertex order back.
    const Case cases[] = {
        {"box", [] { return Mesh::box({1, 2, 3}); }},
        {"sphere", [] { return Mesh::sphere(1.0f); }},
        {"cylinder", [] { return Mesh::cylinder(0.5f, 2.0f); }},
        {"capsule", [] { return Mesh::capsule(0.5f, 2.0f); }},
        {"mirrored box through the builder",
         [] { return MeshBuilder().add(Mesh::box({1, 1, 1}), glm::scale(glm::mat4(1.0f), {-1, 1, 1})).build(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh m = c.make();
        // An empty mesh would skip the loop and pass unnoticed.
        ASSERT_GT(m.triangleCount(), 0u);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& d = m.vertices[m.indices[i + 2]];
            // The cross product points to the side from which a, b, d run anticlockwise. For a
            // triangle without area it has no direction, and the strict comparison below would
            // fail.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-7f) continue;  // degenerate triangles at the poles
            const glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
            ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
            // Testing against the triangle's own centre works because these shapes are convex and
            // centred on the origin, so the way out is the way from the origin.
            ASSERT_GE(glm::dot(face, centre), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(Meshes, PlaneAndBoxHaveTheAskedSize) {
    const Mesh box = Mesh::box({1, 2, 3});
    EXPECT_EQ(box.boundsMax() - box.boundsMin(), glm::vec3(1, 2, 3));
    const Mesh plane = Mesh::plane(4, 6, 3);
    EXPECT_EQ(plane.boundsMax() - plane.boundsMin(), glm::vec3(4, 0, 6));
    // Three cells along each side make 3 * 3 * 2 = 18 triangles.
    EXPECT_EQ(plane.triangleCount(), 18u);
    // A mesh without vertices reports zero bounds, not the infinities a search for the minimum
    // would start from.
    EXPECT_EQ(Mesh{}.boundsMin(), glm::vec3(0.0f));
}

TerrainHeights rampGrid() {
    // 3 x 3 samples, 2 m apart, centred at (10, 5, 0); heights rise 1 m a sample along x.
    TerrainHeights g;
    g.columns = 3;
    g.rows = 3;
    g.cellMeters = 2.0f;
    g.centre = {10, 5, 0};
    // Stored row by row with x running fastest, so sample i is column i % 3 of row i / 3. The
    // columns lie at x = 8, 10, 12 and the rows at z = -2, 0, 2. The centre's y is added to each
    // height, giving ground at 5, 6 and 7.
    g.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    return g;
}

TEST(Terrain, HeightsAreReadBetweenSamplesAndClampedAtTheEdge) {
    const TerrainHeights g = rampGrid();
    const struct {
        const char* name;
        // The point (11, 1) lies half way between the columns of height 6 and 7, hence 6.5. At x =
        // 100 the position is held to the last column, hence 7.
        float x, z, height;
    } cases[] = {
        {"a corner sample", 8, -2, 5},
        {"the centre sample", 10, 0, 6},
        {"half way between samples", 11, 1, 6.5f},
        {"beyond the edge", 100, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(g.heightAt(c.x, c.z), c.height, 1e-5f);
    }
    const glm::vec3 n = g.normalAt(10, 0);
    // The ramp rises 1 m over 2 m, so the normal is (-0.5, 1, 0) brought to unit length: -0.5 /
    // 1.118 = -0.4472.
    EXPECT_NEAR(n.x, -0.4472f, 1e-3f) << "rises along x, so leans back along -x";
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

TEST(Terrain, TheLowestGroundOverABoxIsThatOfTheCellsItOverlaps) {
    const TerrainHeights g = rampGrid();
    constexpr float kNone = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        glm::vec2 min, max;
        // The lowest sample of the overlapped cells, not the lowest ground inside the box: from x
        // = 11.5 to 11.9 the ground starts at 6.75, but the cell begins at x = 10, so the answer
        // is 6. Infinity stands for no overlap, which includes a box whose min lies above its max.
        float lowest;
    } cases[] = {
        {"the whole grid", {0, -10}, {20, 10}, 5},
        {"within the upper cells", {11.5f, -1}, {11.9f, 1}, 6},
        {"on the last samples and beyond", {12, -1}, {13, 1}, 7},
        {"a point on a sample", {10, 0}, {10, 0}, 6},
        {"beside the grid", {13, -1}, {20, 1}, kNone},
        {"beyond its far side", {8, 3}, {12, 9}, kNone},
        {"upside down", {11, 1}, {9, -1}, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g.lowestIn(c.min, c.max), c.lowest);
    }
    TerrainHeights dip = rampGrid();
    dip.heights.back() = -3.0f;  // the far corner, the last sample of the last row
    // The box lies in the last cell, whose far corner is now -3 + 5 = 2. This fails if the last
    // row or column is left out of the search.
    EXPECT_EQ(dip.lowestIn({11, 1}, {12, 2}), 2.0f);
    EXPECT_EQ(dip.lowestIn({8, -2}, {9, -1}), 5.0f) << "the opposite corner's cell";
}

TEST(Terrain, MeshFollowsTheGridAndFacesUp) {
    const Mesh m = buildTerrainMesh(rampGrid(), TerrainLayers{});
    ASSERT_EQ(m.vertices.size(), 9u);
    // Vertices keep the order of the samples: index 2 is the third column of the first row, at x =
    // 12, height 2 + 5 and z = -2.
    EXPECT_EQ(m.vertices[2].position, glm::vec3(12, 7, -2));
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position;
        const glm::vec3 b = m.vertices[m.indices[i + 1]].position;
        const glm::vec3 c = m.vertices[m.indices[i + 2]].position;
        // An upward y in the cross product means the winding faces up.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    TerrainHeights bad = rampGrid();
    // Eight heights no longer fit a 3 x 3 grid, and the result must be an empty mesh, not a read
    // past the end.
    bad.heights.pop_back();
    EXPECT_TRUE(buildTerrainMesh(bad, TerrainLayers{}).vertices.empty());
}

TEST(Terrain, DirtLaidOverTheRulesWeighsIn) {
    const TerrainHeights g = rampGrid();
    std::vector<float> dirt(g.heights.size(), 0.0f);
    // Index 4 is the centre sample and index 5 its neighbour along x.
    dirt[4] = 1.0f;
    dirt[5] = 0.5f;
    const Mesh plain = buildTerrainMesh(g, TerrainLayers{});
    const Mesh m = buildTerrainMesh(g, TerrainLayers{}, &dirt);
    EXPECT_EQ(m.vertices[4].colour, glm::vec4(0, 1, 0, 0));
    // The colour carries the layer weights, with dirt in y. An amount d scales the rule's weights
    // by 1 - d and adds d to dirt, so half dirt gives y * 0.5 + 0.5 and the four weights still add
    // up to 1.
    EXPECT_NEAR(m.vertices[5].colour.y, plain.vertices[5].colour.y * 0.5f + 0.5f, 1e-5f);
    EXPECT_NEAR(m.vertices[5].colour.x + m.vertices[5].colour.y + m.vertices[5].colour.z + m.vertices[5].colour.w, 1.0f, 1e-5f);
    EXPECT_EQ(m.vertices[0].colour, plain.vertices[0].colour);
    dirt.pop_back();
    EXPECT_EQ(buildTerrainMesh(g, TerrainLayers{}, &dirt).vertices[4].colour, plain.vertices[4].colour)
        << "a list that does not fit the grid is ignored";
}

TEST(Terrain, LayersFollowSlopeAndHeight) {
    TerrainLayers layers;
    // The heights tried, -5, 10 and 80, keep well away from both limits, so each case expects a
    // single layer at full weight.
    layers.dirtBelowMeters = 0.0f;
    layers.snowAboveMeters = 50.0f;
    const glm::vec3 flat(0, 1, 0);
    const glm::vec3 steep = glm::normalize(glm::vec3(1, 1, 0));  // 45 degrees
    const struct {
        const char* name;
        float height;
        glm::vec3 normal;
        // In the order meadow, dirt, rock, snow. Slope comes before height: steep ground above the
        // snow line is still rock.
        glm::vec4 weights;
    } cases[] = {
        {"flat meadow", 10, flat, {1, 0, 0, 0}},
        {"low flat", -5, flat, {0, 1, 0, 0}},
        {"steep", 10, steep, {0, 0, 1, 0}},
        {"high flat", 80, flat, {0, 0, 0, 1}},
        {"high and steep is rock", 80, steep, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 w = terrainLayerWeights(layers, c.height, c.normal);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-4f) << "layer " << i;
    }
}

TEST(Cameras, ScreenPointsAndRaysAgree) {
    Harness h;
    SceneObject& o = h.engine().createObject("Camera");
    o.node().setPosition({1, 2, 3});
    o.node().setEulerAngles({20, 30, 0});
    Camera& cam = o.addComponent<Camera>();
    const glm::vec2 screen(1280, 720);
    // The middle of the screen, (640, 360), must look straight along the camera's forward
    // direction.
    const Ray centre = cam.screenPointToRay(screen * 0.5f, screen);
    EXPECT_NEAR(glm::dot(centre.direction, o.node().forward()), 1.0f, 1e-4f);
    const glm::vec3 world = centre.origin + centre.direction * 10.0f;
    // Takes a point 10 m along that ray back to the screen, so the two conversions have to be
    // inverses of each other. The turned and moved camera shows up a mistake in either transform.
    const glm::vec3 back = cam.worldToScreenPoint(world, screen);
    EXPECT_NEAR(back.x, 640, 0.05f);
    EXPECT_NEAR(back.y, 360, 0.05f);
    // A point up and to the right of the view lands up and to the right on the screen.
    const glm::vec3 upRight = cam.worldToScreenPoint(
        o.node().position() + o.node().forward() * 10.0f + o.node().right() + o.node().up(), screen);
    EXPECT_GT(upRight.x, 640);
    // Screen y grows upwards here, so a point above the middle has the larger value.
    EXPECT_GT(upRight.y, 360);
    // A positive z marks a point in front of the camera.
    EXPECT_GT(upRight.z, 0);
}

TEST(Cameras, OnlyEnabledCamerasDrawLowestDepthFirst) {
    Harness h;
    Camera& a = h.engine().createObject("A").addComponent<Camera>();
    Camera& b = h.engine().createObject("B").addComponent<Camera>();
    Camera& c = h.engine().createObject("C").addComponent<Camera>();
    a.depth = 5;
    b.depth = -1;
    c.setEnabled(false);
    // Depth decides the order, not creation: b at -1 comes before a at 5, and the disabled c is
    // left out.
    EXPECT_EQ(Camera::drawingOrder(h.engine()), (std::vector<Camera*>{&b, &a}));
    // The main camera is the one with the highest depth among those that draw.
    EXPECT_EQ(Camera::main(h.engine()), &a);
    // Deactivating the object takes its camera out just as disabling the component does, and b
    // moves up.
    a.object().setActive(false);
    EXPECT_EQ(Camera::main(h.engine()), &b);
}

TEST(Quality, LevelsOutsideTheListAreIgnoredAndEachRunStartsAtMedium) {
    {
        Harness h;
        EXPECT_EQ(QualitySettings::qualityLevel(), QualitySettings::kDefaultLevel);
        QualitySettings::setQualityLevel(3);
        QualitySettings::setQualityLevel(4);  // the first index past the list
        QualitySettings::setQualityLevel(9);
        // Ignored, not clamped: clamping would also leave 3 after the two calls above, but here it
        // would give 0.
        QualitySettings::setQualityLevel(-1);
        EXPECT_EQ(QualitySettings::qualityLevel(), 3);
        EXPECT_GT(QualitySettings::current().shadowMapSize, QualitySettings::kPresets[1].shadowMapSize);
    }
    Harness next;
    EXPECT_EQ(QualitySettings::qualityLevel(), QualitySettings::kDefaultLevel);
}

TEST(Quality, ASmallMachineDrawsTheShadowMapOnlyAtTheHighestLevel) {
    Harness h;
    struct Case {
        int level;
        bool small;
        // Zero means no shadow map. A small machine loses it at levels 1 and 2 but keeps the full
        // 2048 at level 3.
        int mapSize;
    };
    const Case cases[] = {
        {0, false, 0}, {1, false, 512}, {2, false, 1024}, {3, false, 2048},
        {0, true, 0},  {1, true, 0},    {2, true, 0},     {3, true, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.small ? " on a small machine" : ""));
        QualitySettings::setQualityLevel(c.level);
        // Both settings persist from case to case within this harness, so each case sets both.
        QualitySettings::setSmallMachine(c.small);
        EXPECT_EQ(QualitySettings::shadowMapSize(), c.mapSize);
    }
}

}  // namespace
}  // namespace tq
