#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace tq {

// Base of everything a handle may point at (scene objects and components). The token dies when
// the engine really destroys the target at the end of a frame, so every handle then reads empty.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    std::weak_ptr<const void> lifetimeToken() const { return token_; }
    bool alive() const { return token_ != nullptr; }

protected:
    void endLifetime() { token_.reset(); }

private:
    std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

// A weak reference to a scene object or component: reads as empty once its target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target) {
        if (target != nullptr) token_ = target->lifetimeToken();
    }
    Handle(T& target) : Handle(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const { return token_.expired() ? nullptr : target_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T& deref() const {
        T* target = get();
        if (target == nullptr) {
            // A script reached through an empty reference: stop here, plainly, instead of
            // running on with a dangling pointer.
            std::fputs("fatal: use of an empty object handle\n", stderr);
            std::abort();
        }
        return *target;
    }

    T* target_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace tq
