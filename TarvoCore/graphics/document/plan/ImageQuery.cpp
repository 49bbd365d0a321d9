#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/document/plan/ColorReadBack.hpp"
#include "TarvoCore/graphics/document/plan/ImageReadBack.hpp"
#include "TarvoCore/graphics/document/plan/UnpremultiplyHandOff.hpp"
#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/image/ParallelTransform.hpp"
#include "TarvoCore/image/UnfilledStorage.hpp"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;

namespace {

// Calls write(y, rows) over [0, height) by bands of rows of about 1 MiB,
// on several threads when there are many: a page-sized read-back is the
// first touch of its image's memory, and one thread faulting it in holds up
// the build.
template <typename Write>
void byBands(std::size_t bytesPerRow, std::uint32_t height, Write const& write) {
    constexpr std::size_t bandBytes = std::size_t{1} << 20;
    std::size_t const rowsPerBand = std::max<std::size_t>(1, bandBytes / std::max<std::size_t>(bytesPerRow, 1));
    std::size_t const bands = (std::size_t{height} + rowsPerBand - 1) / rowsPerBand;
    auto band = [&](std::size_t index) {
        auto const y = static_cast<std::uint32_t>(index * rowsPerBand);
        write(y, static_cast<std::uint32_t>(std::min<std::size_t>(rowsPerBand, height - y)));
    };
    if (bands <= 1) {
        band(0);
        return;
    }
    Foundation::Concurrency::Detail::runParallel(bands, Foundation::Concurrency::Detail::hardwareThreadCount(), band);
}

// What an image is read from: the straight float texture, or the job that
// fills it, taken over from the GPU.
template <typename Backend>
struct ReadBackSource {
    typename Backend::Texture texture;
    std::shared_ptr<UnpremultiplyJob<Backend>> job;

    [[nodiscard]] explicit operator bool() const noexcept { return job || texture; }
    [[nodiscard]] Foundation::GPU::Common::PixelFormat format() const noexcept {
        return job ? Foundation::GPU::Common::PixelFormat{Channel::Type::Float, Channel::Format::RGBA,
                                                          Channel::Encoding::Normalised}
                   : Foundation::GPU::Software::toEnum(texture.pixelFormat());
    }
    [[nodiscard]] std::array<std::int32_t, 3> size() const noexcept {
        return job ? std::array<std::int32_t, 3>{job->targetSize()[0], job->targetSize()[1], 1} : texture.size();
    }
    // Writes the texture's first width x height texels of level 0, slice 0
    // to `first`, rows bytesPerRow apart, by bands.
    void writeRows(std::byte* first, std::size_t bytesPerRow, std::size_t bytesPerPlane, std::uint32_t width,
                   std::uint32_t height) const {
        byBands(bytesPerRow, height, [&](std::uint32_t y, std::uint32_t rows) {
            if (job) {
                job->writeRows(first, bytesPerRow, y, rows, width);
            } else {
                static_cast<void>(texture.getBytes(first + std::size_t{y} * bytesPerRow, bytesPerRow, bytesPerPlane,
                                                   {{0, y, 0}, {width, rows, 1}}, 0, 0));
            }
        });
    }
};

// The source's texels at the placement's offset in a transparent image of
// the placement's size (the texture's own format: float RGBA for a job).
template <typename Backend>
[[nodiscard]] Container::StorageVariant placedStorage(ReadBackSource<Backend> const& source,
                                                      ImagePlacement const& placement) {
    auto const format = source.format();
    auto const size = source.size();
    std::int64_t const width = std::min<std::int64_t>(size[0], std::int64_t{placement.imageSize[0]} - placement.offset[0]);
    std::int64_t const height = std::min<std::int64_t>(size[1], std::int64_t{placement.imageSize[1]} - placement.offset[1]);
    bool const written = placement.offset[0] >= 0 && placement.offset[1] >= 0 && width > 0 && height > 0;
    Container::Size const imageSize{placement.imageSize[0], placement.imageSize[1], 1};
    // A job that fills the whole image from its corner writes every pixel
    // in the writeRows below: the image needs no zero fill.
    bool const whole = written && source.job && placement.offset[0] == 0 && placement.offset[1] == 0 &&
                       width == placement.imageSize[0] && height == placement.imageSize[1] &&
                       source.job->fills(0, static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width));
    Container::StorageVariant image =
        whole ? Container::MakeStorage(format.type, format.format, format.encoding, imageSize, Container::unfilled)
              : Container::MakeStorage(format.type, format.format, format.encoding, imageSize);
    if (!written) {
        return image;
    }
    auto* const first = static_cast<std::byte*>(image.pointer()) +
                        static_cast<std::size_t>(placement.offset[1]) * image.bytesPerRow() +
                        static_cast<std::size_t>(placement.offset[0]) * image.bytesPerElement();
    source.writeRows(first, image.bytesPerRow(), image.bytesPerPlane(), static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height));
    return image;
}

// The source as an image of its own format and size, as makeImageStorage
// gives it; two-dimensional textures and jobs are written by bands.
template <typename Backend>
[[nodiscard]] Container::StorageVariant wholeStorage(ReadBackSource<Backend> const& source) {
    auto const size = source.size();
    if (source.job) {
        auto const format = source.format();
        Container::Size const imageSize{size[0], size[1], 1};
        // When the job fills its target, the writeRows below writes every
        // pixel: the image needs no zero fill.
        bool const whole = size[0] > 0 && size[1] > 0 &&
                           source.job->fills(0, static_cast<std::uint32_t>(size[1]), static_cast<std::uint32_t>(size[0]));
        Container::StorageVariant image =
            whole ? Container::MakeStorage(format.type, format.format, format.encoding, imageSize, Container::unfilled)
                  : Container::MakeStorage(format.type, format.format, format.encoding, imageSize);
        source.writeRows(static_cast<std::byte*>(image.pointer()), image.bytesPerRow(), image.bytesPerPlane(),
                         static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]));
        return image;
    }
    auto const& texture = source.texture;
    if (texture.textureType() != Foundation::GPU::Software::TextureKind::TwoDimensional || size[0] <= 0 ||
        size[1] <= 0 || texture.mipmapLevelCount() < 1) {
        return texture.makeImageStorage();
    }
    auto const format = Foundation::GPU::Software::toEnum(texture.pixelFormat());
    Container::StorageVariant image =
        Container::MakeStorage(format.type, format.format, format.encoding, {size[0], size[1], 1});
    // Texels never outgrow the storage's elements (the packed depth-stencil
    // ones are narrower): the copy stays inside the image's rows.
    if (Foundation::GPU::Software::bytesPerTexel(texture.pixelFormat()) <= image.bytesPerElement()) {
        source.writeRows(static_cast<std::byte*>(image.pointer()), image.bytesPerRow(), image.bytesPerPlane(),
                         static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]));
    }
    return image;
}

// The bytes `pass` makes of the job's straight float texels, placed as
// placedStorage places them (a whole image of the job's target without a
// placement), converted band by band as they are read back: the bytes of
// the float image through the pass, without the float image.
template <typename Backend>
[[nodiscard]] Container::StorageVariant byteStorage(UnpremultiplyJob<Backend> const& job,
                                                    ImagePlacement const* placement,
                                                    Foundation::Colorimetry::Transform const& pass) {
    auto const target = job.targetSize();
    std::array<std::int32_t, 2> const imageSize = placement ? placement->imageSize : target;
    std::array<std::int32_t, 2> const offset = placement ? placement->offset : std::array<std::int32_t, 2>{0, 0};
    Container::Size const storageSize{imageSize[0], imageSize[1], 1};
    if (imageSize[0] <= 0 || imageSize[1] <= 0) {
        return Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                      storageSize);
    }
    // Not zero-filled: the bands below cover every row, and each row's
    // applyQuantised8 writes all its columns (the pass answered it for no
    // pixels, so it never refuses a run).
    Container::StorageVariant image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA,
                                                             Channel::Encoding::Normalised, storageSize,
                                                             Container::unfilled);
    // The image's rows and columns that the job writes.
    std::int64_t const width = std::min<std::int64_t>(target[0], std::int64_t{imageSize[0]} - offset[0]);
    std::int64_t const height = std::min<std::int64_t>(target[1], std::int64_t{imageSize[1]} - offset[1]);
    bool const written = offset[0] >= 0 && offset[1] >= 0 && width > 0 && height > 0;
    auto const columns = static_cast<std::size_t>(imageSize[0]);
    std::size_t const floatRow = columns * 16;
    // Bands of float rows that stay in the cache between their two passes.
    constexpr std::size_t bandBytes = std::size_t{256} << 10;
    std::size_t const rowsPerBand = std::max<std::size_t>(1, bandBytes / floatRow);
    auto const rows = static_cast<std::size_t>(imageSize[1]);
    std::size_t const bands = (rows + rowsPerBand - 1) / rowsPerBand;
    auto* const bytes = static_cast<std::uint8_t*>(image.pointer());
    std::size_t const bytesPerRow = image.bytesPerRow();
    auto band = [&](std::size_t index) {
        thread_local std::vector<float> scratch;
        std::size_t const y = index * rowsPerBand;
        std::size_t const count = std::min(rowsPerBand, rows - y);
        if (scratch.size() < count * columns * 4) {
            scratch.resize(count * columns * 4);
        }
        auto* const floats = reinterpret_cast<std::byte*>(scratch.data());
        // The job's rows [first, last) of the band.
        std::int64_t const first = written ? std::max<std::int64_t>(static_cast<std::int64_t>(y), offset[1]) : 0;
        std::int64_t const last =
            written ? std::min<std::int64_t>(static_cast<std::int64_t>(y + count), std::int64_t{offset[1]} + height) : 0;
        bool const filled = written && first == static_cast<std::int64_t>(y) &&
                            last == static_cast<std::int64_t>(y + count) && offset[0] == 0 && width == imageSize[0] &&
                            job.fills(static_cast<std::uint32_t>(first - offset[1]), static_cast<std::uint32_t>(count),
                                      static_cast<std::uint32_t>(width));
        if (!filled) {
            std::fill(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count * columns * 4), 0.0f);
        }
        if (first < last) {
            job.writeBand(floats + static_cast<std::size_t>(first - static_cast<std::int64_t>(y)) * floatRow +
                              static_cast<std::size_t>(offset[0]) * 16,
                          floatRow, static_cast<std::uint32_t>(first - offset[1]),
                          static_cast<std::uint32_t>(last - first), static_cast<std::uint32_t>(width));
        }
        for (std::size_t r = 0; r < count; ++r) {
            static_cast<void>(pass.applyQuantised8(scratch.data() + r * columns * 4, bytes + (y + r) * bytesPerRow,
                                                   columns));
        }
    };
    if (bands <= 1) {
        band(0);
    } else {
        Foundation::Concurrency::Detail::runParallel(bands, Foundation::Concurrency::Detail::hardwareThreadCount(),
                                                     band);
    }
    return image;
}

} // namespace

ImageReadBackRequest answeredRequest(Foundation::Colorimetry::Profile const& working,
                                     ImageReadBackRequest const& request) {
    if (!request.onePassBytes) {
        return request;
    }
    ImageReadBackRequest answered = request;
    answered.onePassBytes = false;
    // A profile the read-back would refuse falls back without its warning:
    // the default request asks no profile.
    if (request.type != Enum::ColorType::UInt8 || !keepsOutputProfile(working, request.profile) ||
        !imageBytePass(working, request.profile, request.type, request.dither)) {
        answered.profile = {};
        answered.type = Enum::ColorType::Unspecified;
        answered.dither = Enum::ColorDither::Unspecified;
    }
    return answered;
}

template <typename Backend>
void imageCompletion(Renderer::Context<Backend> const& context, std::vector<typename Backend::Texture>&& textures,
                     ImageReadBackRequest const& asked, ImageReadBackCompletion completion,
                     Renderer::Dispatcher<Backend>& dispatcher, ImagePlacements placements) {
    Foundation::Colorimetry::Profile const working = context.pixelFormats.profile;
    ImageReadBackRequest const request = answeredRequest(working, asked);
    struct Closure {
        std::vector<ReadBackSource<Backend>> sources;
        std::array<std::int32_t, 3> blankSize;
        Foundation::Colorimetry::Profile output;
        Foundation::Functional::CallSequence postprocess;
        // The post-processing's one pass to bytes, for taken jobs.
        std::optional<Foundation::Colorimetry::Transform> bytePass;
        ImageReadBackCompletion completion;
        ImagePlacements placements;
    };
    placements.resize(placements.empty() ? 0 : textures.size());
    // Unpremultiplies not encoded yet are taken from the GPU: the conversion
    // then writes them straight into the images.
    std::vector<ReadBackSource<Backend>> sources(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (dispatcher.commandBuffer) {
            sources[i].job = takeUnpremultiply<Backend>(textures[i]);
        }
        if (!sources[i].job) {
            sources[i].texture = std::move(textures[i]);
        }
    }
    bool const taken = std::any_of(sources.begin(), sources.end(), [](auto const& source) { return source.job != nullptr; });
    Foundation::Colorimetry::Profile output = validateOutputProfile(working, request.profile);
    std::optional<Foundation::Colorimetry::Transform> bytePass =
        taken ? imageBytePass(working, output, request.type, request.dither) : std::nullopt;
    auto closure = std::make_shared<Closure>(
        Closure{std::move(sources), request.blankSize, std::move(output),
                makeImagePostprocessingTransform(working, request.profile, request.type, request.dither),
                std::move(bytePass), std::move(completion), std::move(placements)});
    if (!dispatcher.commandBuffer) {
        return;
    }
    dispatcher.commandBuffer.addCompletedHandler([closure] {
        // The handler only posts the conversion; nobody waits for it.
        static_cast<void>(Foundation::Concurrency::Async([closure] {
            std::vector<Container::StorageVariant> images(closure->sources.size());
            std::vector<std::size_t> indexes(closure->sources.size());
            for (std::size_t i = 0; i < indexes.size(); ++i) {
                indexes[i] = i;
            }
            Foundation::Concurrency::ParallelTransform(
                indexes.begin(), indexes.end(), images.begin(),
                [&closure](std::size_t i) -> Container::StorageVariant {
                    try {
                        auto const& size = closure->blankSize;
                        auto const& source = closure->sources[i];
                        bool const placed = i < closure->placements.size() && closure->placements[i];
                        if (source.job && closure->bytePass) {
                            Container::StorageVariant bytes = byteStorage(
                                *source.job, placed ? &*closure->placements[i] : nullptr, *closure->bytePass);
                            closure->sources[i] = {};
                            return bytes;
                        }
                        Container::StorageVariant image =
                            !source ? Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                              Channel::Encoding::Normalised,
                                                              {size[0], size[1], size[2]})
                            : placed ? placedStorage(source, *closure->placements[i])
                                     : wholeStorage(source);
                        // The texture is not read again: its memory goes now.
                        closure->sources[i] = {};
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
    ImageReadBackRequest const&, ImageReadBackCompletion, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
    ImagePlacements);

} // namespace TarvoCore::Graphics::Document::Detail
