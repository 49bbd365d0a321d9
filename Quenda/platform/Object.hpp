#pragma once

// The root of the platform's objects: shared by reference, compared by
// identity unless a class says otherwise, and able to carry associated
// values under fixed keys (the address of a static of the code that owns
// the value).
//
//   static const char kPublisherKey = 0;
//   object->setAssociatedValue(&kPublisherKey, std::make_shared<Publisher>());
//   auto* held = object->associatedValue<std::shared_ptr<Publisher>>(&kPublisherKey);

#include <any>
#include <map>
#include <memory>

namespace Quenda::Platform {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

protected:
    // For classes that offer member-wise copies (cells): the copy is a new
    // object of its own, without the associated values.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}

public:
    // Object equality; identity unless overridden.
    [[nodiscard]] virtual bool isEqual(const Object* other) const noexcept { return other == this; }

    // Keeps the value under the key (retained, replacing what was there); an
    // empty value removes the key.
    void setAssociatedValue(const void* key, std::any value);
    // The value under the key when it has that type; none otherwise.
    template <typename T>
    [[nodiscard]] T* associatedValue(const void* key) {
        const auto found = associated_.find(key);
        return found == associated_.end() ? nullptr : std::any_cast<T>(&found->second);
    }

private:
    std::map<const void*, std::any> associated_;
};

using ObjectRef = std::shared_ptr<Object>;

} // namespace Quenda::Platform
