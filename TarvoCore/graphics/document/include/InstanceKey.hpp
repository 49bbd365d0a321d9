#pragma once
// The rendered instances of included scenes: the key of one instance (its
// scene and the scaled linear part and fractional translation of the
// include's placement, so includes a whole pixel apart share a texture),
// the instance itself, the pool's frame statistics and the byte figures
// that the budget counts.
//
//   InstanceKey key = Detail::instanceKeyOf(scene.key, placement, 2.0);
//   instances.find(key);                       // with InstanceKeyHash
//   std::uint64_t bytes = Detail::surfaceBytes(format, width, height);
//
// Never fails.

#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/graphics/document/include/SceneKey.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace TarvoCore::Graphics::Document {

struct InstanceKey {
    SceneKey scene{};
    // s, then a·s, b·s, c·s, d·s, then the fractional parts of tx·s and ty·s.
    std::array<double, 7> values{};

    [[nodiscard]] friend constexpr bool operator==(const InstanceKey&, const InstanceKey&) noexcept = default;
};

struct InstanceKeyHash {
    [[nodiscard]] std::size_t operator()(const InstanceKey& key) const noexcept;
};

// One rendered scene at one scale and sub-pixel placement. A scene that
// drew nothing gives an instance without texture and of 0 bytes.
template <typename Backend>
struct Instance {
    typename Backend::Texture texture{};
    Foundation::Math::int2 origin{};
    Foundation::Math::int2 size{};
    std::uint64_t bytes = 0;
    std::uint64_t lastUsed = 0;
};

// What the pool holds after a frame.
struct InstanceStatistics {
    std::uint64_t instances = 0;
    std::uint64_t rendersThisFrame = 0;
    std::uint64_t scenes = 0;
    std::uint64_t documents = 0;
    std::uint64_t instanceBytes = 0;
    std::uint64_t imageTextures = 0;
    std::uint64_t imageTextureBytes = 0;

    // The seven figures in order, as the frame statistics keep them.
    [[nodiscard]] std::array<std::uint64_t, 7> words() const noexcept {
        return {instances, rendersThisFrame, scenes, documents, instanceBytes, imageTextures, imageTextureBytes};
    }
};

namespace Detail {

// The key of the scene placed by `placement` (page units to host units,
// translation in row 3) at scale s.
[[nodiscard]] InstanceKey instanceKeyOf(const SceneKey& scene, const Foundation::Math::double4x4& placement,
                                        double scale) noexcept;

// Bytes of one pixel: element bytes of the type (0 outside 0..12) times the
// channels of the format (0 outside 0..10).
[[nodiscard]] std::uint64_t pixelBytes(const Foundation::GPU::Common::PixelFormat& format) noexcept;

// pixelBytes × max(width, 0) × max(height, 0), saturating.
[[nodiscard]] std::uint64_t surfaceBytes(const Foundation::GPU::Common::PixelFormat& format, std::int64_t width,
                                         std::int64_t height) noexcept;

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
