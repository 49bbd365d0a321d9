#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"

#include "TarvoCore/graphics/document/plan/ImageReadBack.hpp"
#include "TarvoCore/graphics/document/plan/UnpremultiplyHandOff.hpp"
#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace Common = Foundation::GPU::Common;
namespace Channel = Foundation::Image::Channel;

namespace {

// The nearest integer, halves away from zero, saturated to 32 bits.
[[nodiscard]] std::int32_t rounded(double value) noexcept {
    double const r = std::round(value);
    if (!(r > 0.0)) {
        return 0;
    }
    return r >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(r);
}

[[nodiscard]] std::uint32_t fullChain(std::int32_t width, std::int32_t height) noexcept {
    auto const edge = static_cast<std::uint32_t>(std::max({width, height, 1}));
    return static_cast<std::uint32_t>(std::bit_width(edge));
}

template <typename Backend>
[[nodiscard]] typename Backend::Texture makeLike(Renderer::Context<Backend> const& context,
                                                 typename Backend::Texture const& source, std::int32_t width,
                                                 std::int32_t height, std::uint32_t levels, bool memoryless = false) {
    if (width < 1 || height < 1) {
        return {};
    }
    Common::TextureDescriptor d;
    d.label = source.label();
    d.textureType = Common::TextureType::TwoDimensional;
    d.pixelFormat = Foundation::GPU::Software::toEnum(source.pixelFormat());
    d.size = {width, height, 1};
    d.arrayLength = 1;
    d.mipmapLevelCount = levels;
    d.sampleCount = 1;
    d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
    if (memoryless) {
        d.resourceOptions = Common::ResourceOptions::MemorylessStorage;
    }
    return context.device.makeTexture(d);
}

template <typename Backend>
void dispatchOver(typename Backend::ComputeCommandEncoder const& encoder,
                  typename Backend::ComputePipeline const& pipeline, typename Backend::Texture const& texture) {
    auto const size = texture.size();
    std::uint32_t const width = std::max<std::uint32_t>(pipeline.threadExecutionWidth(), 1);
    std::uint32_t const height = std::max<std::uint32_t>(pipeline.maximumTotalThreadsPerThreadgroup() / width, 1);
    encoder.dispatchThreads({static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]),
                             static_cast<std::uint32_t>(std::max(size[2], 1))},
                            {width, height, 1});
}

struct Resize {
    std::size_t index;
    Foundation::Math::float4x4 matrix;
};

// Replaces each chosen output by its resampled destination of the size.
template <typename Backend, typename SizeOf>
void resample(Renderer::Context<Backend> const& context, std::vector<typename Backend::Texture>& outputs,
              Enum::ImageFit fit, SizeOf sizeOf, Renderer::Dispatcher<Backend>& dispatcher) {
    using Texture = typename Backend::Texture;
    std::vector<std::pair<Texture, Texture>> pairs;
    std::vector<Foundation::Math::float4x4> matrices;
    for (Texture& output : outputs) {
        if (!output) {
            continue;
        }
        auto const size = output.size();
        std::optional<Foundation::Math::Vector::vec<double, 2>> const wanted = sizeOf(size);
        if (!wanted) {
            continue;
        }
        Texture destination = makeLike<Backend>(context, output, static_cast<std::int32_t>((*wanted)[0]),
                                                static_cast<std::int32_t>((*wanted)[1]), 1);
        if (destination) {
            matrices.push_back(fitTransform(fit, *wanted, {double(size[0]), double(size[1])}).matrix());
            pairs.emplace_back(output, destination);
        }
        output = std::move(destination);
    }
    auto const& pipeline = context.pipelines.resampleTexture;
    if (pairs.empty() || !pipeline) {
        return;
    }
    dispatcher.postprocess.addCompute([pipeline, pairs = std::move(pairs), matrices = std::move(matrices)](
                                          typename Backend::ComputeCommandEncoder const& encoder) {
        std::string const name = pipeline.label();
        encoder.pushDebugGroup(name.empty() ? std::string("Resample Textures") : name);
        encoder.setComputePipeline(pipeline);
        std::uint32_t const filter = 0;
        encoder.setBytes(&filter, sizeof filter, 3);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            encoder.setTexture(pairs[i].first, 0);
            encoder.setBytes(&matrices[i], sizeof matrices[i], 1);
            encoder.setTexture(pairs[i].second, 2);
            dispatchOver<Backend>(encoder, pipeline, pairs[i].second);
        }
        encoder.popDebugGroup();
    });
}

} // namespace

template <typename Backend>
std::vector<typename Backend::Texture> imageForSurfaces(Renderer::Context<Backend> const& context,
                                                        std::vector<LayerSurface<Backend>> const& surfaces,
                                                        SurfaceReadBackOptions const& options,
                                                        Renderer::Dispatcher<Backend>& dispatcher,
                                                        ImagePlacements* placements) {
    using Texture = typename Backend::Texture;
    using UInt3 = Foundation::GPU::Software::UInt3;
    std::vector<Texture> outputs(surfaces.size());
    if (placements != nullptr) {
        placements->assign(surfaces.size(), std::nullopt);
    }
    struct Copy {
        Texture source;
        UInt3 sourceOrigin;
        UInt3 size;
        Texture destination;
        UInt3 destinationOrigin;
        bool whole;
        // Holds only the part of its image inside the crop, which is never
        // resampled: it is already at the crop's size.
        bool placed = false;
        // Left out for the unpremultiply to read the source in its place:
        // the destination then has no memory.
        bool leftOut = false;
    };
    // The size each output is resampled to; none keeps it as it is.
    auto const resampledSize = [&options](std::array<std::int32_t, 3> const& size)
        -> std::optional<Foundation::Math::Vector::vec<double, 2>> {
        if (options.outputSize) {
            auto const wanted = *options.outputSize;
            if (double(size[0]) == wanted[0] && double(size[1]) == wanted[1]) {
                return std::nullopt;
            }
            return wanted;
        }
        if (options.scale && *options.scale != 1.0) {
            double const k = *options.scale;
            return Foundation::Math::Vector::vec<double, 2>{double(std::max(1, rounded(k * size[0]))),
                                                            double(std::max(1, rounded(k * size[1])))};
        }
        return std::nullopt;
    };

    // A copy into a single-level texture which is unpremultiplied next, and
    // nothing else, is left out: the unpremultiply reads the copy's region
    // of the surface in its place and writes it where the copy would have
    // put it, into a fresh (transparent black) float texture, so every texel
    // comes out the same. That saves a page-sized copy and the first touch
    // of its memory. Decided before the destination is made, so that a
    // left-out destination is made without memory: only its description
    // (size, format, label) is read afterwards. The copies here are flat
    // (two-dimensional, z = 0, depth 1) by construction.
    auto const& unpremultiply = context.pipelines.unpremultiplyTexture;
    auto const leftOut = [&](Texture const& source, std::int32_t width, std::int32_t height, std::uint32_t levels,
                             bool placed) {
        bool const plain = levels == 1 &&
                           source.textureType() == Foundation::GPU::Software::TextureKind::TwoDimensional &&
                           source.arrayLength() == 1;
        return unpremultiply && plain && (placed || !resampledSize({width, height, 1}));
    };
    std::vector<Copy> copies;
    std::vector<bool> placedOutputs(surfaces.size(), false);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        LayerSurface<Backend> const& surface = surfaces[i];
        if (!surface.texture) {
            continue;
        }
        auto const size = surface.texture.size();
        if (options.cropSize) {
            if (!surface.node) {
                continue;
            }
            double const k = surface.scale;
            double const cw = (*options.cropSize)[0] * k;
            double const ch = (*options.cropSize)[1] * k;
            std::int32_t const w = rounded(cw);
            std::int32_t const h = rounded(ch);
            bool const reduce = options.outputSize && ((*options.outputSize)[0] < cw || (*options.outputSize)[1] < ch);
            // [o, o + size) within [0, crop).
            std::int64_t const o[2] = {surface.origin[0], surface.origin[1]};
            std::int64_t const high[2] = {std::min<std::int64_t>(size[0] + o[0], static_cast<std::int64_t>(cw)),
                                          std::min<std::int64_t>(size[1] + o[1], static_cast<std::int64_t>(ch))};
            std::int64_t const low[2] = {std::max<std::int64_t>(o[0], 0), std::max<std::int64_t>(o[1], 0)};
            bool const resampled = options.outputSize
                                       ? (double(w) != (*options.outputSize)[0] || double(h) != (*options.outputSize)[1])
                                       : options.scale && *options.scale != 1.0;
            auto const limit = static_cast<std::int64_t>(context.device.limits().maximumTexture2DSize);
            // Only the part inside the crop, placed into the crop's image at
            // the completion; what a whole crop would fail to make stays null.
            bool const placed = placements != nullptr && !resampled && w <= limit && h <= limit;
            auto const dw = placed ? static_cast<std::int32_t>(high[0] - low[0]) : w;
            auto const dh = placed ? static_cast<std::int32_t>(high[1] - low[1]) : h;
            std::uint32_t const levels = !placed && reduce ? fullChain(w, h) : 1;
            bool const left = leftOut(surface.texture, dw, dh, levels, placed);
            Texture destination = high[0] <= low[0] || high[1] <= low[1]
                                      ? Texture{}
                                      : makeLike<Backend>(context, surface.texture, dw, dh, levels, left);
            if (!destination) {
                continue;
            }
            std::int64_t const at[2] = {placed ? 0 : low[0], placed ? 0 : low[1]};
            if (placed) {
                (*placements)[i] = ImagePlacement{{w, h}, {static_cast<std::int32_t>(low[0]), static_cast<std::int32_t>(low[1])}};
            }
            copies.push_back({surface.texture,
                              {static_cast<std::uint32_t>(std::max<std::int64_t>(0, -o[0])),
                               static_cast<std::uint32_t>(std::max<std::int64_t>(0, -o[1])), 0},
                              {static_cast<std::uint32_t>(high[0] - low[0]),
                               static_cast<std::uint32_t>(high[1] - low[1]), 1},
                              destination,
                              {static_cast<std::uint32_t>(at[0]), static_cast<std::uint32_t>(at[1]), 0},
                              false,
                              placed,
                              left});
            placedOutputs[i] = placed;
            outputs[i] = std::move(destination);
        } else {
            bool const reduce = (options.scale && *options.scale < 1.0) ||
                                (options.outputSize && ((*options.outputSize)[0] < size[0] ||
                                                        (*options.outputSize)[1] < size[1]));
            std::uint32_t const levels = reduce ? fullChain(size[0], size[1]) : 1;
            bool const left = leftOut(surface.texture, size[0], size[1], levels, false);
            Texture destination = makeLike<Backend>(context, surface.texture, size[0], size[1], levels, left);
            if (!destination) {
                continue;
            }
            copies.push_back({surface.texture, {0, 0, 0}, {static_cast<std::uint32_t>(size[0]),
                              static_cast<std::uint32_t>(size[1]), 1}, destination, {0, 0, 0}, true, false, left});
            outputs[i] = std::move(destination);
        }
    }

    struct Direct {
        Texture destination;
        Texture source;
        Shader::UnpremultiplyRegion region;
    };
    std::vector<Direct> direct;
    std::erase_if(copies, [&](Copy const& copy) {
        if (!copy.leftOut) {
            return false;
        }
        direct.push_back({copy.destination, copy.source,
                          {copy.sourceOrigin.x, copy.sourceOrigin.y, copy.destinationOrigin.x,
                           copy.destinationOrigin.y, copy.size.x, copy.size.y}});
        return true;
    });

    if (!copies.empty()) {
        std::string label = options.cropSize ? "Crop Textures" : "Copy Textures";
        dispatcher.postprocess.addBlit([copies = std::move(copies), label = std::move(label)](
                                           typename Backend::BlitCommandEncoder const& encoder) {
            encoder.pushDebugGroup(label);
            for (Copy const& copy : copies) {
                encoder.copyTexture(copy.source, copy.sourceOrigin, copy.size, 0, 0, copy.destination,
                                    copy.destinationOrigin, 0, 0);
                if (copy.destination.mipmapLevelCount() > 1) {
                    encoder.generateMipmaps(copy.destination);
                }
            }
            encoder.popDebugGroup();
        });
    }

    if (options.outputSize || (options.scale && *options.scale != 1.0)) {
        // The placed parts are left out: resampling one to the output size
        // would stretch it over the whole crop.
        std::vector<Texture> placed(outputs.size());
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (placedOutputs[i]) {
                placed[i] = std::exchange(outputs[i], Texture{});
            }
        }
        resample<Backend>(context, outputs, options.fit, resampledSize, dispatcher);
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (placedOutputs[i]) {
                outputs[i] = std::move(placed[i]);
            }
        }
    }

    // Unpremultiply into shared float textures (the device has unified
    // memory). Each job is offered to imageCompletion, which may take it
    // over and unpremultiply straight into its image storage instead.
    using Job = UnpremultiplyJob<Backend>;
    std::vector<std::shared_ptr<Job>> jobs;
    for (Texture& output : outputs) {
        if (!output) {
            continue;
        }
        auto const size = output.size();
        Common::TextureDescriptor d;
        d.label = output.label();
        d.textureType = Common::TextureType::TwoDimensional;
        d.pixelFormat = {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised};
        d.size = {size[0], size[1], 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.resourceOptions = Common::ResourceOptions::Default;
        d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
        auto const left = std::find_if(direct.begin(), direct.end(), [&output](Direct const& entry) {
            return entry.destination.object() == output.object();
        });
        Shader::UnpremultiplyRegion const whole{0, 0, 0, 0, static_cast<std::uint32_t>(size[0]),
                                                static_cast<std::uint32_t>(size[1])};
        Texture const& from = left != direct.end() ? left->source : output;
        Shader::UnpremultiplyRegion const& region = left != direct.end() ? left->region : whole;
        // The float texture is read only after its job ran. On the GPU the
        // kernel writes every texel of the region that lies inside both
        // textures; taken by the CPU, the job writes the image storage and
        // the texture is never written nor read. So when the region covers
        // the whole texture from inside the source, no texel is read before
        // it is written and the zero fill (of a reused block, or the first
        // touch of fresh pages) is skipped. Without the pipeline nothing
        // writes it and its zeros are read: it is made zero-filled.
        auto const sourceSize = from.size();
        bool const covered = unpremultiply && region.targetX == 0 && region.targetY == 0 &&
                             std::int64_t{region.width} == size[0] && std::int64_t{region.height} == size[1] &&
                             std::int64_t{region.sourceX} + region.width <= sourceSize[0] &&
                             std::int64_t{region.sourceY} + region.height <= sourceSize[1];
        Texture final = covered ? context.device.makeTextureForOverwrite(d) : context.device.makeTexture(d);
        if (final) {
            jobs.push_back(std::make_shared<Job>(from, region, final));
        }
        output = std::move(final);
    }
    auto const& pipeline = unpremultiply;
    if (!jobs.empty() && pipeline) {
        for (auto const& job : jobs) {
            offerUnpremultiply(job);
        }
        if (!dispatcher.postprocess.barrierSuppressed) {
            dispatcher.postprocess.computeBarrier = true;
        }
        dispatcher.postprocess.addCompute([pipeline, jobs = std::move(jobs)](
                                              typename Backend::ComputeCommandEncoder const& encoder) {
            std::string const name = pipeline.label();
            encoder.pushDebugGroup(name.empty() ? std::string("Unpremultiply Textures") : name);
            encoder.setComputePipeline(pipeline);
            std::uint32_t const width = std::max<std::uint32_t>(pipeline.threadExecutionWidth(), 1);
            std::uint32_t const height = std::max<std::uint32_t>(pipeline.maximumTotalThreadsPerThreadgroup() / width, 1);
            for (auto const& job : jobs) {
                if (!job->claimForGPU()) {
                    continue;  // imageCompletion writes it
                }
                Shader::UnpremultiplyRegion const& region = job->region();
                encoder.setTexture(job->source(), 0);
                encoder.setTexture(job->target(), 1);
                encoder.setBytes(&region, sizeof region, 2);
                encoder.dispatchThreads({region.width, region.height, 1}, {width, height, 1});
            }
            encoder.popDebugGroup();
        });
    }
    return outputs;
}

template std::vector<Foundation::GPU::DefaultBackend::Texture> imageForSurfaces<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend> const&,
    std::vector<LayerSurface<Foundation::GPU::DefaultBackend>> const&, SurfaceReadBackOptions const&,
    Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&, ImagePlacements*);

} // namespace TarvoCore::Graphics::Document::Detail
