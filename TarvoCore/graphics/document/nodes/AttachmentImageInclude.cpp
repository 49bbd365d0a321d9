/*
 * Holds an included image's texture for a node and answers from state that the constructor sets
 * once. Nothing here changes that state later, so an attachment made pending stays pending, and
 * reusableFor turns it down.
 */
#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"

namespace TarvoCore::Graphics::Document::Attachments {

template <typename Backend>
struct AttachmentImageInclude<Backend>::Impl {
    Foundation::Locator::URI uri;
    Texture texture;
    // Shares ownership of the record for the attachment's lifetime.
    std::shared_ptr<const Texture> image;
    bool error = false;
    bool pending = false;
};

template <typename Backend>
AttachmentImageInclude<Backend>::AttachmentImageInclude(Foundation::Locator::URI uri,
                                                        std::shared_ptr<const Texture> image, bool pending)
    : impl(std::make_unique<Impl>()) {
    impl->uri = std::move(uri);
    if (image)
        impl->texture = *image;
    // Moved only after the copy above, because the move leaves the parameter null.
    impl->image = std::move(image);
    impl->pending = pending;
    // Needs the texture set first: a null record is an error when pending is false, but not while
    // it is true.
    impl->error = !pending && !impl->texture;
}

template <typename Backend>
AttachmentImageInclude<Backend>::~AttachmentImageInclude() = default;

template <typename Backend>
bool AttachmentImageInclude<Backend>::reusableFor(Node const& node) const {
    Data::PageImageInclude const* include = node.template contentAs<Data::PageImageInclude>();
    // A failed image still matches its path, since error is not tested.
    return include != nullptr && include->path == impl->uri && !impl->pending;
}

template <typename Backend>
typename AttachmentImageInclude<Backend>::Texture AttachmentImageInclude<Backend>::colorTexture() const {
    return impl->texture;
}

template <typename Backend>
bool AttachmentImageInclude<Backend>::error() const {
    return impl->error;
}

template <typename Backend>
bool AttachmentImageInclude<Backend>::pending() const {
    return impl->pending;
}

template class AttachmentImageInclude<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Attachments
