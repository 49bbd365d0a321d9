/*
 * Walks a model object depth first, led by the type table rather than by code for each class, and
 * appends a record for each key reference it meets. Each recursive call gets its own copy of the
 * owner id, so an id set in one branch does not reach its siblings. The caller's list is only
 * added to, so several objects can be collected into one.
 */
#include "TarvoCLI/mcp/ReferenceScanner.hpp"

#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <utility>

namespace TarvoCLI::MCP {

namespace {

// A name the class does not offer reads as nothing.
[[nodiscard]] TarvoCoreValue read(TarvoCoreObject& object, std::string_view name) {
    try {
        return object.valueForKey(name);
    } catch (const TarvoCoreUnknownKey&) {
        return {};
    }
}

} // namespace

void ReferenceScanner::collect(TarvoCoreObject& object, std::optional<std::string> ownerID,
                               std::vector<Reference>& references) const {
    const JSON::TypeEntry* entry = table.entryForObject(&object);
    if (entry == nullptr) {
        return;
    }
    // A keyed object replaces the owner it was given. If its key is missing, the owner becomes
    // none, so that its references are not put down to an object further up.
    if (entry->isKeyed()) {
        const TarvoCoreValue key = read(object, "key");
        const auto* held = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&key);
        ownerID = held != nullptr && *held != nullptr ? std::optional<std::string>((*held)->string()) : std::nullopt;
    }
    // A variant only wraps another object: the walk goes on in that object with the same owner.
    if (entry->role == JSON::TypeEntry::Role::variant) {
        const TarvoCoreValue member = read(object, "object");
        if (const auto* held = std::get_if<std::shared_ptr<TarvoCoreObject>>(&member); held != nullptr && *held) {
            collect(**held, ownerID, references);
        }
        return;
    }
    for (const JSON::PropertyEntry& property : entry->properties) {
        using Kind = JSON::PropertyKind;
        if (property.kind != Kind::keyReference && property.kind != Kind::object && property.kind != Kind::variant &&
            property.kind != Kind::objectArray && property.kind != Kind::variantArray) {
            continue;
        }
        const TarvoCoreValue value = read(object, property.objc);
        if (property.kind == Kind::keyReference) {
            if (const auto* key = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&value); key != nullptr && *key) {
                // Repeats are kept: two properties with the same target give two records.
                references.push_back(Reference{ownerID, property.name, (*key)->string()});
            }
        } else if (const auto* child = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value)) {
            if (*child) {
                collect(**child, ownerID, references);
            }
        } else if (const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value)) {
            for (const std::shared_ptr<TarvoCoreObject>& item : *list) {
                if (item) {
                    collect(*item, ownerID, references);
                }
            }
        }
    }
}

} // namespace TarvoCLI::MCP
