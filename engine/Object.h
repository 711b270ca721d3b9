#pragma once
#include <memory>

namespace engine {

// Base of everything a Ref can point at. The token dies with the object, which is how a
// Ref learns that its target no longer exists.
class Object {
public:
    Object() : token_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> lifeToken() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

} // namespace engine
