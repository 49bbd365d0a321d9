// The attachment of an image include: the GPU texture of the included image,
// held through the document controller's pooled texture record.
//
//   AttachmentImageInclude<Backend> image(uri, pool.imageTexture(key, decode, *context), /*pending*/ false);
//   image.colorTexture();   // the texture, or empty
//   image.error();          // not pending and no texture
//
// Fails only for exhausted memory (construction); the rest never throws.
#pragma once

#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <memory>

namespace TarvoCore::Graphics::Document::Attachments {

template <typename Backend>
class AttachmentImageInclude final : public Attachment<Backend> {
public:
    using Node = Nodes::Node<Backend>;
    using Texture = typename Backend::Texture;

    // The include's path, the pooled record of its texture (may be null) and
    // whether the image is still being loaded.
    AttachmentImageInclude(Foundation::Locator::URI uri, std::shared_ptr<const Texture> image, bool pending);
    ~AttachmentImageInclude() override;

    // The node is an image include of the same path and the image has settled.
    [[nodiscard]] bool reusableFor(Node const& node) const override;
    [[nodiscard]] Texture colorTexture() const override;
    [[nodiscard]] bool error() const override;
    [[nodiscard]] bool pending() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

extern template class AttachmentImageInclude<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Attachments
