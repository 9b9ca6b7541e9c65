/*
 * Packs a recorded run into a compact byte string, unpacks and checks such a string, and looks up
 * the pose at a given time. encodeGhost writes header, samples and checksum through Writer;
 * decodeGhost takes the same fields in the same order through Reader, so a change to one needs the
 * same change in the other and in the size constants. Positions travel as running sums of whole
 * millimetres, the other values as small scaled integers. checkpointLayout supplies the number
 * that ties a track to its level's checkpoints.
 */
#include "level/GhostFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <glm/common.hpp>

namespace tq {

namespace {

constexpr char kMagic[8] = {'T', 'Q', 'G', 'H', 'O', 'S', 'T', '\0'};
// magic, version, level, quad, layout, sample interval in ms, sample count, first position
constexpr std::size_t kHeaderBytes = 8 + 2 + 1 + 1 + 8 + 2 + 4 + 12;
// position step in mm (3 x 2), rotation (4 x 2), steer, four wheel turns, four hangs
constexpr std::size_t kSampleBytes = 6 + 8 + 1 + 4 + 4;
constexpr std::size_t kChecksumBytes = 4;
constexpr float kSteerStepDegrees = 0.5f;
constexpr float kDropStepMeters = 0.002f;
// A run longer than the countdown cannot be won; a count beyond it is damage, not a run.
constexpr std::uint32_t kMostSamples = 20 * 60 * 60;

// 32-bit FNV-1a: XOR a byte in, then multiply, wrapping modulo 2^32. The cast to an unsigned byte
// keeps a negative char from flipping the upper bits too. Empty input gives the starting value.
std::uint32_t fnv1a32(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Appends integers low byte first by shifting, so the bytes do not depend on the machine's byte
// order. u8 masks its argument, which lets the wider methods pass values unmasked: u16(0x1234)
// appends 34, then 12.
class Writer {
  public:
    void u8(std::uint32_t v) { bytes.push_back(static_cast<char>(v & 0xffu)); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    void i16(int v) { u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    void f32(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    std::string bytes;
};

// Reads back what Writer appends, moving at_ forward with each byte. It does not check for the
// end, so the caller must compare sizes first, and the viewed bytes must outlive it.
class Reader {
  public:
    explicit Reader(std::string_view b) : bytes_(b) {}
    std::uint32_t u8() { return static_cast<std::uint8_t>(bytes_[at_++]); }
    std::uint32_t u16() {
        // Read in a statement of its own because C++ does not fix which operand of | is evaluated
        // first; the low byte must come first.
        const std::uint32_t low = u8();
        return low | (u8() << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | (u16() << 16);
    }
    std::uint64_t u64() {
        const std::uint64_t low = u32();
        return low | (static_cast<std::uint64_t>(u32()) << 32);
    }
    // The narrowing casts bring the sign back: bytes FF FF read as 65535 and become -1.
    int i16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16())); }
    int i8() { return static_cast<std::int8_t>(static_cast<std::uint8_t>(u8())); }
    float f32() {
        const std::uint32_t bits = u32();
        float v = 0.0f;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

long long millimetres(float metres) { return std::llround(static_cast<double>(metres) * 1000.0); }

// NaN and infinity become 0, since lround has no usable result for them. That 0 skips the clamp,
// so low to high should include it, as the ranges used below do.
int clampedRound(float value, int low, int high) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::lround(value), static_cast<long>(low), static_cast<long>(high)));
}

// fmod keeps the sign of its input, so negative results are lifted by one turn: -90 becomes 270,
// and 725 becomes 5.
float wrapDegrees(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// From a to b the short way round, in [0, 360).
float mixDegrees(float a, float b, float t) {
    // From 350 to 10 the plain difference is -340, which becomes +20; halfway is then 360, wrapped
    // to 0, instead of running back through 180.
    float step = std::fmod(b - a, 360.0f);
    if (step > 180.0f) step -= 360.0f;
    if (step < -180.0f) step += 360.0f;
    return wrapDegrees(a + step * t);
}

}  // namespace

GhostPose GhostTrack::at(double seconds) const {
    if (samples.empty()) return {};
    const double place = sampleSeconds > 0.0f ? seconds / sampleSeconds : 0.0;
    // Written as a negated test so that NaN also ends here, before it could reach the cast to an
    // index.
    if (!(place > 0.0)) return samples.front();
    const double whole = std::floor(place);
    // Guarantees that samples[i + 1] exists below. With a single sample the limit is 0, so any
    // later time returns that sample.
    if (whole >= static_cast<double>(samples.size() - 1)) return samples.back();
    const std::size_t i = static_cast<std::size_t>(whole);
    const float t = static_cast<float>(place - whole);
    const GhostPose& a = samples[i];
    const GhostPose& b = samples[i + 1];
    GhostPose p;
    p.positionMeters = glm::mix(a.positionMeters, b.positionMeters, t);
    // Neighbouring samples may hold opposite signs, because encoding flips quaternions with
    // negative w; glm::slerp allows for this and still takes the short way.
    p.rotation = glm::slerp(a.rotation, b.rotation, t);
    p.steerDegrees = glm::mix(a.steerDegrees, b.steerDegrees, t);
    for (std::size_t w = 0; w < p.spinDegrees.size(); ++w) {
        p.spinDegrees[w] = mixDegrees(a.spinDegrees[w], b.spinDegrees[w], t);
        p.dropMeters[w] = glm::mix(a.dropMeters[w], b.dropMeters[w], t);
    }
    return p;
}

// Samples stand at both ends of the span, so 21 of them at 0.05 s last 1 second.
double GhostTrack::durationSeconds() const {
    return samples.size() < 2 ? 0.0 : static_cast<double>(samples.size() - 1) * sampleSeconds;
}

std::string encodeGhost(const GhostTrack& track) {
    Writer w;
    w.bytes.append(kMagic, sizeof kMagic);
    w.u16(GhostTrack::kVersion);
    w.u8(static_cast<std::uint32_t>(track.level));
    w.u8(static_cast<std::uint32_t>(track.quad));
    w.u64(track.layout);
    // Kept as whole milliseconds, 0.05 s as 50. The lower limit of 1 matters because decodeGhost
    // refuses an interval of 0.
    w.u16(static_cast<std::uint32_t>(std::clamp(std::lround(track.sampleSeconds * 1000.0f), 1L, 65535L)));
    const std::size_t count = std::min<std::size_t>(track.samples.size(), kMostSamples);
    w.u32(static_cast<std::uint32_t>(count));
    // The first sample's own position, so its stored step is zero on all three axes.
    const glm::vec3 origin = count > 0 ? track.samples.front().positionMeters : glm::vec3(0.0f);
    for (int axis = 0; axis < 3; ++axis) w.f32(origin[axis]);
    // Positions as steps of whole millimetres from the one before, so nothing drifts: a step
    // too long for the field is made up in the next samples.
    long long at[3] = {millimetres(origin.x), millimetres(origin.y), millimetres(origin.z)};
    for (std::size_t s = 0; s < count; ++s) {
        const GhostPose& p = track.samples[s];
        for (int axis = 0; axis < 3; ++axis) {
            // The running position advances by the stored step, not the wanted one, and so matches
            // what the decoder will reach. A 40 m jump stores 32767 mm and leaves 7233 mm for the
            // next sample.
            const long long step = std::clamp(millimetres(p.positionMeters[axis]) - at[axis], -32767LL, 32767LL);
            at[axis] += step;
            w.i16(static_cast<int>(step));
        }
        // Unit length keeps each component within -1 to 1, so scaling by 32767 fits 16 bits.
        glm::quat q = glm::normalize(p.rotation);
        if (q.w < 0.0f) q = -q;  // the same rotation
        for (const float c : {q.w, q.x, q.y, q.z}) w.i16(clampedRound(c * 32767.0f, -32767, 32767));
        // Half-degree steps in a signed byte, up to 63.5 degrees either way. -10 degrees becomes
        // -20, stored as 236, which i8 reads as -20 again.
        w.u8(static_cast<std::uint32_t>(clampedRound(p.steerDegrees / kSteerStepDegrees, -127, 127) & 0xff));
        // A turn is split into 256 parts. 359.9 degrees rounds to 256, which the mask turns into
        // 0, the same angle.
        for (const float spin : p.spinDegrees) w.u8(static_cast<std::uint32_t>(clampedRound(wrapDegrees(spin) / 360.0f * 256.0f, 0, 256) & 0xff));
        // Steps of 2 mm in one byte: negative values become 0, and anything above 0.51 m becomes
        // 0.51 m.
        for (const float drop : p.dropMeters) w.u8(static_cast<std::uint32_t>(clampedRound(drop / kDropStepMeters, 0, 255)));
    }
    w.u32(fnv1a32(w.bytes));
    // A member is not moved automatically on return, so without std::move the whole buffer would
    // be copied.
    return std::move(w.bytes);
}

GhostDecode decodeGhost(std::string_view bytes, int level, int quad, std::uint64_t layout) {
    GhostDecode out;
    // Returns the result with only the problem set; out.track is filled at the very end, so a
    // refused file never hands over a partial track.
    auto refuse = [&out](std::string problem) {
        out.problem = std::move(problem);
        return out;
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("it is not a ghost file");
    // Covers all the header reads that follow, which Reader does not check itself.
    if (bytes.size() < kHeaderBytes + kChecksumBytes) return refuse("it was cut short");
    Reader r(bytes.substr(sizeof kMagic));
    const std::uint32_t version = r.u16();
    if (version != GhostTrack::kVersion) {
        return refuse("it is of version " + std::to_string(version) + "; this game reads version " +
                      std::to_string(GhostTrack::kVersion));
    }
    GhostTrack track;
    track.level = static_cast<int>(r.u8());
    track.quad = static_cast<int>(r.u8());
    track.layout = r.u64();
    const std::uint32_t sampleMs = r.u16();
    const std::uint32_t count = r.u32();
    // Bounds the count before it sizes anything, so a damaged header cannot ask for a huge
    // allocation.
    if (count > kMostSamples) return refuse("it claims " + std::to_string(count) + " samples, more than a run holds");
    // With 42 bytes around the samples and 23 for each, one sample makes 65 bytes. The exact match
    // demanded below keeps the sample loop within the data.
    const std::size_t expected = kHeaderBytes + count * kSampleBytes + kChecksumBytes;
    if (bytes.size() < expected) return refuse("it was cut short");
    if (bytes.size() > expected) return refuse("it has " + std::to_string(bytes.size() - expected) + " bytes after its end");
    // A second reader, so that r stays at the origin field for the reads further down.
    Reader tail(bytes.substr(expected - kChecksumBytes));
    if (tail.u32() != fnv1a32(bytes.substr(0, expected - kChecksumBytes)))
        return refuse("it is damaged (its checksum does not match)");
    if (track.level != level || track.quad != quad) {
        return refuse("it was made for level " + std::to_string(track.level) + " with quad " +
                      std::to_string(track.quad + 1));
    }
    if (track.layout != layout) return refuse("it was made for another layout of the level's checkpoints");
    if (sampleMs == 0 || count == 0) return refuse("it holds no run");
    track.sampleSeconds = static_cast<float>(sampleMs) / 1000.0f;
    glm::vec3 origin;
    for (int axis = 0; axis < 3; ++axis) origin[axis] = r.f32();
    // Must come before millimetres, because llround has no defined result for NaN or infinity.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return refuse("its start is not a place");
    long long at[3] = {millimetres(origin.x), millimetres(origin.y), millimetres(origin.z)};
    track.samples.resize(count);
    for (GhostPose& p : track.samples) {
        for (int axis = 0; axis < 3; ++axis) {
            // Summed as integers and converted afresh for each sample, so float rounding does not
            // build up along the run.
            at[axis] += r.i16();
            p.positionMeters[axis] = static_cast<float>(static_cast<double>(at[axis]) / 1000.0);
        }
        float c[4];
        for (float& v : c) v = static_cast<float>(r.i16()) / 32767.0f;
        const glm::quat q(c[0], c[1], c[2], c[3]);
        const float length = glm::length(q);
        // Rounding to 16 bits leaves the length slightly off 1, so it is restored. Four near-zero
        // components have no direction to restore and give the identity.
        p.rotation = length > 1e-3f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        p.steerDegrees = static_cast<float>(r.i8()) * kSteerStepDegrees;
        for (float& spin : p.spinDegrees) spin = static_cast<float>(r.u8()) * 360.0f / 256.0f;
        for (float& drop : p.dropMeters) drop = static_cast<float>(r.u8()) * kDropStepMeters;
    }
    out.track = std::move(track);
    return out;
}

// 64-bit FNV-1a over the count and then each coordinate in whole centimetres, eight bytes per
// number, low byte first. The result is stored in ghost files, so changing this calculation makes
// decodeGhost refuse the ones already saved.
std::uint64_t checkpointLayout(const std::vector<glm::vec3>& checkpointsMeters) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](long long v) {
        for (int b = 0; b < 8; ++b) {
            hash ^= static_cast<std::uint64_t>(v >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    mix(static_cast<long long>(checkpointsMeters.size()));
    for (const glm::vec3& p : checkpointsMeters) {
        for (int axis = 0; axis < 3; ++axis) mix(std::llround(static_cast<double>(p[axis]) * 100.0));
    }
    return hash;
}

std::filesystem::path ghostPath(const std::filesystem::path& dataFolder, int level, int quad) {
    char name[40];
    // The level is padded to two digits and snprintf keeps within the buffer. Changing the pattern
    // would leave saved ghosts unfound.
    std::snprintf(name, sizeof name, "level%02d-quad%d.ghost", level, quad + 1);
    return dataFolder / "ghosts" / name;
}

}  // namespace tq
