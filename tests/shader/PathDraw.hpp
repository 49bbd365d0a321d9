/*
 * Turns subpaths into device buffers, feeds them through a mesh pipeline and hands back the
 * finished target texture, for one path with options or for several slots packed into one pass.
 * The constructor builds the pipelines from the device's default library, and the draws share them
 * together with the device and queue. Geometry goes from subpath lists through the upload step to
 * per-subpath draws that gather coverage, which a resolve draw then turns into target values;
 * outline seeds skip the resolve and write the target directly. A draw commits its command buffer
 * and waits for it, so its texture can be read on return.
 */
#pragma once

// Draws subpaths through the Bezier path stages of the software backend as
// the path content's jobs do: the path pipeline (coverage attachment 0,
// memoryless; target attachment 1) with one mesh draw per subpath, then the
// resolve, in one render pass. Shared by the shader tests and benchmarks.

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/RenderCommandEncoder.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Shader {

namespace Software = Foundation::GPU::Software;
namespace Common = Foundation::GPU::Common;

// Seed mode ignores loadTarget and clearFirst, since both act only when coverage is drawn;
// seedRadius in turn is read only in seed mode.
struct PathDrawOptions {
    std::int32_t width = 64;        // target size
    std::int32_t height = 64;
    // Left and top pixel of the region in the target. It is cast to unsigned for the scissor, so
    // it must not be negative: -1 would become 4294967295.
    std::array<std::int32_t, 2> textureOrigin{0, 0};
    // Both sides must be at least 1 to count. With {32, 0} on a 64 by 64 target the region becomes
    // 64 by 64, not 32 by 64.
    std::array<std::int32_t, 2> size{0, 0}; // region; below 1: the whole target
    std::array<float, 2> d{0.0f, 0.0f};     // region offset in the node's raster space
    // Stored by columns, as the projection is, so a translation belongs in elements 12 and 13.
    std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool seeds = false;                     // outline seeds instead of coverage
    float seedRadius = 0.0f;
    // Coverage: the target starts as a pattern and loads (outside the region
    // it keeps the pattern); otherwise it does not load.
    bool loadTarget = false;
    // Coverage: the coverage attachment is cleared by its load action and
    // by a clear draw before the fills, as an atlas slot's job does.
    bool clearFirst = false;
};

// Owns a device, a queue and the pipelines, so one object can serve many draws without building
// them again. Textures and buffers passed in should come from this object's device.
class PathDraw {
public:
    // The initialiser of queue uses device, which works because device is declared before it. The
    // library has to be set before the pipelines, as their functions are looked up in it.
    PathDraw() : device(Software::makeDevice()), queue(device.makeCommandQueue({"Paths", 16})) {
        library = device.makeDefaultLibrary();
        shape = pipeline(false);
        seed = pipeline(true);
        resolve = resolvePipeline();
        clear = resolvePipeline("clearMultisampleTextureFragment");
    }

    // The constructor reports no error itself, so check this before drawing: it is false as soon
    // as one of the four pipelines is missing.
    [[nodiscard]] bool ready() const { return shape && seed && resolve && clear; }

    // The buffers of one subpath's points, segments and commands, and its
    // counts, as a path content keeps them.
    struct Uploaded {
        // A subpath has its own buffers and indexes from zero, which is why the draws pass ranges
        // that start at 0 and run to these counts.
        Software::Buffer vertices, segments, commands;
        std::uint32_t vertexCount = 0, segmentCount = 0;
    };

    // Flattens points to pairs of doubles and segments to pairs of begin and end indices. Three
    // points and two segments give 48 bytes of vertices and 16 bytes of segments.
    [[nodiscard]] std::vector<Uploaded> upload(const std::vector<Foundation::Path::Subpath>& subpaths) const {
        std::vector<Uploaded> out;
        for (const Foundation::Path::Subpath& subpath : subpaths) {
            std::vector<double> vertices;
            for (const auto& p : subpath.points) {
                vertices.push_back(p[0]);
                vertices.push_back(p[1]);
            }
            std::vector<std::uint32_t> segments;
            for (const auto& r : subpath.segments) {
                segments.push_back(r.begin);
                segments.push_back(r.end);
            }
            // A subpath without points or segments is dropped, which avoids empty buffers and
            // draws of zero threads. The result can therefore be shorter than the input, and its
            // indices need not match the input's.
            if (vertices.empty() || segments.empty())
                continue;
            // The lengths are in bytes: 8 for a double, 4 for an index. For commands the element
            // count itself is passed, so a command has to stay one byte wide.
            out.push_back({bytes(vertices.data(), vertices.size() * 8), bytes(segments.data(), segments.size() * 4),
                           bytes(subpath.commands.data(), subpath.commands.size()),
                           static_cast<std::uint32_t>(subpath.points.size()),
                           static_cast<std::uint32_t>(subpath.segments.size())});
        }
        return out;
    }

    // The target (R32Float; seeds: RGBA32Float) after drawing the subpaths:
    // `into` when it is one of that size and format (as a renderer draws into
    // the textures it keeps), otherwise a new one.
    [[nodiscard]] Software::Texture draw(const std::vector<Foundation::Path::Subpath>& subpaths,
                                         const PathDrawOptions& o, std::string* error = nullptr,
                                         const Software::Texture* into = nullptr) {
        // Uploads anew on every call. To time or repeat the drawing alone, call upload once and
        // pass its result to the other overload.
        return draw(upload(subpaths), o, error, into);
    }

    // The same with the subpaths uploaded already.
    [[nodiscard]] Software::Texture draw(const std::vector<Uploaded>& subpaths, const PathDrawOptions& o,
                                         std::string* error = nullptr, const Software::Texture* into = nullptr) {
        const Common::PixelFormat format = o.seeds ? rgba32Float : r32Float;
        // Size and format must all match before the given texture is taken, because the pipeline
        // is built for a fixed attachment format and the pass covers the whole target. A null
        // pointer, an empty texture or any mismatch leads to a new texture without an error, so
        // compare the result if reuse matters.
        const bool reuse = into != nullptr && *into && into->view().width == static_cast<std::uint32_t>(o.width) &&
                           into->view().height == static_cast<std::uint32_t>(o.height) &&
                           into->view().format->pixelFormat == format;
        Software::Texture target = reuse ? *into : device.makeTexture(describe({o.width, o.height, 1}, format, false));
        Software::Texture coverage = device.makeTexture(describe({o.width, o.height, 1}, rgba32Uint, true));
        // Width and height test both sides, so they fall back together and a region never mixes
        // one given side with one target side.
        const std::int32_t w = o.size[0] >= 1 && o.size[1] >= 1 ? o.size[0] : o.width;
        const std::int32_t h = o.size[0] >= 1 && o.size[1] >= 1 ? o.size[1] : o.height;
        Common::RenderPassDescriptor<Software::Backend> pass;
        Common::ColorAttachment<Software::Backend> a;
        // Coverage has to be pushed first to become attachment 0, with the target as attachment 1.
        // In seed mode it is left out and the target becomes attachment 0, matching the single
        // attachment of the seed pipeline.
        if (!o.seeds) {
            a.texture = coverage;
            a.loadAction = o.clearFirst ? 2 : 0;
            a.storeAction = 0;
            pass.colorAttachments.push_back(a);
        }
        // The pattern is written by the CPU before the pass is encoded, so the load action can
        // pick it up. Values run from 0 to 16/17: pixel (1, 1) gets (7 + 13) % 17 = 3, hence 3/17.
        // Neighbouring pixels differ, so a stray write outside the region shows up. A reused
        // texture is overwritten too.
        if (o.loadTarget && !o.seeds)
            for (std::int32_t y = 0; y < o.height; ++y)
                for (std::int32_t x = 0; x < o.width; ++x)
                    target.view().write(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                        {static_cast<float>((x * 7 + y * 13) % 17) / 17.0f, 0.0f, 0.0f, 1.0f});
        // The same attachment value is filled in again for the target; the coverage entry was
        // copied into the pass and keeps its own actions.
        a.texture = target;
        a.loadAction = o.loadTarget && !o.seeds ? 1 : 0;
        a.storeAction = 1;
        pass.colorAttachments.push_back(a);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass);
        // The scissor limits this clear to the region, whereas the load action covers the whole
        // attachment. It must come before the fills, or it would wipe the coverage they gather.
        if (o.clearFirst && !o.seeds) {
            encoder.setRenderPipeline(clear);
            encoder.setScissorRect({static_cast<std::uint32_t>(o.textureOrigin[0]),
                                    static_cast<std::uint32_t>(o.textureOrigin[1]), static_cast<std::uint32_t>(w),
                                    static_cast<std::uint32_t>(h)});
            encoder.setViewport({double(o.textureOrigin[0]), double(o.textureOrigin[1]), double(w), double(h), 0, 1});
            encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        }
        // Scissor and viewport are set here even if the clear has set them already, because
        // without clearFirst nothing else does. The resolve at the end relies on them as well.
        encoder.setRenderPipeline(o.seeds ? seed : shape);
        encoder.setScissorRect({static_cast<std::uint32_t>(o.textureOrigin[0]),
                                static_cast<std::uint32_t>(o.textureOrigin[1]), static_cast<std::uint32_t>(w),
                                static_cast<std::uint32_t>(h)});
        encoder.setViewport({double(o.textureOrigin[0]), double(o.textureOrigin[1]), double(w), double(h), 0, 1});
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Maps the region's raster space to clip space, stored by columns, with y flipped. With w
        // = 64 and d[0] = 10, x = 10 gives 20/64 - 84/64 = -1 and x = 74 gives 148/64 - 84/64 = 1.
        // Likewise y = d[1] lands at 1, the top edge. The size used here must equal the
        // viewport's, or the path is scaled.
        const std::array<float, 16> projection{2.0f / fw, 0, 0, 0, 0, -2.0f / fh, 0, 0, 0, 0, -1, 0,
                                               -(2.0f * o.d[0] + fw) / fw, (2.0f * o.d[1] + fh) / fh, 0, 1};
        const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float half = 0.70710677f;
        encoder.setMeshBytes(projection.data(), 64, 0);
        encoder.setObjectBytes(identity.data(), 64, 6);
        encoder.setObjectBytes(o.local.data(), 64, 5);
        encoder.setMeshBytes(&half, 4, 1);
        // Starts as 64 zero bytes, of which two places are filled: the radius in bytes 12 to 15
        // and the two origin integers in bytes 40 to 47. These offsets have to follow the layout
        // the seed fragment function reads.
        std::array<std::byte, 64> block{};
        // The radius goes to the object stage as well as to the fragment block, and the two must
        // agree. The fragment offset here is plain d, since the origin travels separately in the
        // block.
        if (o.seeds) {
            encoder.setObjectBytes(&o.seedRadius, 4, 7);
            std::memcpy(block.data() + 12, &o.seedRadius, 4);
            std::memcpy(block.data() + 40, o.textureOrigin.data(), 8);
            encoder.setFragmentBytes(o.d.data(), 8, 0);
            encoder.setFragmentBytes(block.data(), 64, 1);
        } else {
            // Added to a target pixel position, this gives the position in raster space. With an
            // origin of 16 and d of 4 the offset is -12, so pixel 16 maps to 4, the region's left
            // edge.
            const std::array<float, 2> offset{o.d[0] - static_cast<float>(o.textureOrigin[0]),
                                              o.d[1] - static_cast<float>(o.textureOrigin[1])};
            encoder.setFragmentBytes(offset.data(), 8, 0);
        }
        // The subpaths gather in the same coverage attachment and are resolved once afterwards, so
        // they count as one shape rather than as separate layers.
        for (const Uploaded& subpath : subpaths) {
            encoder.setObjectBuffer(subpath.vertices, 0, 0);
            encoder.setObjectBuffer(subpath.segments, 0, 1);
            encoder.setObjectBuffer(subpath.commands, 0, 2);
            const std::array<std::uint32_t, 2> vertexRange{0, subpath.vertexCount};
            const auto count = subpath.segmentCount;
            const std::array<std::uint32_t, 2> segmentRange{0, count};
            encoder.setObjectBytes(vertexRange.data(), 8, 3);
            encoder.setObjectBytes(segmentRange.data(), 8, 4);
            // One object thread per segment, in groups of 8: 20 segments make groups of 8, 8 and
            // 4. The group sizes 8 and 16 must stay within the maxima set in the pipeline
            // descriptor.
            encoder.drawMeshThreads({count, 1, 1}, {8, 1, 1}, {16, 1, 1});
        }
        // Runs in the same pass because the coverage is memoryless and not stored, so it is gone
        // once encoding ends.
        if (!o.seeds) {
            encoder.setRenderPipeline(resolve);
            encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        }
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
        // The status is final only after the wait. On success the error string is left as it was,
        // so clear it beforehand if you test it; on failure the target is still returned, with
        // contents not to be relied on.
        if (error != nullptr && buffer.status() != Software::CommandBufferStatus::Completed)
            *error = buffer.error();
        return target;
    }

    // One path of several packed into one pass, as an atlas packs them:
    // its region of the target (clip and viewport), offset and local matrix,
    // and whether a clear of its region comes before its fills.
    struct Slot {
        std::vector<Uploaded> subpaths;
        std::array<std::int32_t, 2> textureOrigin{0, 0};
        // Taken as given, with no fallback to the target size, so both sides should be at least 1;
        // the projection divides by them.
        std::array<std::int32_t, 2> size{1, 1};
        std::array<float, 2> d{0.0f, 0.0f};
        std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // When false, the fills start on whatever coverage the pass holds there: the load action's
        // clear, or what an earlier slot with an overlapping region left behind.
        bool clearFirst = true;
        // The fills' projection moves x by this much of y (their quads are
        // then no rectangles of pixels).
        float shear = 0.0f;
        // False: the slot's clear alone, no fills and no resolve (an empty
        // path's slot).
        bool resolves = true;
    };

    // The target (R32Float, not loaded: cleared to `clear` when set, else
    // left to the backend) after the slots' clears, fills and resolves, in
    // order, in one pass.
    [[nodiscard]] Software::Texture drawPacked(const std::vector<Slot>& slots, std::int32_t width, std::int32_t height,
                                               bool clearTarget, std::string* error = nullptr) {
        // Both textures have the size of the whole packed target, and slots address their parts by
        // origin and size.
        Software::Texture target = device.makeTexture(describe({width, height, 1}, r32Float, false));
        Software::Texture coverage = device.makeTexture(describe({width, height, 1}, rgba32Uint, true));
        Common::RenderPassDescriptor<Software::Backend> pass;
        Common::ColorAttachment<Software::Backend> a;
        a.texture = coverage;
        a.loadAction = 2;
        a.storeAction = 0;
        pass.colorAttachments.push_back(a);
        a.texture = target;
        a.loadAction = clearTarget ? 2 : 0;
        // Set after the coverage attachment was pushed, so it applies to the target alone, and it
        // matters only when clearTarget selects the clearing load action. 0.375 is exact in
        // binary, so untouched pixels can be compared for equality.
        a.clearColor = {0.375, 0.0, 0.0, 1.0};
        a.storeAction = 1;
        pass.colorAttachments.push_back(a);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass);
        for (const Slot& slot : slots) {
            const Common::ScissorRect scissor{static_cast<std::uint32_t>(slot.textureOrigin[0]),
                                              static_cast<std::uint32_t>(slot.textureOrigin[1]),
                                              static_cast<std::uint32_t>(slot.size[0]),
                                              static_cast<std::uint32_t>(slot.size[1])};
            const Software::Viewport viewport{double(slot.textureOrigin[0]), double(slot.textureOrigin[1]),
                                            double(slot.size[0]), double(slot.size[1]), 0, 1};
            // Slots are encoded one after the other, clear, fills and resolve together, and set
            // their own scissor and viewport, so no slot depends on the state of the one before.
            if (slot.clearFirst) {
                encoder.setRenderPipeline(clear);
                encoder.setScissorRect(scissor);
                encoder.setViewport(viewport);
                encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
            }
            // Skipping here leaves the target's pixels in this region as the load action made
            // them, as only the clear draw has run.
            if (!slot.resolves)
                continue;
            encoder.setRenderPipeline(shape);
            encoder.setScissorRect(scissor);
            encoder.setViewport(viewport);
            encodeFills(encoder, slot.subpaths, slot.size[0], slot.size[1], slot.d, slot.local, slot.textureOrigin,
                        slot.shear);
            encoder.setRenderPipeline(resolve);
            encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        }
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
        if (error != nullptr && buffer.status() != Software::CommandBufferStatus::Completed)
            *error = buffer.error();
        return target;
    }

    // The sum of channel 0 over the target.
    [[nodiscard]] static double sum(const Software::Texture& t, std::int32_t width, std::int32_t height) {
        double total = 0.0;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                total += t.view().read(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))[0];
        return total;
    }

    Software::Device device;
    Software::CommandQueue queue;

private:
    // The bytes and draws of a coverage region's fills, one mesh draw a
    // subpath.
    static void encodeFills(const Software::RenderCommandEncoder& encoder, const std::vector<Uploaded>& subpaths,
                            std::int32_t w, std::int32_t h, std::array<float, 2> d, const std::array<float, 16>& local,
                            std::array<std::int32_t, 2> textureOrigin, float shear) {
        // The coverage half of the single-path draw with a shear added. It sets neither pipeline,
        // scissor nor viewport, so the caller has to do that first, with the same w and h.
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Element 4 adds y to x. With shear = 0.25 and w = 64, a point at y = 8 moves by 2 * 0.25
        // * 8 / 64 = 0.0625 in clip space, which is 2 pixels. The shift grows from raster y = 0,
        // not from the region's top; with shear 0 this equals the projection of the single-path
        // draw.
        const std::array<float, 16> projection{2.0f / fw, 0, 0, 0, 2.0f * shear / fw, -2.0f / fh, 0, 0, 0, 0, -1, 0,
                                               -(2.0f * d[0] + fw) / fw, (2.0f * d[1] + fh) / fh, 0, 1};
        const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float half = 0.70710677f;
        encoder.setMeshBytes(projection.data(), 64, 0);
        encoder.setObjectBytes(identity.data(), 64, 6);
        encoder.setObjectBytes(local.data(), 64, 5);
        encoder.setMeshBytes(&half, 4, 1);
        const std::array<float, 2> offset{d[0] - static_cast<float>(textureOrigin[0]),
                                          d[1] - static_cast<float>(textureOrigin[1])};
        encoder.setFragmentBytes(offset.data(), 8, 0);
        for (const Uploaded& subpath : subpaths) {
            encoder.setObjectBuffer(subpath.vertices, 0, 0);
            encoder.setObjectBuffer(subpath.segments, 0, 1);
            encoder.setObjectBuffer(subpath.commands, 0, 2);
            const std::array<std::uint32_t, 2> vertexRange{0, subpath.vertexCount};
            const auto count = subpath.segmentCount;
            const std::array<std::uint32_t, 2> segmentRange{0, count};
            encoder.setObjectBytes(vertexRange.data(), 8, 3);
            encoder.setObjectBytes(segmentRange.data(), 8, 4);
            encoder.drawMeshThreads({count, 1, 1}, {8, 1, 1}, {16, 1, 1});
        }
    }

    // These formats serve both the textures and the pipeline attachments, which have to agree;
    // change a format here and both sides follow.
    static constexpr Common::PixelFormat r32Float{Foundation::Image::Channel::Type::Float,
                                                  Foundation::Image::Channel::Format::R,
                                                  Foundation::Image::Channel::Encoding::Normalised};
    static constexpr Common::PixelFormat rgba32Float{Foundation::Image::Channel::Type::Float,
                                                     Foundation::Image::Channel::Format::RGBA,
                                                     Foundation::Image::Channel::Encoding::Normalised};
    static constexpr Common::PixelFormat rgba32Uint{Foundation::Image::Channel::Type::UInt32,
                                                    Foundation::Image::Channel::Format::RGBA,
                                                    Foundation::Image::Channel::Encoding::Literal};

    [[nodiscard]] static Common::TextureDescriptor describe(std::array<std::int32_t, 3> size,
                                                            Common::PixelFormat format, bool memoryless) {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.pixelFormat = format;
        descriptor.size = size;
        descriptor.sampleCount = 1;
        descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::RenderTarget};
        // Memoryless storage lives only within a render pass, which suits the coverage. The target
        // must not use it, since it is read after the pass.
        if (memoryless)
            descriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        return descriptor;
    }

    // Length is in bytes, not elements.
    [[nodiscard]] Software::Buffer bytes(const void* data, std::size_t length) const {
        return device.makeBuffer(std::span<const std::byte>(static_cast<const std::byte*>(data), length), {});
    }

    // Object and mesh functions must be made with the same seeds value, as they work as a pair.
    // Constant 0 holds the mode as a 32-bit integer, 1 or 0; constant 1 is a bool that is supplied
    // in seed mode alone.
    [[nodiscard]] Software::Function bezier(const char* name, bool seeds) const {
        std::vector<Common::ConstantValueDescriptor> constants{{std::int32_t{seeds ? 1 : 0}, 0}};
        if (seeds)
            constants.push_back({true, 1});
        return library.makeFunction({std::string("TarvoCore::Shader::") + name, "", std::move(constants), 0});
    }

    [[nodiscard]] Software::Function function(const char* name) const {
        return library.makeFunction({std::string("TarvoCore::Shader::") + name, "", {}, 0});
    }

    [[nodiscard]] static Common::RenderPipelineColorAttachmentDescriptor attachment(Common::PixelFormat format) {
        Common::RenderPipelineColorAttachmentDescriptor a;
        a.pixelFormat = format;
        a.writeMask = {true, true, true, true};
        return a;
    }

    [[nodiscard]] Software::RenderPipeline pipeline(bool seeds) const {
        Software::Backend::MeshRenderPipelineDescriptor d;
        d.label = seeds ? "Draw Path Outline Seeds" : "Draw Path Shape";
        d.objectFunction = bezier("drawBezierPathObject", seeds);
        d.meshFunction = bezier("drawBezierPathMesh", seeds);
        d.fragmentFunction = function(seeds ? "drawPathOutlineSeedFragment" : "drawBezierPathFragment");
        // Taken from the shared shader header, so the payload size follows the record the object
        // stage hands to the mesh stage.
        d.payloadMemoryLength = TarvoCore::Shader::bezierPathPayloadLength;
        d.maximumTotalThreadsPerObjectThreadgroup = 8;
        d.maximumTotalThreadsPerMeshThreadgroup = 16;
        d.maximumTotalThreadgroupsPerMeshGrid = 8;
        d.rasterSampleCount = 1;
        d.rasterizationEnabled = true;
        // Number, order and formats must match the attachments that the draws push into their
        // pass.
        if (seeds)
            d.colorAttachments = {attachment(rgba32Float)};
        else
            d.colorAttachments = {attachment(rgba32Uint), attachment(r32Float)};
        return device.makeRenderPipeline(d);
    }

    // Also builds the clear pipeline, which differs in its fragment function alone. Both run
    // inside the coverage pass, so they declare its two attachments, and having no object stage
    // they need no payload or object limits.
    [[nodiscard]] Software::RenderPipeline resolvePipeline(const char* fragment = "resolveMultisampleTextureFragment") const {
        Software::Backend::MeshRenderPipelineDescriptor d;
        d.label = "Resolve Multisample Texture";
        d.meshFunction = function("resolveMultisampleTextureMesh");
        d.fragmentFunction = function(fragment);
        d.rasterSampleCount = 1;
        d.rasterizationEnabled = true;
        d.colorAttachments = {attachment(rgba32Uint), attachment(r32Float)};
        return device.makeRenderPipeline(d);
    }

    Software::Library library;
    Software::RenderPipeline shape;
    Software::RenderPipeline seed;
    Software::RenderPipeline resolve;
    Software::RenderPipeline clear;
};

} // namespace TarvoCore::Tests::Shader
