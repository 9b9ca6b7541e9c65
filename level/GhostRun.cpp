/*
 * Records the active quad's motion while driving a stored run's ghost beside it. onFirstFrame
 * picks the quad, level, checkpoint layout and file, then starts recording and loads the ghost if
 * it is to be shown. Each physics step feeds recorded_, each frame poses the ghost from playing_,
 * and KeepAsBest writes recorded_ to the file. Recording counts time in physics steps, while
 * playback uses the time since startSeconds_.
 */
#include "level/GhostRun.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "level/RunClock.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/core/Node.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWheel.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "progress/RunRecords.h"

namespace tq {

namespace {

// This order is the wheel index everywhere here: placeGhost steers indexes 0 and 1, and
// isRightWheel picks 1 and 3.
const char* const kWheelMounts[4] = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
// A ghost file holds at most ten minutes at 20 samples a second: about 280 KB.
constexpr std::size_t kMostGhostBytes = std::size_t{1} << 20;
// The finished ghost waits at the finish this long, then goes.
constexpr double kShownAfterEndSeconds = 2.0;
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kAxle{1.0f, 0.0f, 0.0f};

bool isRightWheel(std::size_t w) { return w == 1 || w == 3; }

}  // namespace

// The stored value says hidden, not shown, so 0 means the ghost is wanted; setShown inverts it in
// the same way.
bool GhostRun::shown(const ProgressStore& store) { return store.getInt(ProgressKeys::GhostHidden) == 0; }

void GhostRun::setShown(ProgressStore& store, bool shown) { store.setInt(ProgressKeys::GhostHidden, shown ? 0 : 1); }

void GhostRun::onFirstFrame() {
    // Goes back by one frame's delta, so playback time already stands at that delta now.
    startSeconds_ = time().timeSeconds - time().deltaSeconds;
    // Must be read before placeGhost first moves the wheels, as it subtracts each drop from these
    // rest positions.
    for (std::size_t w = 0; w < ghostWheels.size(); ++w) {
        if (SceneObject* wheel = ghostWheels[w].get()) wheelRest_[w] = wheel->node().localPosition();
    }
    for (const Handle<SceneObject>& v : vehicles) {
        if (v && v->activeInHierarchy()) {
            live_ = v;
            break;
        }
    }
    const ProgressStore* store = engine().find<ProgressStore>();
    const RunRecords* records = engine().find<RunRecords>();
    // Without a store the level is 0 and fails the check below, so the later use of *store is
    // never reached with a null pointer.
    const int level = store != nullptr ? store->getInt(ProgressKeys::LevelNumber) : 0;
    const int quad = store != nullptr ? store->getInt(ProgressKeys::player) : 0;
    // Only a numbered level keeps best runs; the free mode's checkpoints change every run.
    if (!live_ || records == nullptr || level < 1 || level > kLevelCount || quad < 0 ||
        quad >= RunRecords::kQuadCount) {
        // Leaving here keeps recording_ false and file_ empty, which makes onPhysicsStep and
        // KeepAsBest do nothing.
        hideGhost();
        return;
    }
    for (std::size_t w = 0; w < liveWheels_.size(); ++w) {
        const SceneObject* mount = live_->findChild(kWheelMounts[w]);
        liveWheels_[w] = mount != nullptr ? mount->getComponent<PhysicsWheel>() : nullptr;
    }
    std::vector<glm::vec3> checkpoints;
    // The layout number depends on the order in which the cubes are found, so a level must list
    // them in the same order each run for its ghost to be accepted.
    for (const SceneObject* cube : engine().findObjectsWithTag("cube")) checkpoints.push_back(cube->node().position());
    recorded_.level = level;
    recorded_.quad = quad;
    recorded_.layout = checkpointLayout(checkpoints);
    // Set whether or not the ghost is shown: a player who hides ghosts still records one.
    recording_ = true;
    file_ = ghostPath(records->path().parent_path(), level, quad);
    if (shown(*store)) {
        loadGhost(file_);
    } else {
        hideGhost();
    }
}

void GhostRun::loadGhost(const std::filesystem::path& file) {
    const FileReadResult read = readFile(file, kMostGhostBytes);
    // No file simply means no ghost for this level and quad, so it is not logged; an unreadable or
    // refused file gets a warning.
    if (read.missing()) {
        hideGhost();
        return;
    }
    GhostDecode decoded;
    if (read) {
        decoded = decodeGhost(read.text, recorded_.level, recorded_.quad, recorded_.layout);
    } else {
        decoded.problem = read.problem;
    }
    if (!decoded.track) {
        log().warning("The ghost in " + printable(file.string()) + " is not shown: " + decoded.problem + ".");
        hideGhost();
        return;
    }
    playing_ = std::move(*decoded.track);
    log().info("Ghost of level " + std::to_string(playing_.level) + " drives its best run of " +
               RunRecords::clockText(playing_.durationSeconds()) + ".");
    if (SceneObject* g = ghost.get()) g->setActive(true);
    placeGhost(playing_.at(0.0));
}

// Clearing the samples is also what makes onFrame return early from then on.
void GhostRun::hideGhost() {
    playing_.samples.clear();
    if (SceneObject* g = ghost.get()) g->setActive(false);
}

// Parts that cannot be read keep their zero defaults. The steer angle comes from the front-left
// wheel alone and stands for both front wheels.
GhostPose GhostRun::livePose() const {
    GhostPose p;
    const SceneObject* quad = live_.get();
    if (quad == nullptr) return p;
    p.positionMeters = quad->node().position();
    p.rotation = quad->node().rotation();
    if (liveWheels_[0] != nullptr) p.steerDegrees = liveWheels_[0]->steerAngle();
    for (std::size_t w = 0; w < liveWheels_.size(); ++w) {
        const PhysicsWheel* wheel = liveWheels_[w];
        if (wheel == nullptr) continue;
        glm::vec3 at;
        glm::quat turned;
        wheel->getWorldPose(at, turned);
        // What is left of the wheel's pose once its mount and its steer are taken off: the turn
        // about its axle.
        const glm::quat spin = glm::inverse(wheel->node().rotation() *
                                            glm::angleAxis(glm::radians(wheel->steerAngle()), kUp)) *
                               turned;
        // For a pure turn about x, the quaternion holds the half angle's sine in x and cosine in
        // w. At 90 degrees both are 0.707, atan2 gives 45, and doubling gives 90. Results may be
        // negative; wrapping happens when poses are mixed or encoded.
        p.spinDegrees[w] = glm::degrees(2.0f * std::atan2(spin.x, spin.w));
        // With 0.30 m of suspension travel compressed by 0.10 m, the wheel hangs 0.20 m below its
        // mount.
        p.dropMeters[w] = wheel->suspensionDistanceMeters - wheel->compressionMeters();
    }
    return p;
}

// Turns physics steps into samples at a fixed interval. With steps of 0.02 s and samples every
// 0.05 s, the sample at 0.05 is taken in the step at 0.06, halfway between the poses at 0.04 and
// 0.06.
void GhostRun::onPhysicsStep() {
    if (!recording_) return;
    // A clock not yet running at step 0 does not end the recording; from step 1 on, a stopped
    // clock does.
    if (RunClock* c = clock.get(); c != nullptr && !c->running() && steps_ > 0) {
        recording_ = false;
        return;
    }
    // The pose the steps so far have reached; samples fall between it and the one before.
    const double now = static_cast<double>(steps_) * time().fixedDeltaSeconds;
    const GhostPose pose = livePose();
    const double interval = recorded_.sampleSeconds;
    // The sample's time comes from the count, not a running sum, so rounding does not build up.
    // The small margin accepts a sample due exactly now, and the loop adds several when a step
    // spans more than one interval.
    for (double next = static_cast<double>(recorded_.samples.size()) * interval; next <= now + 1e-9;
         next = static_cast<double>(recorded_.samples.size()) * interval) {
        // There is no earlier pose to mix with at step 0, and no time span to divide by if the
        // time has not advanced.
        if (steps_ == 0 || now <= previousSeconds_) {
            recorded_.samples.push_back(pose);
            continue;
        }
        // A two-sample track lets GhostTrack::at do the mixing, so recording and playback
        // interpolate alike.
        GhostTrack between;
        between.sampleSeconds = static_cast<float>(now - previousSeconds_);
        between.samples = {previous_, pose};
        recorded_.samples.push_back(between.at(next - previousSeconds_));
    }
    // Updated only after the loop, which still needs the earlier pose and time.
    previous_ = pose;
    previousSeconds_ = now;
    ++steps_;
}

void GhostRun::onFrame() {
    if (playing_.samples.empty()) return;
    const double seconds = time().timeSeconds - startSeconds_;
    if (seconds > playing_.durationSeconds() + kShownAfterEndSeconds) {
        hideGhost();
        return;
    }
    placeGhost(playing_.at(seconds));
}

void GhostRun::placeGhost(const GhostPose& pose) {
    SceneObject* g = ghost.get();
    if (g == nullptr) return;
    g->node().setPositionAndRotation(pose.positionMeters, pose.rotation);
    for (std::size_t w = 0; w < ghostWheels.size(); ++w) {
        SceneObject* wheel = ghostWheels[w].get();
        if (wheel == nullptr) continue;
        const float steer = w < 2 ? pose.steerDegrees : 0.0f;
        // The spin applies first and the steer after it, the same order that livePose takes apart.
        // Swapping them would tilt the axle of a steered wheel as it rolls.
        glm::quat q = glm::angleAxis(glm::radians(steer), kUp) * glm::angleAxis(glm::radians(pose.spinDegrees[w]), kAxle);
        // The right wheels' models face outwards, as the quad's own are turned.
        if (isRightWheel(w)) q = q * glm::angleAxis(glm::radians(180.0f), kUp);
        wheel->node().setLocalPosition(wheelRest_[w] - kUp * pose.dropMeters[w]);
        wheel->node().setLocalRotation(q);
    }
}

// Writes the samples gathered so far, leaving playing_ as it is. A failed write is only logged, so
// the caller gets no sign of it.
void GhostRun::KeepAsBest() {
    if (file_.empty() || recorded_.samples.empty()) return;
    const FileWriteResult result = writeFileAtomically(file_, encodeGhost(recorded_));
    if (result) return;
    std::string line = "The ghost of this run could not be saved to " + printable(file_.string()) + ": " +
                       describe(result.error);
    if (result.error == FileWriteError::Other) line += " (" + result.message + ")";
    log().error(line + ".");
}

}  // namespace tq
