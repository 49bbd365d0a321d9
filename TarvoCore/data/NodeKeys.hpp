#pragma once
// Walks the identity keys of a model subtree through the member lists
// (Describe.hpp): the node's own key first, then its members in order, lists
// item by item, variants through their active alternative, optional members
// when present. Key references (materialKey, imageKey, input, ...) are
// members of type Hash::Key and are not identity keys: walkers leave them.
//
//   std::vector<Hash::Key> keys = Data::keysOf(document);   // every node's key, in order
//   Data::forEachKey(layer, [](Hash::Key k) { ... });
//   Data::PageLayer fresh = Data::withFreshKeys(layer);     // deep copy, every key new
//   Data::refreshKeys(page);                                // in place, parent before children
//
// Null list items are skipped. Types without a member list that hold a `key`
// (GeometryPath) count as leaves with one key.
//
// Failure contract: the walks recurse, a few stack frames for each level of
// nesting (list, item, variant, node), and set no depth limit of their own.
// A model read from a file is at most kMaxPageLayerDepth (256) page layers
// deep (file/PageFormat.hpp), which the walks go through well within a
// thread's default stack; a model built deeper in code can exhaust the
// stack. `forEachKey` throws only what `f` throws, and `keysOf` only
// std::bad_alloc; `refreshKeys` does not throw (making a key cannot fail),
// and `withFreshKeys` throws only what copying the subtree throws
// (std::bad_alloc), leaving `node` untouched.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Data {

namespace Detail {

template <typename T>
struct IsArray : std::false_type {};
template <typename T>
struct IsArray<Array<T>> : std::true_type {};

template <typename T>
struct IsClonePtr : std::false_type {};
template <typename T>
struct IsClonePtr<Memory::ClonePtr<T>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsVariant : std::false_type {};
template <typename... A>
struct IsVariant<std::variant<A...>> : std::true_type {};

// `Node` is the node type, const-qualified for read-only walks; f gets a
// Hash::Key& (const for read-only walks).
template <typename Node, typename F>
void walkKeys(Node& node, F& f) {
    using Plain = std::remove_cv_t<Node>;
    constexpr bool readOnly = std::is_const_v<Node>;
    if constexpr (IsArray<Plain>::value) {
        f(node.key);
        for (auto& item : node.items) {
            walkKeys(item, f);
        }
    } else if constexpr (IsClonePtr<Plain>::value) {
        if (node) {
            using Element = typename Plain::element_type;
            using Target = std::conditional_t<readOnly, const Element, Element>;
            walkKeys(static_cast<Target&>(*node), f);
        }
    } else if constexpr (IsOptional<Plain>::value) {
        if (node) {
            walkKeys(*node, f);
        }
    } else if constexpr (IsVariant<Plain>::value) {
        std::visit([&](auto& alternative) { walkKeys(alternative, f); }, node);
    } else if constexpr (Describe::Described<Plain>) {
        if constexpr (KeyedNode<Plain>) {
            f(node.key);
        }
        Describe::forEachMember(node, [&](auto, auto& member) { walkKeys(member, f); });
    } else if constexpr (KeyedNode<Plain>) {
        f(node.key);
    }
}

} // namespace Detail

// Calls f(Hash::Key) for every identity key of the subtree, in walk order.
template <typename T, typename F>
void forEachKey(const T& node, F&& f) {
    auto call = [&](const Hash::Key& key) { f(key); };
    Detail::walkKeys(node, call);
}

// Every identity key of the subtree, in walk order.
template <typename T>
[[nodiscard]] std::vector<Hash::Key> keysOf(const T& node) {
    std::vector<Hash::Key> keys{};
    forEachKey(node, [&](Hash::Key key) { keys.push_back(key); });
    return keys;
}

// Gives every identity key of the subtree a fresh value, parent before
// children, in member order. Key references are left as they are.
template <typename T>
void refreshKeys(T& node) {
    auto renew = [](Hash::Key& key) { key = Hash::MakeKey(); };
    Detail::walkKeys(node, renew);
}

// A deep copy made with fresh keys.
template <typename T>
[[nodiscard]] T withFreshKeys(const T& node) {
    T copy = node;
    refreshKeys(copy);
    return copy;
}

} // namespace TarvoCore::Data
