/*
 * Builds and hashes the keys under which rendered instances are found, and computes the byte size
 * of their surfaces with saturating arithmetic.
 */
#include "TarvoCore/graphics/document/include/InstanceKey.hpp"

#include "TarvoCore/graphics/document/include/KeyHash.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Graphics::Document {

std::size_t InstanceKeyHash::operator()(const InstanceKey& key) const noexcept {
    std::uint64_t seed = Detail::sceneKeySeed(key.scene);
    for (const double value : key.values) {
        seed = Detail::combineHash(seed, Detail::hashWordOf(value));
    }
    return static_cast<std::size_t>(seed);
}

namespace Detail {

InstanceKey instanceKeyOf(const SceneKey& scene, const Foundation::Math::double4x4& placement, double scale) noexcept {
    // At scale 2 a tx of 10.25 gives 20.5 and one of 11.25 gives 22.5; both keep 0.5 and share a
    // key. Because floor rounds down, -0.25 gives 0.75, so negative positions follow the same
    // rule.
    const double tx = placement(3, 0) * scale;
    const double ty = placement(3, 1) * scale;
    return InstanceKey{scene,
                       {scale, placement(0, 0) * scale, placement(0, 1) * scale, placement(1, 0) * scale,
                        placement(1, 1) * scale, tx - std::floor(tx), ty - std::floor(ty)}};
}

std::uint64_t pixelBytes(const Foundation::GPU::Common::PixelFormat& format) noexcept {
    // Both tables are indexed by the enumerators' numeric values, so their order must follow the
    // enums. Type 2 with format 7 gives 2 * 4 = 8 bytes.
    static constexpr std::array<std::uint64_t, 13> elementBytes{0, 1, 2, 4, 8, 1, 2, 4, 8, 2, 4, 8, 16};
    static constexpr std::array<std::uint64_t, 11> channels{0, 1, 1, 2, 1, 2, 3, 4, 1, 2, 1};
    const auto type = static_cast<std::size_t>(format.type);
    const auto layout = static_cast<std::size_t>(format.format);
    if (type >= elementBytes.size() || layout >= channels.size()) {
        return 0;
    }
    return elementBytes[type] * channels[layout];
}

std::uint64_t surfaceBytes(const Foundation::GPU::Common::PixelFormat& format, std::int64_t width,
                           std::int64_t height) noexcept {
    const auto w = static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0));
    const auto h = static_cast<std::uint64_t>(std::max<std::int64_t>(height, 0));
    const std::uint64_t pixel = pixelBytes(format);
    if (w == 0 || h == 0 || pixel == 0) {
        return 0;
    }
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Dividing tests each product before it can wrap, and the zero check above keeps the divisors
    // valid. With w and h both 2^32, most / h is 2^32 - 1, so the result saturates.
    if (w > most / h || w * h > most / pixel) {
        return most;
    }
    return w * h * pixel;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
