#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/document/plan/ColorReadBack.hpp"
#include "TarvoCore/graphics/document/plan/ImageReadBack.hpp"
#include "TarvoCore/image/ParallelTransform.hpp"

#include <exception>
#include <memory>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;

template <typename Backend>
void imageCompletion(Renderer::Context<Backend> const& context, std::vector<typename Backend::Texture>&& textures,
                     ImageReadBackRequest const& request, ImageReadBackCompletion completion,
                     Renderer::Dispatcher<Backend>& dispatcher) {
    Foundation::Colorimetry::Profile const working = context.pixelFormats.profile;
    struct Closure {
        std::vector<typename Backend::Texture> textures;
        std::array<std::int32_t, 3> blankSize;
        Foundation::Colorimetry::Profile output;
        Foundation::Functional::CallSequence postprocess;
        ImageReadBackCompletion completion;
    };
    auto closure = std::make_shared<Closure>(
        Closure{std::move(textures), request.blankSize, validateOutputProfile(working, request.profile),
                makeImagePostprocessingTransform(working, request.profile, request.type, request.dither),
                std::move(completion)});
    if (!dispatcher.commandBuffer) {
        return;
    }
    dispatcher.commandBuffer.addCompletedHandler([closure] {
        // The handler only posts the conversion; nobody waits for it.
        static_cast<void>(Foundation::Concurrency::Async([closure] {
            std::vector<Container::StorageVariant> images(closure->textures.size());
            Foundation::Concurrency::ParallelTransform(
                closure->textures.begin(), closure->textures.end(), images.begin(),
                [&closure](typename Backend::Texture const& texture) -> Container::StorageVariant {
                    try {
                        auto const& size = closure->blankSize;
                        Container::StorageVariant image =
                            texture ? texture.makeImageStorage()
                                    : Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                             Channel::Encoding::Normalised,
                                                             {size[0], size[1], size[2]});
                        return closure->postprocess(std::move(image));
                    } catch (std::exception const& error) {
                        Foundation::Debug::Error(TARVO_DEBUG_ERROR,
                                                 "Failed to apply post-processing on the image storage:\n",
                                                 error.what(), "\n");
                        return Container::StorageVariant{};
                    }
                });
            if (closure->completion) {
                closure->completion(closure->output, std::move(images));
            }
        }));
    });
}

template void imageCompletion<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend> const&, std::vector<Foundation::GPU::DefaultBackend::Texture>&&,
    ImageReadBackRequest const&, ImageReadBackCompletion, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document::Detail
