#pragma once
// The key of one way an included document is shown: the document's content
// key, the shown page, the overridden constants, the include chain (only
// for scenes whose content depends on the way they were reached) and the
// size override.
//
//   SceneKey key{document.key, page, constantsKey(constants), Hash::Key{}, Detail::sizeKey(size)};
//   scenes.find(key);                          // with SceneKeyHash
//
// Never fails.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <optional>

namespace TarvoCore::Graphics::Document {

namespace Hash = TarvoCore::Foundation::Hash;

struct SceneKey {
    Hash::Key document{};
    Hash::Key page{};
    Hash::Key constants{};
    // 0, or the key of the include chain.
    Hash::Key chain{};
    // 0 without a size override.
    Hash::Key size{};

    [[nodiscard]] friend constexpr bool operator==(const SceneKey&, const SceneKey&) noexcept = default;
};

// The five words combined with the 64-bit hash combination, the document
// word as seed.
struct SceneKeyHash {
    [[nodiscard]] std::size_t operator()(const SceneKey& key) const noexcept;
};

namespace Detail {

// The seed of the instance keys' hash: SceneKeyHash's value of the key.
[[nodiscard]] std::uint64_t sceneKeySeed(const SceneKey& key) noexcept;

// 0 without a size; else the key of the 16 bytes of the two doubles, 1 in
// place of 0.
[[nodiscard]] Hash::Key sizeKey(const std::optional<Foundation::Math::double2>& size) noexcept;

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
