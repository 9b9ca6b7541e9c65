#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/PhysicsStepper.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tq {

struct EngineConfig {
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;    // where the run keeps its files (progress, consent, ...)
    std::filesystem::path configDir;  // the user's settings (controls)
    bool captureLog = false;
};

// Progress of an asynchronous scene load; a load completes at the end of the frame it was
// requested in, and a routine can wait for it with waitUntil.
struct SceneLoad {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
};

// One run of the game: the objects of the loaded scene, time, input, log, random numbers, the
// services the run provides, and the frame that calls everything in its fixed order.
class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    const EngineConfig& config() const { return config_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    App& app() { return app_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    RoutineScheduler& routines() { return routines_; }

    void setTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
    void setFixedDeltaSeconds(float seconds);

    // Services of the run, one per type: owned by the engine (destroyed after the scene, in the
    // reverse order of provision) or provided from outside.
    template <class T>
    T& provide(std::unique_ptr<T> service) {
        T& ref = *service;
        services_.emplace_back(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(service)));
        return ref;
    }
    template <class T>
    T& provide(T& external) {
        services_.emplace_back(std::type_index(typeid(T)), std::shared_ptr<void>(&external, [](void*) {}));
        return external;
    }
    template <class T>
    T* find() const {
        for (auto it = services_.rbegin(); it != services_.rend(); ++it) {
            if (it->first == std::type_index(typeid(T))) return static_cast<T*>(it->second.get());
        }
        return nullptr;
    }
    // A service the run cannot go on without; its absence is a wiring bug and stops the game.
    template <class T>
    T& require() const {
        T* service = find<T>();
        if (service == nullptr) missingService(typeid(T).name());
        return *service;
    }

    // Objects. Creation inside a batch defers the lifecycle calls to the end of the batch, so a
    // builder can set every field first; outside a batch they happen at once.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    void destroy(SceneObject& object);
    void destroy(Component& component);
    class Batch {
    public:
        explicit Batch(Engine& engine) : engine_(&engine) { ++engine.batchDepth_; }
        Batch(Batch&& other) noexcept : engine_(std::exchange(other.engine_, nullptr)) {}
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        Batch& operator=(Batch&&) = delete;
        ~Batch() {
            if (engine_ != nullptr) engine_->endBatch();
        }

    private:
        Engine* engine_;
    };
    Batch batch() { return Batch(*this); }

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // The first component of type T on an object active in the hierarchy, in creation order.
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : components_) {
            if (c->destroyRequested_ || !c->object().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> found;
        for (Component* c : components_) {
            if (c->destroyRequested_ || !c->object().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
        }
        return found;
    }
    // The live components of a registered kind (see RegisteredComponent), in creation order.
    template <class T>
    LiveComponents<T> liveComponents() const {
        return LiveComponents<T>(registry(std::type_index(typeid(T))).live());
    }
    const ComponentRegistry& registry(std::type_index kind) const;
    ComponentRegistry& registry(std::type_index kind);

    // Active objects only, as the scripts look them up.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;

    // Scenes, built in code by name.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Replaces the scene at the end of this frame; only persistent objects survive.
    std::shared_ptr<SceneLoad> loadScene(std::string_view name);
    // Builds the first scene of the run at once (before the first frame).
    bool startScene(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }

    // One frame of `frameSeconds` of real time, in the engine's fixed order.
    void frame(float frameSeconds);
    void setPhysicsStepper(PhysicsStepper* stepper) { physics_ = stepper; }
    void setRenderer(std::function<void()> render) { render_ = std::move(render); }
    // Told of every frame as it begins, before its input step, with the duration it was given
    // (a recording of the run keeps these).
    void setFrameObserver(std::function<void(float frameSeconds)> observer) { frameObserver_ = std::move(observer); }
    void raiseTriggerEnter(SceneObject& self, SceneObject& other);
    void raiseTriggerExit(SceneObject& self, SceneObject& other);

private:
    friend class SceneObject;
    friend class Component;

    [[noreturn]] static void missingService(const char* typeName);
    void registerComponent(Component& component);
    void endBatch();
    void refreshActivation(SceneObject& object);
    void activate(Component& component);
    void deactivate(Component& component);
    void requestDestroy(SceneObject& object);
    void processDestroys();
    void replaceScene(const std::shared_ptr<SceneLoad>& load);
    void buildScene(const std::string& name);
    void endOfFrame();

    EngineConfig config_;
    Time time_;
    Log log_;
    Random random_;
    Input input_;
    App app_;
    MainThreadQueue mainThread_;
    DelayedCalls delayedCalls_;
    RoutineScheduler routines_;

    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    // Before the objects: components leave their registries as the objects go.
    // Hashed: scripts ask for a kind's live components every frame.
    std::unordered_map<std::type_index, ComponentRegistry> registries_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::uint64_t nextCreationSequence_ = 0;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> batched_;
    // The started, live components whose onPhysicsStep or onFrame does something (creation
    // order), rebuilt when components come, go, start or change liveness: most of a world's
    // components have neither, or sit on objects switched off far from the player.
    void refreshUpdaters();
    void runUpdaters(std::vector<Component*>& list, bool physicsStep);
    // A started component went live during a pass over the updaters: it gets its call in this
    // pass when it comes after the one being called, as if the list had held it all along.
    void joinRunningPass(Component& component);
    std::vector<Component*> stepUpdaters_;
    std::vector<Component*> frameUpdaters_;
    struct UpdaterPass {
        std::vector<Component*>* list = nullptr;
        std::size_t index = 0;
        bool physicsStep = false;
    };
    UpdaterPass runningPass_;
    bool updatersDirty_ = false;
    bool startsPending_ = false;  // a component was created or went live since the last starts
    int batchDepth_ = 0;
    bool destroysPending_ = false;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string sceneName_;
    std::vector<std::shared_ptr<SceneLoad>> loadRequests_;

    PhysicsStepper* physics_ = nullptr;
    std::function<void()> render_;
    std::function<void(float)> frameObserver_;
    double physicsAccumulator_ = 0.0;

    // Scripts look objects up by tag every frame; a world has thousands of objects, few tagged.
    // The answers hold until an object is created, changes its tag or activity, or goes.
    struct TagLookup {
        std::uint64_t generation = 0;
        std::vector<SceneObject*> objects;
    };
    const std::vector<SceneObject*>& taggedObjects(std::string_view tag) const;
    void objectsChanged() { ++objectsGeneration_; }
    std::uint64_t objectsGeneration_ = 1;
    mutable std::map<std::string, TagLookup, std::less<>> tagLookups_;
};

}  // namespace tq
