#pragma once
// Base of everything a handle can point at (scene objects and components),
// and the handle itself.
//
// Objects are owned by the World through shared pointers. A Ref<T> keeps a
// weak pointer and reads as empty as soon as its target is destroyed, even
// before the memory goes: game code never holds a pointer that can dangle.
// Refs are main-thread values; get() is one atomic load and a flag test.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace eng {

class World;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // True once the world has destroyed this object (its destroy hooks ran).
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class World;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // The target must already be owned by the world (not inside its constructor).
    Ref(T* target) {
        if (target) {
            weak_ = static_cast<const Object*>(target)->weak_from_this();
            raw_ = target;
        }
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The target, or nullptr once it is destroyed or when nothing was set.
    T* get() const {
        if (!raw_ || weak_.expired()) return nullptr;
        return static_cast<const Object*>(raw_)->IsDestroyed() ? nullptr : raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // The address last set, alive or not; only for identity comparisons.
    const T* Address() const { return raw_; }
    void Reset() {
        weak_.reset();
        raw_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<const Object> weak_;
    T* raw_ = nullptr;
};

}  // namespace eng
