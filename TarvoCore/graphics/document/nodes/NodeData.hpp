// The data half of a render node: state bits, compositing values, matrices,
// raster box, textures and attachment.
//
//   Nodes::NodeData<Backend> data;                  // identity matrices, no textures
//   data.has(Nodes::NodeFlag::changed);             // state bits
//   data.compositing.alpha                          // Enum::AlphaCompositing::AboveOver
//   Nodes::RasterRect r = data.modelRasterAt(2.0);  // the unit square at raster scale 2
//   auto [scale, matrix] = data.modelTextTransform(true);
//
// Matrices are row-vector 4×4 doubles (p' = p·M, translation in row 3); the
// raster matrix is a box: its diagonal the integer extents, its translation
// the integer origin. The default state allocates nothing.
//
// Failure contract: nothing here throws; integer results saturate and map
// NaN to 0.
#pragma once

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/NodeNumbers.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace TarvoCore::Graphics::Document::Nodes {

// The state bits of a node.
enum class NodeFlag : std::uint8_t {
    // Must be drawn again; raised by every initialise step, lowered by drawing.
    changed = 1u << 0,
    // The two textures could not be made at the current size.
    textureFailed = 1u << 1,
    // An image or document include whose path holds no value.
    emptyInclude = 1u << 2,
    // A blur filter, lighting model or light: no textures, not drawn alone.
    effect = 1u << 3,
    guide = 1u << 4,
    // Built or last rebound for a page the canvas shows.
    shown = 1u << 5,
    // Being moved interactively (set by the document controller).
    moving = 1u << 6,
};

// textureFailed, emptyInclude, effect and guide: nodes that walks pass over.
inline constexpr std::uint8_t skippedFlags = 0x1E;

// The value of a transform converted for text layout: the scale taken out of
// the model matrix and the matrix left.
struct TextTransform {
    Math::double3 scale{};
    Math::double4x4 matrix = Math::double4x4::identity();
};

template <typename Backend>
struct NodeData {
    struct Compositing {
        // The kind of texture a node's texture is.
        enum class Target : std::uint32_t {
            None = 0,
            Texture2D = 1,
            BufferTexture = 2,
            MipmappedTexture2D = 3,
            CubeTexture = 4,
        };

        Target scalarTarget = Target::None;
        Target colorTarget = Target::None;
        // What the content produces and what the node hands to its parent:
        // 0 nothing, 1 coverage, 2 colour.
        std::uint32_t contentForm = 0;
        std::uint32_t outputForm = 0;
        Enum::AlphaCompositing alpha = Enum::AlphaCompositing::AboveOver;
        Enum::ColorCompositing color = Enum::ColorCompositing::Default;
        bool legacy = false;
        bool visible = true;
        float opacity = 1.0f;
        float sharpness = 0.0f;

        [[nodiscard]] friend bool operator==(Compositing const&, Compositing const&) = default;
    };

    std::uint8_t flags = 0;
    Compositing compositing{};
    Math::double4x4 modelMatrix = Math::double4x4::identity();
    Math::double4x4 rasterMatrix = Math::double4x4::identity();
    std::array<std::int32_t, 3> textureSize{};
    typename Backend::Texture scalarTexture{};
    typename Backend::Texture colorTexture{};
    std::unique_ptr<Attachments::Attachment<Backend>> attachment{};

    [[nodiscard]] bool has(NodeFlag flag) const noexcept { return (flags & static_cast<std::uint8_t>(flag)) != 0; }
    void set(NodeFlag flag, bool on = true) noexcept {
        flags = on ? static_cast<std::uint8_t>(flags | static_cast<std::uint8_t>(flag))
                   : static_cast<std::uint8_t>(flags & ~static_cast<std::uint8_t>(flag));
    }

    // The x and y box of the unit square under modelMatrix × diag(s, s, 1, 1):
    // floor of the lower corner, ceiling of the upper one, extents at least 1.
    [[nodiscard]] RasterRect modelRasterAt(double scale) const noexcept;

    // modelMatrix × diag(s, s, 1, 1) × translation(−origin): the node's unit
    // space in pixels of a raster whose pixel (0, 0) lies at `origin`.
    [[nodiscard]] Math::double4x4 localMatrixAt(double scale, Math::int2 origin) const noexcept;

    // The absolute axis scales s of the model matrix and the model matrix with
    // them taken out (axes whose scale is negligible keep theirs); when
    // flipped, y is first mirrored within the laid-out box (y ↦ s₁ − y).
    [[nodiscard]] TextTransform modelTextTransform(bool flipped) const noexcept;
};

// Whether an opacity counts as zero: |o| < |o|·2⁻²¹ + 2⁻²³.
[[nodiscard]] bool negligibleOpacity(float opacity) noexcept;

extern template struct NodeData<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Nodes
