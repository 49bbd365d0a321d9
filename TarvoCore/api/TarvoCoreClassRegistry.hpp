#pragma once
// The client classes that can be made by name, with their property tables.
//
//   std::shared_ptr<TarvoCoreObject> page = TarvoCoreClassRegistry::make("TarvoCoreDataPage");  // a new page
//   TarvoCoreClassRegistry::make("NoSuchClass");                  // empty
//   auto copy = TarvoCoreClassRegistry::copy(*page);              // a deep copy, or empty
//   for (const auto& entry : TarvoCoreClassRegistry::entries()) { entry.properties().properties(); }
//
// A made object is the class's plain `init`: a new element at the core's
// defaults that belongs to no document (for TarvoCoreInstance, the one class
// that is not a data class, a new core that cannot be copied). The registry
// is built once, on first use, and never changes: any thread may use it.
//
// Failure contract: unknown names give empty pointers; only std::bad_alloc
// and what a class's `init` throws leave these functions.

#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreProperty.hpp"

#include <concepts>
#include <memory>
#include <span>
#include <string_view>

class TarvoCoreClassRegistry {
public:
    struct Entry {
        std::string_view className;
        std::shared_ptr<TarvoCoreObject> (*make)() = nullptr;
        // Null for classes that cannot be copied.
        std::shared_ptr<TarvoCoreObject> (*copy)(const TarvoCoreObject&) = nullptr;
        const TarvoCorePropertyTable& (*properties)() = nullptr;

        // The entry of a class: made with `init`, copied with `copy` when
        // that gives an object (a class whose `copy` never returns has none).
        template <typename Client>
        [[nodiscard]] static constexpr Entry of() noexcept
        {
            Entry entry;
            entry.className = Client::kClassName;
            entry.make = []() -> std::shared_ptr<TarvoCoreObject> { return Client::init(); };
            if constexpr (requires(const Client& client) {
                              { client.copy() } -> std::convertible_to<std::shared_ptr<TarvoCoreObject>>;
                          }) {
                entry.copy = [](const TarvoCoreObject& object) -> std::shared_ptr<TarvoCoreObject> {
                    return static_cast<const Client&>(object).copy();
                };
            }
            entry.properties = &Client::properties;
            return entry;
        }
    };

    // Every registered class, in ascending order of names.
    [[nodiscard]] static std::span<const Entry> entries();
    [[nodiscard]] static const Entry* entry(std::string_view className) noexcept;

    // A new object of the class, or empty for a name not registered.
    [[nodiscard]] static std::shared_ptr<TarvoCoreObject> make(std::string_view className);
    // A copy of the object by its class, or empty when the class is not
    // registered or cannot be copied.
    [[nodiscard]] static std::shared_ptr<TarvoCoreObject> copy(const TarvoCoreObject& object);
};
