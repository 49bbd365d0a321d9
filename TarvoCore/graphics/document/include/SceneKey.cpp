/*
 * Folds the words of a scene key into one 64-bit hash, and turns an optional size override into
 * the key word that stands for it.
 */
#include "TarvoCore/graphics/document/include/SceneKey.hpp"

#include "TarvoCore/graphics/document/include/KeyHash.hpp"

#include <array>
#include <cstring>
#include <span>

namespace TarvoCore::Graphics::Document {

std::size_t SceneKeyHash::operator()(const SceneKey& key) const noexcept {
    return static_cast<std::size_t>(Detail::sceneKeySeed(key));
}

namespace Detail {

std::uint64_t sceneKeySeed(const SceneKey& key) noexcept {
    std::uint64_t seed = key.document.value;
    for (const Hash::Key word : {key.page, key.constants, key.chain, key.size}) {
        seed = combineHash(seed, word.value);
    }
    return seed;
}

Hash::Key sizeKey(const std::optional<Foundation::Math::double2>& size) noexcept {
    if (!size) {
        return Hash::Key{};
    }
    std::array<std::byte, 16> bytes{};
    const double values[2] = {(*size)[0], (*size)[1]};
    // The doubles are hashed by their bits, so 0.0 and -0.0 count as different sizes.
    std::memcpy(bytes.data(), values, sizeof values);
    const Hash::Key key = Hash::MakeKey(std::span<const std::byte>(bytes));
    // Key 0 already means no override, so a size whose hash is 0 takes 1 to stay distinct.
    return key == Hash::Key{} ? Hash::Key{1} : key;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
