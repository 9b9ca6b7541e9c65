/*
 * Runs a scene frame by frame: it takes components through their lifecycle and calls them in
 * creation order, then draws, destroys and changes scenes at the frame's end. Destroying only sets
 * marks until processDestroys, so objects and components can be reached by plain pointers during
 * the passes. The updater lists and tag lookups are caches; changes set updatersDirty_ or raise
 * objectsGeneration_, and the next use rebuilds them. Most loops go by index because the calls
 * they make may add components.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/RegisteredComponent.h"
#include "platform/core/RunStatics.h"

namespace tq {

namespace {

// Game time is a sum of frame durations; this absorbs its rounding against the fixed step.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

// The seed is read from config_, which must stay declared before random_ so that it is filled
// first.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    RunStatics::resetAll();
    log_.setCapture(config_.captureLog);
}

Engine::~Engine() {
    // Marking the roots is enough, as requestDestroy goes down to the children. The scene is taken
    // down while the services still exist, so onDisable and onDestroy can use them.
    for (auto& object : objects_) {
        if (object->parent_ == nullptr) requestDestroy(*object);
    }
    processDestroys();
    // Services go last, newest first, so a service may rely on those provided before it.
    while (!services_.empty()) services_.pop_back();
}

void Engine::missingService(const char* typeName) {
    std::fprintf(stderr, "fatal: the run has no service of type %s\n", typeName);
    std::abort();
}

void Engine::setFixedDeltaSeconds(float seconds) {
    // A step of 0 would keep the physics loop in frame from ever ending, so values that are not
    // positive are ignored.
    if (seconds > 0.0f) time_.fixedDeltaSeconds = seconds;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    // Held by pointer, so references to objects stay valid when objects_ grows.
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    objectsChanged();
    SceneObject& object = *objects_.back();
    if (parent != nullptr) object.setParent(parent, false);
    return object;
}

// Reading an unknown kind gives a shared empty registry and adds nothing. A view taken from it
// stays empty even if the kind gains components later.
const ComponentRegistry& Engine::registry(std::type_index kind) const {
    static const ComponentRegistry kNone;
    auto it = registries_.find(kind);
    return it != registries_.end() ? it->second : kNone;
}

ComponentRegistry& Engine::registry(std::type_index kind) { return registries_[kind]; }

namespace registered {
void setLive(Component& component, std::type_index kind, bool live) {
    ComponentRegistry& registry = component.engine().registry(kind);
    if (live) registry.add(component);
    else registry.remove(component);
}
}  // namespace registered

void Engine::registerComponent(Component& component) {
    // Numbers only grow and components are appended, so components_ is sorted by sequence; the
    // registries and joinRunningPass search by that order.
    component.creationSequence_ = ++nextCreationSequence_;
    components_.push_back(&component);
    updatersDirty_ = true;
    startsPending_ = true;
    if (batchDepth_ > 0) {
        batched_.push_back(&component);
    } else {
        activate(component);
    }
}

void Engine::endBatch() {
    // With nested batches only the outermost one activates.
    if (--batchDepth_ > 0) return;
    // Components created by these calls are not in this list: they are activated at once.
    std::vector<Component*> created;
    // Emptied before the calls, because one of them may open a batch of its own and fill batched_
    // again.
    created.swap(batched_);
    for (Component* c : created) {
        if (!c->destroyRequested_) activate(*c);
    }
}

// Reached from creation, the end of a batch, enabling and object activation. The created_ and
// live_ checks keep onCreate to once in a lifetime and onEnable to once per going live, even when
// onCreate itself enables the component. A disabled component on an active object still gets
// onCreate.
void Engine::activate(Component& c) {
    if (batchDepth_ > 0 || c.destroyRequested_ || !c.object().activeInHierarchy()) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // onCreate may have disabled it or deactivated its object.
    if (c.enabled_ && !c.live_ && c.object().activeInHierarchy() && !c.destroyRequested_) {
        c.live_ = true;
        startsPending_ = true;
        // Only components that have had their first frame may join the pass; new ones wait for
        // onFirstFrame.
        if (c.started_ && (!c.skipsFrame_ || !c.skipsPhysicsStep_)) joinRunningPass(c);
        // Registries are joined first, so onEnable already finds the component among the live
        // ones.
        c.liveChanged(true);
        c.onEnable();
    }
}

void Engine::deactivate(Component& c) {
    if (c.live_) c.stopBeingLive();
    // Outside the live check, so routines of a disabled component stop too when its object is
    // deactivated. Disabling a component alone leaves its routines running.
    routines_.stopAll(&c);
}

void Engine::refreshActivation(SceneObject& object) {
    const bool parentActive = object.parent_ == nullptr || object.parent_->activeInHierarchy_;
    const bool active = parentActive && object.activeSelf_;
    // Children depend on this result, so an unchanged object ends the walk for its whole subtree.
    if (active == object.activeInHierarchy_) return;
    // Set before the calls below, because activate refuses components whose object is not active.
    object.activeInHierarchy_ = active;
    objectsChanged();
    // Index loops: a lifecycle call may add components or children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (active) {
            activate(c);
        } else {
            deactivate(c);
        }
        if (object.activeInHierarchy_ != active) return;  // changed again by that call
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) refreshActivation(*object.children_[i]);
}

void Engine::destroy(SceneObject& object) { requestDestroy(object); }

void Engine::destroy(Component& component) {
    // From here the frame passes, trigger calls and lookups skip the component, but its delayed
    // calls and routines are only dropped in processDestroys.
    component.destroyRequested_ = true;
    destroysPending_ = true;
}

void Engine::requestDestroy(SceneObject& object) {
    object.destroyRequested_ = true;
    objectsChanged();
    for (auto& c : object.components_) c->destroyRequested_ = true;
    for (SceneObject* child : object.children_) requestDestroy(*child);
    destroysPending_ = true;
}

void Engine::processDestroys() {
    if (!destroysPending_) return;
    // onDisable and onDestroy may destroy more, or add to a dying object; go round until every
    // component of every dying object has had its calls.
    for (;;) {
        // Marks again on each round, to catch components and children added to a dying object
        // after its own request.
        for (auto& object : objects_) {
            if (!object->destroyRequested_) continue;
            for (auto& c : object->components_) c->destroyRequested_ = true;
            for (SceneObject* child : object->children_) {
                if (!child->destroyRequested_) requestDestroy(*child);
            }
        }
        // Gathered first, since the calls below may add to components_ and break a loop over it.
        std::vector<Component*> dying;
        for (Component* c : components_) {
            if (c->destroyRequested_ && c->alive()) dying.push_back(c);
        }
        if (dying.empty()) break;
        for (Component* c : dying) {
            if (c->live_) c->stopBeingLive();
            // A component whose object was never active had no onCreate, so it gets no onDestroy
            // either.
            if (c->created_) c->onDestroy();
        }
        // A separate loop, so that during the calls above every component of this round still
        // counts as alive.
        for (Component* c : dying) {
            routines_.stopAll(c);
            delayedCalls_.cancelAll(c);
            c->endLifetime();
        }
        // components_ and batched_ must be cleared before the objects' own lists, which delete the
        // components; afterwards alive() would read freed memory.
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [](Component* c) { return !c->alive(); }),
                          components_.end());
        updatersDirty_ = true;
        batched_.erase(std::remove_if(batched_.begin(), batched_.end(),
                                      [](Component* c) { return !c->alive(); }),
                       batched_.end());
        // Looks at every object, because a single component can be destroyed on an object that
        // lives on.
        for (auto& object : objects_) {
            auto& list = object->components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const std::unique_ptr<Component>& c) { return !c->alive(); }),
                       list.end());
        }
    }

    for (auto& object : objects_) {
        if (!object->destroyRequested_) continue;
        object->endLifetime();
        // Only a surviving parent needs the child taken out of its list. Parents can be read here
        // because no object is deleted before this loop is over.
        if (object->parent_ != nullptr && !object->parent_->destroyRequested_) {
            auto& siblings = object->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), object.get()), siblings.end());
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<SceneObject>& o) { return !o->alive(); }),
                   objects_.end());
    objectsChanged();
    destroysPending_ = false;
}

const std::vector<SceneObject*>& Engine::taggedObjects(std::string_view tag) const {
    auto it = tagLookups_.find(tag);
    if (it == tagLookups_.end()) it = tagLookups_.emplace(std::string(tag), TagLookup{}).first;
    TagLookup& lookup = it->second;
    // A new lookup has generation 0 while the engine starts at 1, so its first use always fills
    // it.
    if (lookup.generation != objectsGeneration_) {
        lookup.generation = objectsGeneration_;
        lookup.objects.clear();
        for (const auto& o : objects_) {
            if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) lookup.objects.push_back(o.get());
        }
    }
    return lookup.objects;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    const std::vector<SceneObject*>& found = taggedObjects(tag);
    return found.empty() ? nullptr : found.front();
}

// Returns a copy, so a caller may create or destroy objects while going through it; the cached
// list would be refilled under it by the next lookup.
std::vector<SceneObject*> Engine::findObjectsWithTag(std::string_view tag) const { return taggedObjects(tag); }

// Scans all objects on each call without a cache; among equal names the oldest active object wins.
SceneObject* Engine::findByName(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->destroyRequested_ && o->name_ == name) return o.get();
    }
    return nullptr;
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    scenes_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::shared_ptr<SceneLoad> Engine::loadScene(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = std::string(name);
    if (!hasScene(name)) {
        log_.error("Scene '" + load->sceneName + "' couldn't be loaded because it is not in the game.");
        load->failed = true;
        // Done as well as failed, so a routine waiting for isDone does not wait forever.
        load->isDone = true;
        return load;
    }
    // Requests are not merged: asking twice for one scene builds it twice, in separate frames.
    loadRequests_.push_back(load);
    return load;
}

bool Engine::startScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the game.");
        return false;
    }
    buildScene(std::string(name));
    return true;
}

// The name must be registered, as the lookup is not checked here; startScene and loadScene test it
// first.
void Engine::buildScene(const std::string& name) {
    // Otherwise a scene left at time scale 0 would leave the next one frozen.
    time_.timeScale = 1.0f;
    sceneName_ = name;
    // Copy: a builder may register scenes.
    SceneBuilder builder = scenes_.find(name)->second;
    // Holds back onCreate until the builder is done, so components can find everything the scene
    // contains.
    Batch scope(*this);
    builder(*this);
}

void Engine::replaceScene(const std::shared_ptr<SceneLoad>& load) {
    for (auto& object : objects_) {
        // Persistence counts only on roots: children of a persistent root stay with it, and a
        // persistent child of an ordinary root goes.
        if (object->parent_ == nullptr && !object->persistent_) requestDestroy(*object);
    }
    // The old scene's onDestroy calls are finished before the new scene creates anything.
    processDestroys();
    load->progress = 0.9f;
    buildScene(load->sceneName);
    load->progress = 1.0f;
    load->isDone = true;
}

void Engine::raiseTriggerEnter(SceneObject& self, SceneObject& other) {
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        // Checked at each turn, because an earlier handler may have disabled or destroyed this
        // component.
        if (c.live_ && !c.destroyRequested_) c.onTriggerEnter(other);
    }
}

void Engine::raiseTriggerExit(SceneObject& self, SceneObject& other) {
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (c.live_ && !c.destroyRequested_) c.onTriggerExit(other);
    }
}

void Engine::frame(float frameSeconds) {
    if (frameSeconds < 0.0f) frameSeconds = 0.0f;
    if (frameObserver_) frameObserver_(frameSeconds);
    // Limits game time only: after a long stall unscaled time moves on in full, while the bounded
    // game time also bounds the number of physics steps below.
    const float clamped = std::min(frameSeconds, Time::kMaximumDeltaSeconds);
    time_.frameCount += 1;
    time_.unscaledDeltaSeconds = frameSeconds;
    time_.unscaledTimeSeconds += frameSeconds;
    const float scaled = clamped * time_.timeScale;
    time_.deltaSeconds = scaled;
    time_.timeSeconds += scaled;

    input_.beginFrame();
    mainThread_.drain();

    // Index loops over the count at the start of each step: components created during a step
    // wait for their first frame.
    if (startsPending_) {
        // Cleared before the calls, so a component that goes live during them sets it again and is
        // looked at next frame.
        startsPending_ = false;
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c->live_ && !c->started_ && !c->destroyRequested_) {
                c->started_ = true;
                updatersDirty_ = true;
                c->onFirstFrame();
            }
        }
    }

    // The remainder carries over: with a step of 0.02, a frame of 0.05 makes two steps and leaves
    // 0.01, and the next such frame makes three.
    physicsAccumulator_ += scaled;
    while (physicsAccumulator_ + kStepEpsilon >= time_.fixedDeltaSeconds) {
        // Kept in a local, so a script that changes the fixed step during this one affects only
        // the following steps.
        const float step = time_.fixedDeltaSeconds;
        physicsAccumulator_ -= step;
        time_.inPhysicsStep = true;
        // Scripts reading deltaSeconds in onPhysicsStep get the fixed step; the frame's own value
        // is put back afterwards.
        time_.deltaSeconds = step;
        refreshUpdaters();
        runUpdaters(stepUpdaters_, true);
        // Comes after the scripts, so what they set in onPhysicsStep counts in this same step.
        if (physics_ != nullptr) physics_->stepPhysics(step);
        time_.fixedTimeSeconds += step;
        time_.inPhysicsStep = false;
        time_.deltaSeconds = scaled;
    }

    refreshUpdaters();
    runUpdaters(frameUpdaters_, false);

    // Delayed calls and then routines see the results of onFrame, and rendering sees the results
    // of all three.
    delayedCalls_.run(time_);
    routines_.run(time_);
    if (render_) render_();
    endOfFrame();
}

// Must not be called during a pass, as it clears the list being walked; changes in a pass
// therefore only set the flag.
void Engine::refreshUpdaters() {
    if (!updatersDirty_) return;
    updatersDirty_ = false;
    stepUpdaters_.clear();
    frameUpdaters_.clear();
    for (Component* c : components_) {
        if (!c->live_ || !c->started_ || c->destroyRequested_) continue;
        if (!c->skipsPhysicsStep_) stepUpdaters_.push_back(c);
        if (!c->skipsFrame_) frameUpdaters_.push_back(c);
    }
}

// Index loop: a call may add components (they wait for their first frame) or bring a started
// one back to life (joinRunningPass puts it in its place).
void Engine::runUpdaters(std::vector<Component*>& list, bool physicsStep) {
    // Putting the outer pass back leaves the list null between passes, which tells joinRunningPass
    // there is nothing to join.
    const UpdaterPass outer = runningPass_;
    runningPass_ = {&list, 0, physicsStep};
    // The size is read again each time, because joinRunningPass may insert into this list.
    for (; runningPass_.index < list.size(); ++runningPass_.index) {
        Component* c = list[runningPass_.index];
        if (!c->live_ || !c->started_ || c->destroyRequested_) continue;
        if (physicsStep) {
            if (c->skipsPhysicsStep_) continue;
            c->onPhysicsStep();
            // The base version has just marked itself, so the next rebuild leaves this component
            // out.
            if (c->skipsPhysicsStep_) updatersDirty_ = true;
        } else {
            if (c->skipsFrame_) continue;
            c->onFrame();
            if (c->skipsFrame_) updatersDirty_ = true;
        }
    }
    runningPass_ = outer;
}

void Engine::joinRunningPass(Component& c) {
    updatersDirty_ = true;
    if (runningPass_.list == nullptr) return;
    if (runningPass_.physicsStep ? c.skipsPhysicsStep_ : c.skipsFrame_) return;
    std::vector<Component*>& list = *runningPass_.list;
    const auto at = std::lower_bound(list.begin(), list.end(), c.creationSequence_,
                                     [](const Component* a, std::uint64_t s) { return a->creationSequence_ < s; });
    // Already listed: the loop will still reach it or has passed its place.
    if (at != list.end() && *at == &c) return;
    const auto offset = static_cast<std::size_t>(at - list.begin());
    list.insert(at, &c);
    // Inserting at or before the current entry pushes that entry one place on. With index 3 and an
    // insertion at 1, the index becomes 4, so nothing is called twice and the newcomer waits for
    // the next pass; inserted at 5, it is still called in this one.
    if (offset <= runningPass_.index) ++runningPass_.index;
}

void Engine::endOfFrame() {
    processDestroys();
    if (loadRequests_.empty()) return;
    // One scene change per frame; a further request waits for the next frame's end.
    auto load = loadRequests_.front();
    // Taken off the queue before building, so requests made by the new scene line up behind the
    // remaining ones.
    loadRequests_.erase(loadRequests_.begin());
    replaceScene(load);
}

}  // namespace tq
