/*
 * Holds the GLSL source text of four programs: the scene's pair, a depth-only pair for the sun's
 * shadow map, the sky and the particles. The scene pair is one text that defines turn into many
 * builds, and since the varyings sit behind those defines, both stages need the same set or they
 * will not link. GLSL wants the version line first, so defines and the fog function go in just
 * after it. Data runs from the shadow pair's depth map into the scene's comparing lookup, through
 * the same light matrix. The fog function and the sky share their gradient and haze constants
 * (0.55 and 9.0), so changing one alone makes distant ground stand out against the sky.
 */
#pragma once

// The renderer's GLSL 3.30 programs.
namespace tq::shaders {

// Both stages of the scene programs get this after their defines. What lies deep in the fog
// takes the sky's colour behind it (as the sky is drawn, without the sun), so far hills fade
// into the sky instead of standing out as pale shapes.
inline constexpr const char* kFogColourAlong = R"(uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColour;
uniform float uFogAmount;
vec3 fogColourAlong(vec3 view) {
    float up = clamp(normalize(view).y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, pow(up, 0.55));
    return mix(sky, uFogColour, exp(-up * 9.0) * uFogAmount);
}
)";

// With VERTEX_BLEND the layers are mixed here with the constants of the fragment stage's
// terrainAlbedo, so change both together. Grain too fine for a pixel is swapped for its mean of
// 0.5. For pure grass, base is 0.72 and sizes are 0, 0.375 and 0.25; far off, mean is 1.3125 and
// the brightness 0.72 x 1.3125 = 0.945, the same as 0.72 + 0.45 x 0.5 there. Close by, mean is 1
// and vGrain carries the variation instead. The 1e-3 floors keep zero weights, black ground and a
// fog range of no length from dividing by zero. The model matrix fills attribute locations 4 to 7.
inline constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
out float vFog;
#ifdef TERRAIN
out vec3 vFogColour;
// The ground's large-scale variation changes slowly: read once a vertex, not once a pixel.
uniform sampler2D uNoise;
out vec4 vCoarse;
#ifdef VERTEX_BLEND
// The lower quality levels blend the ground's layers and light it at its vertices (its cells are
// small): a pixel keeps one fetch of fine noise, the shadow and the lamps. Software drivers pay
// for every value handed to the pixels, so these are few and come premultiplied.
uniform vec3 uLayers[4];
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uPixelMeters;
out vec4 vUvWear;  // xy: the noise's place; z: the wear's threshold without the noise; w: the noise's share
out vec3 vLit;     // the layers' blend, lit, faded by the fog, at the grain's mean
out vec3 vGrain;   // what the pixel's fine and broad noise values add to the grain, and what the rest adds
out vec3 vWorn;    // what a worn patch multiplies the colour by, less one
#ifndef SUNLIT
out vec3 vShaded;  // the share of vLit the sun gives, lost in shadow
#ifndef BLOBS
out vec3 vShadowCoord;
#endif
#endif
#ifdef LAMPS
out vec3 vLampAlbedo;
#endif
#endif
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec4 vLightSpace;
#ifdef BLOBS
// BLOBS: a build in which boxes (BLOBS of them) cast the sun's shadow instead of the map, for
// where no map is drawn. Each box is taken as its face turned most to the sun, drawn out along
// the box's depth; where the sunlight from a point crosses that face's middle plane is affine in
// the point, so it is worked out per vertex and comes to the pixels exact.
#if !(defined(TERRAIN) && defined(VERTEX_BLEND))
uniform vec3 uSunDirection;
#endif
uniform vec3 uBlobCentre[BLOBS];
uniform vec3 uBlobAcross[BLOBS];  // along the face's width, of unit length
uniform vec3 uBlobAlong[BLOBS];   // along its length, of unit length
uniform vec3 uBlobNormal[BLOBS];  // out of it, over how far the sunlight runs a metre out
out vec3 vBlob[BLOBS];            // the crossing across and along the face, and how far the light runs to it
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vUv = aUv;
    vColour = aColour;
    vLightSpace = uLightViewProjection * world;
#ifdef BLOBS
    for (int i = 0; i < BLOBS; ++i) {
        float run = dot(uBlobCentre[i] - world.xyz, uBlobNormal[i]);
        vec3 q = world.xyz + uSunDirection * run - uBlobCentre[i];
        vBlob[i] = vec3(dot(q, uBlobAcross[i]), dot(q, uBlobAlong[i]), run);
    }
#endif
    float fog = clamp((length(world.xyz - uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    vFog = fog * fog * (3.0 - 2.0 * fog);
#ifdef TERRAIN
    // The ground's cells are small: its fog colour is worked out per vertex.
    vFogColour = fogColourAlong(world.xyz - uCameraPosition);
    vCoarse = textureLod(uNoise, aUv * 0.045, 0.0);
#ifdef VERTEX_BLEND
    vec4 coarse = vCoarse;
    vec4 w = max(aColour, vec4(0.0));
    w /= max(w.x + w.y + w.z + w.w, 1e-3);
    vec3 grass = uLayers[0] * (0.82 + 0.36 * coarse.g);
    grass = mix(grass, grass * vec3(1.15, 1.1, 0.7), smoothstep(0.55, 0.8, coarse.b));
    vec3 dirt = uLayers[1] * (0.9 + 0.2 * coarse.r);
    vec3 rock = uLayers[2] * (1.0 + 0.29 * coarse.a);
    vec3 snow = uLayers[3];
    vec3 albedo = grass * w.x + dirt * w.y + rock * w.z + snow * w.w;
    // Each layer's own grain: the grass and snow mottled, the dirt blotchy, the rock streaked.
    float base = 0.72 * w.x + 0.75 * w.y + 0.7 * w.z + 0.92 * w.w;
    // The weights of the grain's three sizes (rock, the middle, the finest), as sampled noise had them.
    vec3 sizes = vec3(0.35 * w.z, 0.27 * w.x + 0.048 * w.w, 0.18 * w.x + 0.4 * w.y + 0.032 * w.w) / max(base, 1e-3);
    vec3 n = normalize(vNormal);
    // Noise worked out per pixel has no mip levels: each size fades to its mean as a pixel's
    // footprint (longer where the ground is seen edge-on) nears its cells, so it never shimmers.
    vec3 toEye = uCameraPosition - world.xyz;
    float eyeDistance = max(length(toEye), 1e-3);
    float footprint = eyeDistance * uPixelMeters / max(abs(dot(n, toEye)) / eyeDistance, 0.15);
    // Metres, for cells of 0.12 and 0.71 m.
    float fine = 1.0 - smoothstep(0.03, 0.09, footprint);
    float broad = 1.0 - smoothstep(0.18, 0.54, footprint);
    // The rock's streaks take half their spread from each size.
    vec4 grain = vec4(sizes.y * fine, sizes.z * fine, 0.707 * sizes.x * fine, 0.707 * sizes.x * broad);
    float mean = 1.0 + 0.5 * (sizes.x + sizes.y + sizes.z - grain.x - grain.y - grain.z - grain.w);
    // The three grains of the fine cells add up as one noise of those cells would: it is read
    // once, with their spread (the root of their squares); the rest of their mean is added as is.
    float fineSpread = length(grain.xyz);
    vGrain = vec3(fineSpread, grain.w, 0.5 * (grain.x + grain.y + grain.z - fineSpread)) / mean;
    // Worn patches turn up to 70 % of the grass into dirt.
    vWorn = (dirt - grass) * (w.x * 0.7) / max(albedo, vec3(1e-3));
    vUvWear = vec4(aUv, coarse.a * 0.6 + 0.2 * (1.0 - broad), 0.4 * broad);
    vec3 sun = uSunColour * max(dot(n, uSunDirection), 0.0);
    vec3 faded = albedo * (base * mean * (1.0 - vFog));
    vLit = faded * (mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + sun);
#ifndef SUNLIT
    vShaded = faded * sun;
#ifndef BLOBS
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    vShadowCoord = vec3(p.xy, p.z - 0.0008 - 0.0015 * (1.0 - clamp(dot(n, uSunDirection), 0.0, 1.0)));
#endif
#endif
#ifdef LAMPS
    vLampAlbedo = faded;
#endif
    vFogColour *= vFog;
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

// Blended terrain starts from vLit, which holds the full sun, and takes away vShaded by the
// shadowed share, so ambient light stays. Its fog is already weighed in, so passing it through
// fogged would fade it twice. That path reads vShaded whenever BLOBS is set, yet SUNLIT leaves it
// undeclared, so blended terrain cannot have both defines. Lamps fade to nothing at their range:
// with a range of 10, w is 0.01, and at distance 5 the falloff is (1 - 0.25) squared, about 0.56.
// A cone edge of -2 ends its ramp at -1.25, below any cosine, so the lamp shines all round. UNLIT
// still adds emission and fog.
inline constexpr const char* kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec4 vLightSpace;
in float vFog;
out vec4 fragColour;
uniform vec4 uColour;
uniform vec4 uEmission;
uniform sampler2D uTexture;
uniform float uTextureScale;
uniform float uShininess;
uniform vec3 uLayers[4];
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uCameraPosition;
#ifdef LAMPS
// LAMPS is the number of lamps this build lights with.
uniform vec4 uLightPosition[LAMPS];   // xyz, 1 / range squared
uniform vec4 uLightColour[LAMPS];     // rgb times intensity
uniform vec4 uLightDirection[LAMPS];  // xyz along the beam, cosine of half the cone (-2 all round)
#endif

// Tiling noise, r coarse to a fine: the vertices' broad variation, and the highest quality
// level's grain (its mip levels keep far ground calm at no cost to a GPU).
uniform sampler2D uNoise;

#ifdef BLOBS
uniform vec4 uBlobShape[BLOBS];  // xy: half the face's width and length; zw: how far the crossing moves from the box's shaded side to its sunlit one
uniform vec4 uBlobSun[BLOBS];    // xy: the sunlight across and along the face; z: the box's half depth along it; w: the shadow's edge's softness close by
in vec3 vBlob[BLOBS];
// The share of the sunlight the boxes take from this pixel: the point of the crossing's path
// through the box (the part of it on the way to the sun) nearest the face's middle, measured in
// the face's half sizes so a long thin face is met where the path crosses it, stands for the
// path, and within the face's outline
// (rounded at the corners) the pixel is shaded, the edge softer the further the light runs, as a
// penumbra widens. What the box lies behind from the sun, or inside it, is not shaded.
float blobShade() {
    float shade = 0.0;
    for (int i = 0; i < BLOBS; ++i) {
        vec2 halfSize = uBlobShape[i].xy, spread = uBlobShape[i].zw;
        vec2 at = vBlob[i].xy;
        float run = vBlob[i].z;
        vec2 a = at / halfSize, s = spread / halfSize;
        float depth = uBlobSun[i].z;
        float ahead = max(-0.5, -0.5 * run / depth);
        vec2 mid = at + spread * clamp(-dot(a, s) / max(dot(s, s), 1e-6), ahead, 0.5);
        float soft = uBlobSun[i].w + 0.04 * max(run, 0.0);
        float corner = min(soft, min(halfSize.x, halfSize.y));
        vec2 d = abs(mid) - (halfSize - corner);
        float outside = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - corner;
        bool inBox = abs(run) < depth && all(lessThan(abs(at - uBlobSun[i].xy * run), halfSize));
        shade = max(shade, run + depth > 0.0 && !inBox ? 1.0 - smoothstep(-soft, soft, outside) : 0.0);
    }
    return shade;
}
#endif

// SUNLIT: a build for what lies wholly outside the shadow map's reach, where the lookup below
// would return 1 anyway; software drivers run it on every pixel whatever its branch says.
float sunShadow(vec3 n) {
#ifdef SUNLIT
    return 1.0;
#elif defined(BLOBS)
    return 1.0 - blobShade();
#else
    if (uShadows == 0) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0015 * (1.0 - clamp(dot(n, uSunDirection), 0.0, 1.0));
    // One comparing fetch: linear filtering of the depth map blends four comparisons.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
#endif
}

#ifdef TERRAIN
in vec4 vCoarse;
#ifdef VERTEX_BLEND
in vec4 vUvWear;
in vec3 vLit;
in vec3 vGrain;
in vec3 vWorn;
#ifndef SUNLIT
in vec3 vShaded;
#ifndef BLOBS
in vec3 vShadowCoord;
#endif
#endif
#ifdef LAMPS
in vec3 vLampAlbedo;
#endif
// Value noise: a hash of each lattice corner, blended smoothly. A software driver works out one
// such lattice in about a quarter of the time it takes to read a noise texture once.
uint latticeHash(vec2 corner) {
    uvec2 q = uvec2(ivec2(corner));
    uint h = (q.x * 0x27d4eb2du) ^ (q.y * 0x165667b1u);
    h ^= h >> 15u;
    h *= 0x2c1b3c6du;
    return h ^ (h >> 12u);
}
// Three values in [0, 1] from a corner's hash, ten bits each.
vec3 cornerValues(vec2 corner) {
    uint h = latticeHash(corner);
    return vec3(uvec3(h, h >> 10u, h >> 20u) & 1023u) * (1.0 / 1023.0);
}
vec3 latticeNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(cornerValues(i), cornerValues(i + vec2(1.0, 0.0)), f.x),
               mix(cornerValues(i + vec2(0.0, 1.0)), cornerValues(i + vec2(1.0, 1.0)), f.x), f.y);
}
// The grain and the worn patches: noise of cells 0.71 m across (the wear's edge, the rock's
// broad streaks) and 0.12 m across (the rest of the grain), on the usual 4 m repeat.
vec3 terrainDetail() {
    vec3 broad = latticeNoise(vUvWear.xy * 5.6);
    // Turned against the broad cells, so the two lattices' squares do not line up.
    // One value of the three: the compiler leaves the others out.
    float fine = latticeNoise(mat2(0.8, 0.6, -0.6, 0.8) * vUvWear.xy * 33.6).x;
    float wear = smoothstep(0.6, 0.78, vUvWear.z + broad.x * vUvWear.w);
    return (1.0 + vWorn * wear) * (1.0 + vGrain.z + vGrain.x * fine + vGrain.y * broad.y);
}
#else
vec3 terrainAlbedo() {
    vec2 p = vUv;
    vec4 coarse = vCoarse;
    vec4 fine = texture(uNoise, p * 0.7);
    float grain = fine.b * 0.6 + fine.a * 0.4;
    vec3 grass = uLayers[0] * (0.72 + 0.45 * grain) * (0.82 + 0.36 * coarse.g);
    grass = mix(grass, grass * vec3(1.15, 1.1, 0.7), smoothstep(0.55, 0.8, coarse.b));
    vec3 dirt = uLayers[1] * (0.75 + 0.4 * fine.a) * (0.9 + 0.2 * coarse.r);
    vec3 rock = uLayers[2] * (0.7 + 0.35 * fine.g + 0.2 * coarse.a);
    vec3 snow = uLayers[3] * (0.92 + 0.08 * grain);
    vec4 w = max(vColour, vec4(0.0));
    // Worn patches break up the grass.
    float wear = smoothstep(0.6, 0.78, coarse.a * 0.6 + fine.r * 0.4) * w.x * 0.7;
    w.x -= wear; w.y += wear;
    return (grass * w.x + dirt * w.y + rock * w.z + snow * w.w) / max(w.x + w.y + w.z + w.w, 1e-3);
}
#endif
#endif

// Lamps (headlights, signals) add to the light. A loop of a fixed count, which the compiler
// unrolls: software drivers pay for a loop of a varying count on every pixel, even an empty one.
vec3 lampLight(vec3 n) {
    vec3 light = vec3(0.0);
#ifdef LAMPS
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist2 = max(dot(d, d), 1e-8);
        vec3 l = d * inversesqrt(dist2);
        float falloff = clamp(1.0 - dist2 * uLightPosition[i].w, 0.0, 1.0);
        falloff *= falloff;
        float edge = uLightDirection[i].w;
        falloff *= smoothstep(edge, mix(edge, 1.0, 0.25), dot(-l, uLightDirection[i].xyz));
        light += uLightColour[i].rgb * falloff * (0.25 + 0.75 * max(dot(n, l), 0.0));
    }
#endif
    return light;
}

#ifdef TERRAIN
in vec3 vFogColour;
vec3 fogged(vec3 colour) { return mix(colour, vFogColour, vFog); }
#else
// A mesh's triangles can be large: its fog colour is worked out per pixel.
vec3 fogged(vec3 colour) { return mix(colour, fogColourAlong(vWorld - uCameraPosition), vFog); }
#endif

void main() {
#if defined(TERRAIN) && defined(VERTEX_BLEND)
    vec3 lit = vLit;
#if defined(BLOBS)
    lit -= vShaded * blobShade();
#elif !defined(SUNLIT)
    if (uShadows != 0 && all(greaterThan(vShadowCoord, vec3(0.0))) && all(lessThan(vShadowCoord.xy, vec2(1.0))) &&
        vShadowCoord.z < 1.0)
        lit -= vShaded * (1.0 - texture(uShadowMap, vShadowCoord));
#endif
#ifdef LAMPS
    lit += vLampAlbedo * lampLight(normalize(vNormal));
#endif
    // The fog colour comes already weighed by the fog.
    fragColour = vec4(lit * terrainDetail() + vFogColour, 1.0);
#else
    vec3 n = normalize(vNormal);
#ifdef TERRAIN
    // The ground: no texture, no highlight, no glow. Software drivers run both sides of a
    // branch, so what the ground never needs is left out of its build.
    vec3 albedo = terrainAlbedo();
    float sun = max(dot(n, uSunDirection), 0.0) * sunShadow(n);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColour * sun + lampLight(n);
    fragColour = vec4(fogged(albedo * light), 1.0);
#else
    if (!gl_FrontFacing) n = -n;
    // TEXTURED, SHINY and UNLIT follow the material: each build has only what its material uses.
    vec4 c = uColour * vColour;
#ifdef TEXTURED
    c *= texture(uTexture, vUv * uTextureScale);
#endif
#ifdef UNLIT
    vec3 colour = c.rgb;
#else
    float shadow = sunShadow(n);
    float sun = max(dot(n, uSunDirection), 0.0) * shadow;
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColour * sun + lampLight(n);
    vec3 spec = vec3(0.0);
#ifdef SHINY
    vec3 h = normalize(uSunDirection + normalize(uCameraPosition - vWorld));
    spec = uSunColour * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * uShininess) * uShininess * shadow;
#endif
    vec3 colour = c.rgb * light + spec;
#endif
    colour += uEmission.rgb;
    fragColour = vec4(fogged(colour), c.a);
#endif
#endif
}
)";

// Position and model matrix keep the locations they have in the scene's vertex stage, 0 and 4, so
// the same vertex and instance layout serves both. The product must match the one behind
// vLightSpace: the scene maps that point from -1..1 to 0..1 (an x of -0.2 reads the map at 0.4)
// and compares its depth with what was stored here, so another matrix or transform would slide
// shadows off their casters. No offset is added here; the bias is taken off when the map is read,
// from 0.0008 for a surface facing the sun to 0.0023 for one edge-on to it.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Empty because the depth of a fragment is written without any shader output, and depth is all the
// scene reads back. With no discard and no texture read, a mesh casts the shadow of its whole
// triangles, whatever its texture's or colour's alpha says. A cut-out shadow would need the
// texture coordinates passed on from the vertex stage as well.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The view ray is worked out at the corners: the near and far planes' points each have one w
// across the screen, so their difference is linear in it and interpolates exactly, and a pixel
// only normalises it. Software drivers pay for two matrix products a pixel otherwise.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
out vec4 fragColour;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform float uSunCos;
uniform vec3 uFogColour;
uniform float uFogAmount;
void main() {
    vec3 dir = normalize(vRay);
    float up = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    vec3 ground = mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    vec3 c = up >= 0.0 ? sky : ground;
    float s = dot(dir, uSunDirection);
    // The glow's 64th power by squaring: six products instead of a logarithm and an exponential.
    float glow = max(s, 0.0);
    glow *= glow; glow *= glow; glow *= glow; glow *= glow; glow *= glow; glow *= glow;
    c += uSunColour * (smoothstep(uSunCos - 0.0015, uSunCos, s) * 2.0 + glow * 0.25);
    // The haze of the distance lies along the horizon.
    float haze = exp(-abs(up) * 9.0) * uFogAmount;
    fragColour = vec4(mix(c, uFogColour, haze), 1.0);
}
)";

// The corners come from the vertex number alone: 0 to 3 give (-1,-1), (1,-1), (-1,1) and (1,1),
// the order of a four-vertex triangle strip. Both attributes must therefore advance once per
// instance, or the corners of one square would take different centres. Locations 0 and 1 mean
// something else here than in the scene programs, so the particles need a vertex layout of their
// own. The fourth part of aCentreSize is the full width: a size of 2 puts the edges 1 from the
// centre. That holds while uCameraRight and uCameraUp are of unit length and at right angles,
// which also keeps the square facing the camera.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = corner;
    vColour = aColour;
    vec3 world = aCentreSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * aCentreSize.w * 0.5;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Here r is the squared distance from the centre, 1 at the circle that touches the square's sides
// and 2 at its corners, so the discard cuts the square to a disc without a square root. The
// squared falloff reaches zero with no slope at that circle, which leaves no visible rim. Halfway
// out, r is 0.25 and soft is 0.5625, so an alpha of 0.8 becomes 0.45. The colour is not multiplied
// by alpha, so blending has to weigh it by source alpha, or the fade is lost. No light, shadow or
// fog is applied; the instance's colour is shown as given.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float r = dot(vCorner, vCorner);
    if (r >= 1.0) discard;
    float soft = (1.0 - r) * (1.0 - r);
    fragColour = vec4(vColour.rgb, vColour.a * soft);
}
)";

}  // namespace tq::shaders
