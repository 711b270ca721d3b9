#pragma once
#include "engine/Object.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

class DeadReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A weak handle to a scene object, a component or an interface a component implements.
// alive() is false once the target has been destroyed (at the end of the frame that destroyed it).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            if constexpr (std::is_base_of_v<Object, T>)
                token_ = static_cast<const Object*>(target)->lifeToken();
            else if (auto* object = dynamic_cast<const Object*>(target))
                token_ = object->lifeToken();
            else
                throw std::logic_error("Ref target is not an engine object");
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : ptr_(other.raw()), token_(other.token()) {}

    bool alive() const { return ptr_ && !token_.expired(); }
    explicit operator bool() const { return alive(); }
    // The target, or nullptr when it is gone.
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    // Identity comparison, valid even after the target is gone: the life token tells a dead
    // target from a new object that the allocator put at the same address.
    bool operator==(const Ref& other) const {
        return ptr_ == other.ptr_ && !token_.owner_before(other.token_) && !other.token_.owner_before(token_);
    }
    // A live pointer is never the dead target (nullptr compares with an empty Ref as before).
    bool operator==(const T* other) const { return ptr_ == other && (!other || alive()); }

    T* raw() const { return ptr_; }
    const std::weak_ptr<void>& token() const { return token_; }

private:
    T& deref() const {
        if (!alive())
            throw DeadReference("reference to an object that no longer exists");
        return *ptr_;
    }
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

template <class To, class From> Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

} // namespace engine
