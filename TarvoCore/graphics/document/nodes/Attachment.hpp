// The attachment of a render node: state that a node's content alone cannot
// hold (a compiled material, an included document, an included image). A
// node owns at most one; the allocator that the node tree is given makes it.
//
//   Attachments::AttachmentAllocator<Backend> none = Attachments::defaultAttachmentAllocator<Backend>();
//   auto attachment = none(node, Attachments::AttachmentOptions{.shown = true});   // null
//   struct Mine : Attachments::Attachment<Backend> { bool pending() const override { return true; } };
//
// The base answers every question with the neutral value (nothing, false,
// null, empty) and does nothing; each kind overrides what it has.
//
// `materialReach` is what the node tree reads of the material resources that
// `material` hands out (their margin, change spread and whether drawing
// them depends on pixels outside the node's coverage): the material
// attachment answers it from those resources, so the tree needs nothing
// else of the material types. An attachment without resources answers
// nothing.
//
// Failure contract: the base never throws; calling an empty allocator
// throws std::bad_function_call.
#pragma once

#include "TarvoCore/graphics/document/nodes/NodeNumbers.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace TarvoCore::Graphics::Renderer {
template <typename Backend>
class Dispatcher;
template <typename Backend>
struct MaterialResources;
struct MaterialHitShape;
} // namespace TarvoCore::Graphics::Renderer

namespace TarvoCore::Graphics::Document::Nodes {
template <typename Backend>
class Node;
} // namespace TarvoCore::Graphics::Document::Nodes

namespace TarvoCore::Graphics::Document::Attachments {

namespace Math = TarvoCore::Foundation::Math;
using Nodes::RasterRect;

template <typename Backend>
class AttachmentTarvoInclude;

// What a node hands to the allocator with itself.
struct AttachmentOptions {
    // The node belongs to a page the canvas shows and is prepared for drawing.
    bool shown = false;
};

// The values of a material's resources that the node tree reads.
struct MaterialReach {
    // Whole pixels by which the material's drawing reaches beyond the node's box.
    Math::int2 margin{};
    // Pixels by which a change inside the node spreads.
    Math::int2 changeSpread{};
    // Drawing depends on or changes pixels outside the node's own coverage.
    bool unbounded = false;

    [[nodiscard]] friend bool operator==(MaterialReach const&, MaterialReach const&) = default;
};

template <typename Backend>
class Attachment {
public:
    using Node = Nodes::Node<Backend>;
    using Texture = typename Backend::Texture;
    using Resources = std::shared_ptr<Renderer::MaterialResources<Backend>>;

    Attachment() noexcept = default;
    virtual ~Attachment() = default;
    Attachment(Attachment const&) = delete;
    Attachment& operator=(Attachment const&) = delete;

    virtual void reshapeDrawable(Node& node) { static_cast<void>(node); }
    virtual void cleanupDrawable(Node& node) { static_cast<void>(node); }
    [[nodiscard]] virtual bool reusableFor(Node const& node) const {
        static_cast<void>(node);
        return false;
    }
    virtual void draw(Node& node, bool force, Renderer::Dispatcher<Backend>& dispatcher) {
        static_cast<void>(node);
        static_cast<void>(force);
        static_cast<void>(dispatcher);
    }
    [[nodiscard]] virtual Texture colorTexture() const { return Texture(); }
    [[nodiscard]] virtual Resources material() { return nullptr; }
    // The resources for drawing the node at a raster scale; the base gives
    // those of material().
    [[nodiscard]] virtual Resources material(Node const& node, double scale) {
        static_cast<void>(node);
        static_cast<void>(scale);
        return material();
    }
    [[nodiscard]] virtual Renderer::MaterialHitShape const* hitShape() const { return nullptr; }
    [[nodiscard]] virtual bool needsRedraw() const { return false; }
    virtual void clearRedraw() {}
    [[nodiscard]] virtual bool error() const { return false; }
    [[nodiscard]] virtual bool pending() const { return false; }
    [[nodiscard]] virtual Node* inPlaceRoot() const { return nullptr; }
    [[nodiscard]] virtual std::optional<RasterRect> contentBounds() const { return std::nullopt; }
    [[nodiscard]] virtual std::optional<RasterRect> contentBoundsAt(double scale) const {
        static_cast<void>(scale);
        return std::nullopt;
    }
    [[nodiscard]] virtual AttachmentTarvoInclude<Backend>* instanceInclude() { return nullptr; }

    // The reach of material() and of material(node, scale); nothing when
    // there are no resources.
    [[nodiscard]] virtual std::optional<MaterialReach> materialReach() { return std::nullopt; }
    [[nodiscard]] virtual std::optional<MaterialReach> materialReach(Node const& node, double scale) {
        static_cast<void>(node);
        static_cast<void>(scale);
        return materialReach();
    }
};

// Makes the attachment of a node, or nothing. The node is the one being
// built or reshaped (its children already made); attachments that draw from
// it may keep it and read it again when they are handed it later.
template <typename Backend>
using AttachmentAllocator =
    std::function<std::unique_ptr<Attachment<Backend>>(Nodes::Node<Backend>&, AttachmentOptions const&)>;

// The allocator that gives no node an attachment.
template <typename Backend>
[[nodiscard]] AttachmentAllocator<Backend> defaultAttachmentAllocator() {
    return [](Nodes::Node<Backend>&, AttachmentOptions const&) -> std::unique_ptr<Attachment<Backend>> {
        return nullptr;
    };
}

} // namespace TarvoCore::Graphics::Document::Attachments
