/*
 * Draws small scenes through the software render encoder and compares the pixels with values
 * worked out by hand, by formula or by a second way of drawing the same thing. Stage functions
 * written in C++ are put into a registry by the fixture, looked up by name and built into
 * pipelines; its helpers then make targets, passes and vertices. A test makes a buffer and an
 * encoder, binds and draws, ends the encoding, commits, waits for completion and only then reads
 * the target. Many fragments are built to expose one property, such as the number of writes, the
 * primitive order or the span length. The worker count is shared by the whole process, so the
 * fixture resets it after each test.
 */
#include "TarvoCore/gpu/software/RenderCommandEncoder.hpp"

#include "TarvoCore/gpu/software/Allocation.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
    using TarvoCore::Tests::GPU::describeTexture;
    using TarvoCore::Tests::GPU::ErrorLogCapture;

    // The two Literal formats hold raw integers. The fragments that draw into them update the
    // texel memory themselves, and the tests compare integers and not colours.
    const Common::PixelFormat r32Float{Type::Float, Format::R, Encoding::Normalised};
    const Common::PixelFormat r32Uint{Type::UInt32, Format::R, Encoding::Literal};
    const Common::PixelFormat rgba32Float{Type::Float, Format::RGBA, Encoding::Normalised};
    const Common::PixelFormat rgba8Unorm{Type::UInt8, Format::RGBA, Encoding::Normalised};
    const Common::PixelFormat rgba16Float{Type::Half, Format::RGBA, Encoding::Normalised};
    const Common::PixelFormat r16Unorm{Type::UInt16, Format::R, Encoding::Normalised};
    const Common::PixelFormat rgba32Uint{Type::UInt32, Format::RGBA, Encoding::Literal};

    /// A vertex of the test buffers: clip position and four varyings.
    struct Vertex
    {
        // Eight floats without padding, 32 bytes in all, so three vertices are the 96 bytes that
        // the capture test expects in its trace. The stage functions index arrays of this type by
        // vertex number, and the mesh functions copy each half as 16 bytes.
        float position[4];
        float varyings[4];
    };

    // Stage functions of the tests.

    void bufferVertex(Software::VertexCall& call)
    {
        // The count asked for runs from the start of the buffer and not from this group, because
        // the loop indexes with first() + i. A group of 32 vertices that starts at vertex 64 needs
        // 96 elements. The varyings are copied as well, so the function is registered with four of
        // them.
        const Vertex* vertices = call.bufferAs<const Vertex>(0, call.first() + call.groupSize.x);
        for (std::uint32_t i = 0; i < call.groupSize.x; ++i)
        {
            const Vertex& v = vertices[call.first() + i];
            std::memcpy(call.position(i), v.position, sizeof v.position);
            std::memcpy(call.varyings(i), v.varyings, sizeof v.varyings);
        }
    }

    /// Writes the positions of vertex buffer 0, and no varyings.
    void positionVertex(Software::VertexCall& call)
    {
        // Registered with no varyings, so it must not touch the varyings of the call. The values
        // in the buffer's vertices are left unread, which one test uses to show that they do not
        // leak into the fragments.
        const Vertex* vertices = call.bufferAs<const Vertex>(0, call.first() + call.groupSize.x);
        for (std::uint32_t i = 0; i < call.groupSize.x; ++i)
            std::memcpy(call.position(i), vertices[call.first() + i].position, sizeof vertices[i].position);
    }

    /// Writes the positions of vertex buffer 0 and sends each triangle to
    /// the layer of its index, through its first vertex (the others name
    /// layer 9).
    void layerVertex(Software::VertexCall& call)
    {
        // The positions come from the function above; the layers are added here. Vertex 6 is the
        // first of triangle 2 and names layer 2, while vertices 7 and 8 name layer 9. A renderer
        // that took the layer from another vertex would therefore send the triangle to a layer
        // that no test has. The rule holds for triangle lists that start at vertex 0.
        positionVertex(call);
        for (std::uint32_t i = 0; i < call.groupSize.x; ++i)
        {
            const std::uint32_t vertex = call.first() + i;
            call.setLayer(i, vertex % 3 == 0 ? vertex / 3 : 9);
        }
    }

    /// Writes (1, 1, 1, 1): with additive blending, a count of writes.
    void countFragment(Software::FragmentCall& call)
    {
        // Colours are stored channel by channel: color(0, c) points to one float per pixel of the
        // span for channel c of attachment 0. With factors one and one, a pixel that two triangles
        // both claim reads 2 and a pixel that neither claims keeps its clear value.
        for (std::uint32_t c = 0; c < 4; ++c)
            std::fill(call.color(0, c), call.color(0, c) + call.count, 1.0f);
    }

    /// Writes the four varyings.
    void varyingFragment(Software::FragmentCall& call)
    {
        for (std::uint32_t c = 0; c < 4; ++c)
            std::copy(call.varying(c), call.varying(c) + call.count, call.color(0, c));
    }

    /// Writes the four varyings and discards the pixels whose x + 2 y is a
    /// multiple of 5.
    void discardingFragment(Software::FragmentCall& call)
    {
        varyingFragment(call);
        // Bit k stands for pixel x + k of the span. At x 3 and y 1 the sum is 5 for k 0, so bit 0
        // is set, and the next is bit 5. The 64-bit one is needed because wide spans hold up to 64
        // pixels, and shifting a 32-bit value by 32 or more is undefined. The colours are written
        // for discarded pixels too, so it is the mask alone that keeps them out of the target.
        for (std::uint32_t k = 0; k < call.count; ++k)
            if ((call.x + k + 2 * call.y) % 5 == 0)
                call.discarded |= std::uint64_t{1} << k;
    }

    /// Writes the pixel count of its call.
    void spanCountFragment(Software::FragmentCall& call)
    {
        // Makes the cutting of rows into calls visible: each pixel ends up holding the length of
        // the span it was drawn in.
        std::fill(call.color(0, 0), call.color(0, 0) + call.count, static_cast<float>(call.count));
    }

    /// Writes the colour of fragment bytes 0.
    void colorFragment(Software::FragmentCall& call)
    {
        // One colour for the whole span, taken from the bytes that were bound when the draw was
        // recorded. This is what lets a test tell the bindings of one draw from those of another.
        const auto& color = call.bytes<std::array<float, 4>>(0);
        for (std::uint32_t c = 0; c < 4; ++c)
            std::fill(call.color(0, c), call.color(0, c) + call.count, color[c]);
    }

    /// Programmable: folds the primitive index into attachment 0 (R32Uint).
    void foldFragment(Software::FragmentCall& call)
    {
        // Multiplying before adding makes the result depend on the order. From 0, primitives 0 and
        // 1 give 1 * 31 + 2 = 33; the other way round they give 2 * 31 + 1 = 63. The added 1 makes
        // primitive 0 leave a mark on a cleared texel. Overflow wraps, as these are unsigned, and
        // the test's own sum wraps in the same way.
        const Software::AttachmentSpan target = call.attachment(0);
        for (std::uint32_t k = 0; k < call.count; ++k)
        {
            std::uint32_t value;
            std::memcpy(&value, target.texel(k), 4);
            value = value * 31u + call.primitiveIndex + 1u;
            std::memcpy(target.texel(k), &value, 4);
        }
    }

    /// Programmable: adds 1 to the coverage count of attachment 0 (RGBA32Uint).
    void coverFragment(Software::FragmentCall& call)
    {
        // Uses the first four of the texel's 16 bytes as a counter and leaves the rest alone. It
        // reads and writes the attachment's memory directly, so neither blending nor the write
        // mask of the pipeline takes part.
        const Software::AttachmentSpan coverage = call.attachment(0);
        for (std::uint32_t k = 0; k < call.count; ++k)
        {
            std::uint32_t value;
            std::memcpy(&value, coverage.texel(k), 4);
            value += 1;
            std::memcpy(coverage.texel(k), &value, 4);
        }
    }

    /// Programmable: attachment 1 (R16Unorm) = coverage count / 4.
    void resolveFragment(Software::FragmentCall& call)
    {
        // Runs later in the same pass as the coverage draws and reads what they left at this
        // pixel: a count of 3 gives 0.75. The coverage is thus used up inside the pass and never
        // has to be stored. The write call converts the float to the format of attachment 1.
        const Software::AttachmentSpan coverage = call.attachment(0);
        const Software::AttachmentSpan resolved = call.attachment(1);
        for (std::uint32_t k = 0; k < call.count; ++k)
        {
            std::uint32_t value;
            std::memcpy(&value, coverage.texel(k), 4);
            resolved.write(k, {static_cast<float>(value) / 4.0f, 0, 0, 1});
        }
    }

    /// Writes 1/4 more than fragment texture 0 (R32Float) holds at the pixel.
    void sampleFragment(Software::FragmentCall& call)
    {
        // Reads through a bound texture and not through the attachment, although a test binds the
        // very texture it draws into. The 1/4 added shows which state was read: from 0.25 the
        // result is 0.5, from an earlier result of 0.5 it would be 0.75.
        const Software::TextureView below = call.textureView(0);
        for (std::uint32_t k = 0; k < call.count; ++k)
            call.color(0, 0)[k] = below.read(call.x + k, call.y)[0] + 0.25f;
        for (std::uint32_t c = 1; c < 4; ++c)
            std::fill(call.color(0, c), call.color(0, c) + call.count, 1.0f);
    }

    /// Reads fragment buffer 9, which nothing binds.
    void faultingFragment(Software::FragmentCall& call)
    {
        (void)call.buffer(9);
    }

    /// One mesh group per object thread, payload: the object group's first thread.
    void triangleObject(Software::ObjectCall& call)
    {
        // Passes the number of the group's first thread on in the first four payload bytes and
        // asks for as many mesh groups as the group has threads. With 100 threads in groups of 8,
        // group 12 starts at 96 and has 4 threads left, so it asks for 4 mesh groups, which draw
        // triangles 96 to 99.
        const std::uint32_t first = call.origin().x;
        std::memcpy(call.payload.data(), &first, 4);
        call.setMeshThreadgroups({call.groupSize.x, 1, 1});
    }

    /// Emits triangle (payload + group x) of mesh buffer 0.
    void triangleMesh(Software::MeshCall& call)
    {
        // Works with and without an object stage. Without one the payload is empty, first stays 0
        // and the group position is the triangle itself. With one, a payload of 96 and group
        // position 3 give triangle 99.
        std::uint32_t first = 0;
        if (!call.payload.empty())
            std::memcpy(&first, call.payload.data(), 4);
        const std::uint32_t triangle = first + call.groupPosition.x;
        // Asks for the vertices up to the end of this triangle, counted from the start of the
        // buffer: triangle 99 needs 300, of which the last three are used.
        const Vertex* vertices = call.bufferAs<const Vertex>(0, 3 * (triangle + 1));
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            std::memcpy(call.position(i), vertices[3 * triangle + i].position, 16);
            std::memcpy(call.varyings(i), vertices[3 * triangle + i].varyings, 16);
        }
        call.setTriangle(0, 0, 1, 2);
        call.setPrimitiveCount(1);
    }

    /// The triangle of its group index from mesh buffer 0, sent to the layer
    /// of that index through its first vertex (the others name layer 9).
    void layerMesh(Software::MeshCall& call)
    {
        // The mesh counterpart of layerVertex, for pipelines without an object stage: the group
        // position is both the triangle and its layer. No varyings are written, in line with the
        // zero it is registered with.
        const std::uint32_t triangle = call.groupPosition.x;
        const Vertex* vertices = call.bufferAs<const Vertex>(0, 3 * (triangle + 1));
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            std::memcpy(call.position(i), vertices[3 * triangle + i].position, 16);
            call.setLayer(i, i == 0 ? triangle : 9);
        }
        call.setTriangle(0, 0, 1, 2);
        call.setPrimitiveCount(1);
    }

    /// Programmable with flat varyings: counts each pixel's fragments in word
    /// 0 of attachment 0 (RGBA32Uint) and folds the bits of the four
    /// varyings into words 1 to 3.
    void flatFoldFragment(Software::FragmentCall& call)
    {
        // Flat varyings have one value for the span, so element 0 is read once and used at each
        // pixel. The folds multiply before they add, so a missing, doubled or reordered fragment
        // changes the words. Working on the bits rather than the floats keeps infinities exact.
        const Software::AttachmentSpan target = call.attachment(0);
        std::uint32_t bits[4];
        for (std::uint32_t v = 0; v < 4; ++v)
            bits[v] = std::bit_cast<std::uint32_t>(call.varying(v)[0]);
        for (std::uint32_t k = 0; k < call.count; ++k)
        {
            std::uint32_t words[4];
            std::memcpy(words, target.texel(k), 16);
            words[0] += 1;
            words[1] = words[1] * 31u + bits[0];
            // Two varyings share this word, because a 16-byte texel has four words and the first
            // is taken by the count.
            words[2] = words[2] * 31u + (bits[1] ^ bits[2]);
            words[3] = words[3] * 31u + bits[3];
            std::memcpy(target.texel(k), words, 16);
        }
    }

    /// Programmable: the bits of the four varyings at the first pixel of its
    /// span, into that pixel of attachment 0 (RGBA32Uint).
    void firstPixelFragment(Software::FragmentCall& call)
    {
        // Marks where spans start: just the first texel of the span is written and the others keep
        // the cleared zero. The same function is registered once as flat and once as interpolated,
        // so that a test can compare the bits of both at the same pixels.
        const Software::AttachmentSpan target = call.attachment(0);
        std::uint32_t words[4];
        for (std::uint32_t v = 0; v < 4; ++v)
            words[v] = std::bit_cast<std::uint32_t>(call.varying(v)[0]);
        std::memcpy(target.texel(0), words, 16);
    }

    /// Emits quad (group x) of mesh buffer 0, four vertices each, as the
    /// triangles (0, 1, 2) and (1, 3, 2).
    void quadMesh(Software::MeshCall& call)
    {
        // The callers give the corners as left-top, right-top, left-bottom and right-bottom for
        // x[0], x[1] and y[0], y[1]. The two triangles then share the edge from corner 1 to corner
        // 2. Quad 2 uses vertices 8 to 11, so 12 are asked for.
        const std::uint32_t quad = call.groupPosition.x;
        const Vertex* vertices = call.bufferAs<const Vertex>(0, 4 * (quad + 1));
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            std::memcpy(call.position(i), vertices[4 * quad + i].position, 16);
            std::memcpy(call.varyings(i), vertices[4 * quad + i].varyings, 16);
        }
        call.setTriangle(0, 0, 1, 2);
        call.setTriangle(1, 1, 3, 2);
        call.setPrimitiveCount(2);
    }

    /// A full-target triangle pair for resolves (no buffers).
    void fullTargetMesh(Software::MeshCall& call)
    {
        // The corners of clip space, so the pair covers any target whatever its size. The
        // triangles share one diagonal, and a pixel centre on it must go to just one of them, or
        // the resolve would run twice there.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            float* p = call.position(i);
            p[0] = corners[i][0];
            p[1] = corners[i][1];
            p[2] = 0;
            p[3] = 1;
        }
        call.setTriangle(0, 0, 1, 2);
        call.setTriangle(1, 1, 3, 2);
        call.setPrimitiveCount(2);
    }

    class RenderCommandEncoderTest : public ::testing::Test
    {
    protected:
        RenderCommandEncoderTest()
        {
            using Stage = Software::FunctionStage;
            // Each function gets a name, a stage and a factory; the last member of the entry stays
            // empty. Pipelines find the functions again by these names, so a spelling here must
            // match the one used in a test.
            const auto add = [&](const char* name, Stage stage, Software::FunctionFactory factory)
            { registry.add({name, stage, std::move(factory), {}}); };
            // The braces give the number of varyings, then whether a fragment is programmable,
            // whether its varyings are flat and whether it takes wide spans. The same C++ function
            // may be added twice with other flags, as countFragment is, so that a test can compare
            // two ways of drawing with one shader.
            add("Test::bufferVertex", Stage::Vertex, Software::renderFactory(&bufferVertex, {4, false}));
            add("Test::positionVertex", Stage::Vertex, Software::renderFactory(&positionVertex, {0, false}));
            add("Test::layerVertex", Stage::Vertex, Software::renderFactory(&layerVertex, {0, false}));
            add("Test::countFragment", Stage::Fragment, Software::renderFactory(&countFragment, {0, false}));
            add("Test::wideCountFragment", Stage::Fragment,
                Software::renderFactory(&countFragment, {0, false, false, true}));
            add("Test::varyingFragment", Stage::Fragment, Software::renderFactory(&varyingFragment, {4, false}));
            add("Test::wideVaryingFragment", Stage::Fragment,
                Software::renderFactory(&varyingFragment, {4, false, false, true}));
            add("Test::discardingFragment", Stage::Fragment, Software::renderFactory(&discardingFragment, {4, false}));
            add("Test::wideDiscardingFragment", Stage::Fragment,
                Software::renderFactory(&discardingFragment, {4, false, false, true}));
            add("Test::spanCountFragment", Stage::Fragment, Software::renderFactory(&spanCountFragment, {0, false}));
            add("Test::wideSpanCountFragment", Stage::Fragment,
                Software::renderFactory(&spanCountFragment, {0, false, false, true}));
            add("Test::colorFragment", Stage::Fragment, Software::renderFactory(&colorFragment, {0, false}));
            add("Test::foldFragment", Stage::Fragment, Software::renderFactory(&foldFragment, {0, true}));
            add("Test::coverFragment", Stage::Fragment, Software::renderFactory(&coverFragment, {0, true}));
            add("Test::resolveFragment", Stage::Fragment, Software::renderFactory(&resolveFragment, {0, true}));
            add("Test::faultingFragment", Stage::Fragment, Software::renderFactory(&faultingFragment, {0, false}));
            add("Test::sampleFragment", Stage::Fragment, Software::renderFactory(&sampleFragment, {0, false}));
            add("Test::triangleObject", Stage::Object, Software::renderFactory(&triangleObject, {}));
            add("Test::triangleMesh", Stage::Mesh, Software::renderFactory(&triangleMesh, {4, false}));
            add("Test::layerMesh", Stage::Mesh, Software::renderFactory(&layerMesh, {0, false}));
            add("Test::fullTargetMesh", Stage::Mesh, Software::renderFactory(&fullTargetMesh, {0, false}));
            add("Test::flatFoldFragment", Stage::Fragment, Software::renderFactory(&flatFoldFragment, {4, true, true}));
            add("Test::quadMesh", Stage::Mesh, Software::renderFactory(&quadMesh, {4, false}));
            add("Test::flatFirstPixelFragment", Stage::Fragment,
                Software::renderFactory(&firstPixelFragment, {4, true, true}));
            add("Test::firstPixelFragment", Stage::Fragment, Software::renderFactory(&firstPixelFragment, {4, true}));
            library = Software::Library::withRegistry(registry);
        }

        // The worker count outlives the fixture. Without this reset, a test that set 1, 3 or 16
        // workers would change how the next test runs, even when it left early through a failed
        // assertion.
        ~RenderCommandEncoderTest() override { Software::setWorkerCount(0); }

        [[nodiscard]] Software::Function function(const char* name) const { return library.makeFunction({name, "", {}, 0}); }

        // The defaults weigh the source by one and the destination by zero and add them, which
        // replaces the old value, and blending is off besides. Factors 1 and 1 add the new value
        // to the old, which the counting tests use. RGB and alpha get the same factors and the
        // same operation, so a test can name a pipeline's blending with three numbers.
        [[nodiscard]] static Common::RenderPipelineColorAttachmentDescriptor attachment(
            const Common::PixelFormat& format, bool blending = false, std::uint32_t source = 1,
            std::uint32_t destination = 0, std::uint32_t operation = 0)
        {
            Common::RenderPipelineColorAttachmentDescriptor a;
            a.pixelFormat = format;
            a.writeMask = {true, true, true, true};
            a.blendingEnabled = blending;
            a.rgbBlendOperation = a.alphaBlendOperation = operation;
            a.sourceRGBBlendFactor = a.sourceAlphaBlendFactor = source;
            a.destinationRGBBlendFactor = a.destinationAlphaBlendFactor = destination;
            return a;
        }

        // The fragment's name becomes the label, and the capture test expects that label in its
        // trace. The attachments must be listed in the order of the pass's targets, as the
        // fragments address them by index.
        [[nodiscard]] Software::RenderPipeline pipeline(
            const char* fragment, std::vector<Common::RenderPipelineColorAttachmentDescriptor> attachments,
            const char* vertex = "Test::bufferVertex")
        {
            Software::Backend::RenderPipelineDescriptor d;
            d.label = fragment;
            d.vertexFunction = function(vertex);
            d.fragmentFunction = function(fragment);
            d.rasterSampleCount = 1;
            d.rasterizationEnabled = true;
            d.colorAttachments = std::move(attachments);
            return device.makeRenderPipeline(d);
        }

        // A null object name leaves the object function out, and the mesh stage then sees an empty
        // payload. The payload length is set either way; triangleObject fills the first 4 of the
        // 16 bytes.
        [[nodiscard]] Software::RenderPipeline meshPipeline(
            const char* object, const char* mesh, const char* fragment,
            std::vector<Common::RenderPipelineColorAttachmentDescriptor> attachments)
        {
            Software::Backend::MeshRenderPipelineDescriptor d;
            d.label = mesh;
            if (object != nullptr)
                d.objectFunction = function(object);
            d.meshFunction = function(mesh);
            d.fragmentFunction = function(fragment);
            d.payloadMemoryLength = 16;
            d.rasterSampleCount = 1;
            d.rasterizationEnabled = true;
            d.colorAttachments = std::move(attachments);
            return device.makeRenderPipeline(d);
        }

        // The type follows from the number of slices: one gives a plain two-dimensional texture,
        // more give an array. The refusal test depends on this, since a pass with two layers is
        // refused for a plain texture.
        [[nodiscard]] Software::Texture texture(const Common::PixelFormat& format, std::int32_t width,
                                                std::int32_t height, std::uint64_t levels = 1,
                                                std::uint64_t slices = 1)
        {
            return device.makeTexture(describeTexture(
                slices > 1 ? Common::TextureType::TwoDimensionalArray : Common::TextureType::TwoDimensional,
                {width, height, 1}, format, levels, slices));
        }

        // Load action 1 keeps the contents and 2 clears; store action 1 stores, 0 does not and 2
        // resolves. The defaults clear and store. The clear colour stays at the descriptor's
        // default, and the counting tests expect that to be 0 in the first channel. Tests that
        // need a slice, a level or another clear colour change the returned descriptor before they
        // make the encoder.
        [[nodiscard]] static Common::RenderPassDescriptor<Software::Backend> pass(
            std::vector<Software::Texture> targets, std::uint32_t load = 2, std::uint32_t store = 1)
        {
            Common::RenderPassDescriptor<Software::Backend> d;
            for (const Software::Texture& target : targets)
            {
                Common::ColorAttachment<Software::Backend> a;
                a.texture = target;
                a.loadAction = load;
                a.storeAction = store;
                d.colorAttachments.push_back(a);
            }
            return d;
        }

        /// A vertex at pixel (x, y) of a width x height target.
        [[nodiscard]] static Vertex at(double x, double y, double width, double height,
                                       std::array<float, 4> varyings = {})
        {
            // Clip space runs from -1 to 1 with y upwards, pixels run downwards from the top left.
            // Pixel position (50, 10) on a 100 x 50 target becomes x 0 and y 0.6. Whole numbers
            // are the edges between pixels; the centre of pixel n lies at n + 0.5. The sum is done
            // in double and rounded to float once. With w at 1, perspective plays no part.
            return {{static_cast<float>(2.0 * x / width - 1.0), static_cast<float>(1.0 - 2.0 * y / height), 0.0f, 1.0f},
                    {varyings[0], varyings[1], varyings[2], varyings[3]}};
        }

        // Many callers pass a temporary list that is gone before the buffer runs, so the encoder
        // has to take the bytes at the call. They go to vertex buffer 0, where the vertex
        // functions look, and the draw starts at vertex 0.
        void draw(const Software::RenderCommandEncoder& encoder, const std::vector<Vertex>& vertices,
                  Software::PrimitiveType type = Software::PrimitiveType::Triangle)
        {
            encoder.setVertexBytes(vertices.data(), vertices.size() * sizeof(Vertex), 0);
            encoder.drawPrimitives(type, 0, vertices.size());
        }

        // Must come after endEncoding. A failed assertion leaves this helper and not the test that
        // called it: the failure is recorded with the buffer's error, and the test then goes on to
        // read the target.
        void run(const Software::CommandBuffer& buffer)
        {
            buffer.commit();
            buffer.waitUntilCompleted();
            ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
        }

        // Slice and level come after the channel, so a call that ends in 0, 1, 1 reads channel 0
        // of slice 1 at level 1. It must follow the completion of the buffer that draws into the
        // texture.
        [[nodiscard]] static float texelFloat(const Software::Texture& t, std::uint32_t x, std::uint32_t y,
                                              std::uint32_t channel = 0, std::uint32_t slice = 0,
                                              std::uint32_t level = 0)
        {
            return t.view(slice, level).read(x, y)[channel];
        }

        /// The count of writes per pixel of a quad drawn with additive blending.
        [[nodiscard]] std::vector<float> countQuad(std::int32_t width, std::int32_t height, double x0, double y0,
                                                   double x1, double y1, Software::PrimitiveType type,
                                                   const char* fragment = "Test::countFragment")
        {
            // Clears the target and adds 1 for each fragment, so the returned floats are counts of
            // writes. They are ordered row by row: pixel (x, y) is at y * width + x.
            const Software::Texture target = texture(r32Float, width, height);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            encoder.setRenderPipeline(pipeline(fragment, {attachment(r32Float, true, 1, 1)}));
            const double w = width, h = height;
            // A strip needs the four corners once. A list needs six vertices and names the two
            // ends of the shared diagonal, (x1, y0) and (x0, y1), in both triangles. The positions
            // of the repeated vertices are equal to the bit, so both triangles see the same edge.
            if (type == Software::PrimitiveType::TriangleStrip)
                draw(encoder, {at(x0, y0, w, h), at(x1, y0, w, h), at(x0, y1, w, h), at(x1, y1, w, h)}, type);
            else
                draw(encoder,
                     {at(x0, y0, w, h), at(x1, y0, w, h), at(x0, y1, w, h), at(x1, y0, w, h), at(x1, y1, w, h),
                      at(x0, y1, w, h)},
                     type);
            encoder.endEncoding();
            run(buffer);
            std::vector<float> counts;
            for (std::int32_t y = 0; y < height; ++y)
                for (std::int32_t x = 0; x < width; ++x)
                    counts.push_back(texelFloat(target, x, y));
            return counts;
        }

        Software::Device device = Software::makeDevice();
        // Made from the device, so it must stay declared after it: members are initialised in the
        // order of their declaration.
        Software::CommandQueue queue = device.makeCommandQueue({"Render", 16});
        Software::ShaderRegistry registry;
        Software::Library library;
    };

    /// Pixel centres inside [a, b): the first and one past the last pixel.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> centresIn(double a, double b)
    {
        // Pixel n belongs to the range when a <= n + 0.5 < b, which gives ceil(a - 0.5) and ceil(b
        // - 0.5). From 13.3 to 130.2 this is 13 and 130, so pixels 13 to 129. From 63.5 to 64.5 it
        // is 63 and 64, the one pixel 63: a centre exactly on the lower edge is in, one on the
        // upper edge is out. From 5.0 to 5.5 both are 5, so the range is empty.
        return {static_cast<std::int32_t>(std::ceil(a - 0.5)), static_cast<std::int32_t>(std::ceil(b - 0.5))};
    }

    // Quads as two triangles and as strips, whose wide fragments take them
    // as one rectangle.
    TEST_F(RenderCommandEncoderTest, QuadWritesEachPixelOnce)
    {
        struct Case
        {
            std::int32_t width, height;
            double x0, y0, x1, y1;
        };
        // The quads are given by two opposite corners in pixels. Fractions put the edges between,
        // on or beside pixel centres, so that both the edge rule and the borders between tiles of
        // 64 pixels are tried.
        const Case cases[] = {
            {67, 45, 0, 0, 67, 45},                // the whole odd-sized target
            {200, 150, 13.3, 50.7, 130.2, 140.9},  // crosses tile borders at 64 and 128
            {130, 130, 63.5, 63.5, 64.5, 64.5},    // one pixel at a four-tile corner
            {129, 70, 0.25, 1.75, 128.9, 69.1},
            {150, 90, 140.5, 80.5, 3.5, 2.5},      // corners given right to left, bottom to top
            {100, 80, 10.0, 5.0, 90.0, 5.5},       // no pixel centre between the rows
            {300, 40, -20.0, -3.25, 320.0, 37.75}, // beyond the target on every side
        };
        // Each case is drawn four times, as a list and as a strip, with narrow and with wide
        // spans. All four must give the same counts.
        for (const Case& c : cases)
            for (const auto type : {Software::PrimitiveType::Triangle, Software::PrimitiveType::TriangleStrip})
                for (const char* fragment : {"Test::countFragment", "Test::wideCountFragment"})
                {
                    const std::vector<float> counts =
                        countQuad(c.width, c.height, c.x0, c.y0, c.x1, c.y1, type, fragment);
                    // The smaller corner has to come first, as centresIn expects a <= b and one
                    // case gives its corners the other way round.
                    const auto [xa, xb] = centresIn(std::min(c.x0, c.x1), std::max(c.x0, c.x1));
                    const auto [ya, yb] = centresIn(std::min(c.y0, c.y1), std::max(c.y0, c.y1));
                    for (std::int32_t y = 0; y < c.height; ++y)
                        for (std::int32_t x = 0; x < c.width; ++x)
                        {
                            // The range needs no clamping to the target, because the loops visit
                            // just the target's own pixels. For the quad from -20 to 320 the range
                            // is -20 to 320, and x runs from 0 to 299, so the whole row is
                            // expected.
                            const float expected = x >= xa && x < xb && y >= ya && y < yb ? 1.0f : 0.0f;
                            ASSERT_EQ(counts[static_cast<std::size_t>(y * c.width + x)], expected)
                                << "pixel " << x << "," << y << " of case " << c.width << "x" << c.height << " type "
                                << static_cast<int>(type) << " " << fragment;
                        }
                }
    }

    TEST_F(RenderCommandEncoderTest, FanOfThinTrianglesLeavesNoGapAndNoOverlap)
    {
        // 400 thin triangles from an off-centre point to the boundary of the
        // square [20.2, 180.7) x [10.9, 150.3): their union is the square.
        const double w = 200, h = 160;
        const double left = 20.2, right = 180.7, top = 10.9, bottom = 150.3;
        std::vector<std::array<double, 2>> boundary;
        constexpr int perSide = 100;
        // Each side leaves out its end point, which the next side adds as its own start. This
        // gives 400 points without a repeat; a doubled corner would make a triangle without area.
        for (int i = 0; i < perSide; ++i)
            boundary.push_back({left + (right - left) * i / perSide, top});
        for (int i = 0; i < perSide; ++i)
            boundary.push_back({right, top + (bottom - top) * i / perSide});
        for (int i = 0; i < perSide; ++i)
            boundary.push_back({right - (right - left) * i / perSide, bottom});
        for (int i = 0; i < perSide; ++i)
            boundary.push_back({left, bottom - (bottom - top) * i / perSide});
        std::vector<Vertex> vertices;
        for (std::size_t i = 0; i < boundary.size(); ++i)
        {
            const auto& a = boundary[i];
            // The remainder joins the last point to the first, which closes the fan. Each spoke
            // from the centre is shared by two neighbouring triangles, so a pixel centre near it
            // is counted twice or not at all if the two disagree about the edge.
            const auto& b = boundary[(i + 1) % boundary.size()];
            vertices.push_back(at(97.31, 61.77, w, h));
            vertices.push_back(at(a[0], a[1], w, h));
            vertices.push_back(at(b[0], b[1], w, h));
        }
        const Software::Texture target = texture(r32Float, 200, 160);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
        encoder.setRenderPipeline(pipeline("Test::countFragment", {attachment(r32Float, true, 1, 1)}));
        draw(encoder, vertices);
        encoder.endEncoding();
        run(buffer);
        // The square's edges give pixels 20 to 180 across and 11 to 149 down. Inside, the count
        // must be exactly 1, outside exactly 0; the comparison needs no tolerance, because small
        // whole numbers are exact in a float.
        const auto [xa, xb] = centresIn(left, right);
        const auto [ya, yb] = centresIn(top, bottom);
        for (std::uint32_t y = 0; y < 160; ++y)
            for (std::uint32_t x = 0; x < 200; ++x)
                ASSERT_EQ(texelFloat(target, x, y),
                          static_cast<std::int32_t>(x) >= xa && static_cast<std::int32_t>(x) < xb &&
                                  static_cast<std::int32_t>(y) >= ya && static_cast<std::int32_t>(y) < yb
                              ? 1.0f
                              : 0.0f)
                    << x << "," << y;
    }

    TEST_F(RenderCommandEncoderTest, ScissorAndViewportClipExactly)
    {
        struct Case
        {
            Common::ScissorRect scissor;
            Software::Viewport viewport;
            std::int32_t x0, y0, x1, y1; ///< the pixels drawn
        };
        // In the first case the scissor alone limits the drawing: 5 + 20 = 25 and 7 + 30 = 37. In
        // the second the viewport does: it ends at 27.5 and 12.25, and pixels whose centres lie
        // inside are drawn, so 10 to 26 and 3 to 11. In the third both do: the viewport covers 50
        // to 90 and 60 to 100, the scissor starts at 60 and ends at row 70, which leaves 60 to 89
        // and 60 to 69.
        const Case cases[] = {
            {{5, 7, 20, 30}, {0, 0, 100, 80, 0, 1}, 5, 7, 25, 37},
            {{0, 0, 100, 80}, {10.5, 3.25, 17, 9, 0, 1}, 10, 3, 27, 12},
            {{60, 0, 100, 70}, {50, 60, 40, 40, 0, 1}, 60, 60, 90, 70}, // scissor past the target is clamped
        };
        for (const Case& c : cases)
        {
            const Software::Texture target = texture(r32Float, 100, 80);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            encoder.setRenderPipeline(pipeline("Test::countFragment", {attachment(r32Float, true, 1, 1)}));
            encoder.setScissorRect(c.scissor);
            // The triangle drawn next has its long edge where clip x + y is 6. The far corner of
            // clip space adds up to 2, so the triangle fills the viewport and the result shows the
            // two limits and nothing else.
            encoder.setViewport(c.viewport);
            // A triangle far larger than the clip volume.
            draw(encoder, {{{-3, -3, 0, 1}, {}}, {{9, -3, 0, 1}, {}}, {{-3, 9, 0, 1}, {}}});
            encoder.endEncoding();
            run(buffer);
            for (std::int32_t y = 0; y < 80; ++y)
                for (std::int32_t x = 0; x < 100; ++x)
                    ASSERT_EQ(texelFloat(target, x, y), x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1 ? 1.0f : 0.0f)
                        << x << "," << y << " with scissor x " << c.scissor.x;
        }
    }

    TEST_F(RenderCommandEncoderTest, TrianglesReachingFarBeyondTheTargetAreClippedNotDropped)
    {
        // A quad from (10.3, 10.6) to a corner 10^8 pixels away: every pixel
        // centre right of x 10.3, between y 10.6 and 40.2, is written once.
        const Software::Texture target = texture(r32Float, 90, 50);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
        encoder.setRenderPipeline(pipeline("Test::countFragment", {attachment(r32Float, true, 1, 1)}));
        // On a target 90 pixels wide this lies at a clip x of about 2.2 million, far outside the
        // range from -1 to 1. Edge sums over such distances need care with precision, as the near
        // edges at x 10.3 and y 10.6 must still fall on the right pixels.
        const double far = 1e8;
        draw(encoder, {at(10.3, 10.6, 90, 50), at(far, 10.6, 90, 50), at(10.3, 40.2, 90, 50), at(far, 40.2, 90, 50)},
             Software::PrimitiveType::TriangleStrip);
        encoder.endEncoding();
        run(buffer);
        // By the centre rule x 10.3 starts at pixel 10, whose centre is 10.5, while y 10.6 starts
        // at row 11, as 10.5 lies above the edge. The lower edge at 40.2 ends with row 39. A
        // dropped triangle would leave zeros, an overlap along the diagonal a 2.
        for (std::int32_t y = 0; y < 50; ++y)
            for (std::int32_t x = 0; x < 90; ++x)
                ASSERT_EQ(texelFloat(target, x, y), x >= 10 && y >= 11 && y < 40 ? 1.0f : 0.0f) << x << "," << y;
    }

    TEST_F(RenderCommandEncoderTest, VaryingsInterpolateLinearlyInScreenSpace)
    {
        // Varyings x/100 and y/50 at the corners give those values at every
        // pixel centre.
        const Software::Texture target = texture(rgba32Float, 100, 50);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
        encoder.setRenderPipeline(pipeline("Test::varyingFragment", {attachment(rgba32Float)}));
        draw(encoder, {at(0, 0, 100, 50, {0, 0, 0, 1}), at(100, 0, 100, 50, {1, 0, 0, 1}),
                       at(0, 50, 100, 50, {0, 1, 0, 1}), at(100, 50, 100, 50, {1, 1, 0, 1})},
             Software::PrimitiveType::TriangleStrip);
        encoder.endEncoding();
        run(buffer);
        for (std::uint32_t y = 0; y < 50; ++y)
            for (std::uint32_t x = 0; x < 100; ++x)
            {
                // The value is taken at the pixel centre, hence the half: pixel 49 of a row
                // expects 49.5 / 100 = 0.495, and the first row expects 0.5 / 50 = 0.01. The
                // strip's two triangles must agree on this across their diagonal. The tolerance
                // leaves room for float rounding, and is far smaller than the step of 0.01 between
                // neighbouring pixels.
                ASSERT_NEAR(texelFloat(target, x, y, 0), (x + 0.5) / 100.0, 1e-5) << x << "," << y;
                ASSERT_NEAR(texelFloat(target, x, y, 1), (y + 0.5) / 50.0, 1e-5) << x << "," << y;
            }
    }

    TEST_F(RenderCommandEncoderTest, VaryingsTheGeometryLacksReadZero)
    {
        // The fragment reads four varyings; the vertex function writes none.
        const Software::Texture target = texture(rgba32Float, 70, 70);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        auto descriptor = pass({target});
        // Any clear value but zero will do: a pixel that no fragment reached would keep 0.5 and so
        // differ from the zeros expected below.
        descriptor.colorAttachments[0].clearColor = {0.5, 0.5, 0.5, 0.5};
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(descriptor);
        // The pipeline pairs a fragment that reads four varyings with a vertex function registered
        // with none. It must still be made, and the missing values must read as zero. The first
        // triangle's vertices carry ones in the buffer, so a value that slipped through from there
        // would show as well.
        encoder.setRenderPipeline(pipeline("Test::varyingFragment", {attachment(rgba32Float)}, "Test::positionVertex"));
        draw(encoder, {at(0, 0, 70, 70, {1, 1, 1, 1}), at(70, 0, 70, 70, {1, 1, 1, 1}), at(0, 70, 70, 70, {1, 1, 1, 1}),
                       at(70, 0, 70, 70), at(70, 70, 70, 70), at(0, 70, 70, 70)});
        encoder.endEncoding();
        run(buffer);
        for (std::uint32_t y = 0; y < 70; ++y)
            for (std::uint32_t x = 0; x < 70; ++x)
                ASSERT_EQ(target.view().read(x, y), (Software::Float4{0, 0, 0, 0})) << x << "," << y;
    }

    TEST_F(RenderCommandEncoderTest, ProgrammableBlendingKeepsPrimitiveOrder)
    {
        // 24 triangles that each cover the whole target, folded in order at
        // every pixel, over many tiles and 16 workers.
        Software::setWorkerCount(16);
        std::vector<Vertex> vertices;
        for (int i = 0; i < 24; ++i)
        {
            // The scale grows from 1.0 to 3.3, so the triangles differ while each still covers the
            // target: its long edge lies at clip x + y = 2 s, and the far corner of the target
            // adds up to 2. The 24 fragments at a pixel therefore come from primitives 0 to 23,
            // with none missing.
            const float s = 1.0f + 0.1f * static_cast<float>(i);
            vertices.push_back({{-s, -s, 0, 1}, {}});
            vertices.push_back({{3 * s, -s, 0, 1}, {}});
            vertices.push_back({{-s, 3 * s, 0, 1}, {}});
        }
        const Software::Texture target = texture(r32Uint, 300, 200);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
        encoder.setRenderPipeline(pipeline("Test::foldFragment", {attachment(r32Uint)}));
        draw(encoder, vertices);
        encoder.endEncoding();
        run(buffer);
        std::uint32_t expected = 0;
        // The same fold as in foldFragment, started from the cleared 0 and run through the
        // primitives in order. If tiles or workers changed the order at one pixel, its value would
        // almost surely differ from this one.
        for (std::uint32_t p = 0; p < 24; ++p)
            expected = expected * 31u + p + 1u;
        for (std::uint32_t y = 0; y < 200; ++y)
            for (std::uint32_t x = 0; x < 300; ++x)
            {
                std::uint32_t value;
                // Copies the four raw bytes of the texel, since the value is an integer and
                // reading it as a colour would convert it to a float.
                std::memcpy(&value, target.view().texel(x, y), 4);
                ASSERT_EQ(value, expected) << x << "," << y;
            }
    }

    // Draws share a stage's bindings until one of them changes: each draw
    // keeps what was bound when it was recorded, through changes of the
    // other stage, repeated changes, and changes after the last draw.
    TEST_F(RenderCommandEncoderTest, EachDrawKeepsTheBindingsSetBeforeIt)
    {
        for (const std::size_t workers : {1u, 16u})
        {
            Software::setWorkerCount(workers);
            const Software::Texture target = texture(r32Float, 50, 10);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            encoder.setRenderPipeline(pipeline("Test::colorFragment", {attachment(r32Float)}));
            // Draws column c, ten pixels wide and the full height, as two triangles. It rebinds
            // the vertex bytes and leaves the fragment side alone, so the colour is the one last
            // set before it.
            const auto column = [&](int c) {
                const double x0 = 10.0 * c, x1 = x0 + 10.0;
                draw(encoder, {at(x0, 0, 50, 10), at(x1, 0, 50, 10), at(x0, 10, 50, 10), at(x1, 0, 50, 10),
                               at(x1, 10, 50, 10), at(x0, 10, 50, 10)});
            };
            // The array is local and gone when the lambda returns, so the encoder must have taken
            // a copy of its bytes by then.
            const auto color = [&](float v) {
                const std::array<float, 4> c{v, 0, 0, 1};
                encoder.setFragmentBytes(&c, sizeof c, 0);
            };
            color(1);
            column(0);
            column(1); // only the vertices changed
            // No draw comes between this colour and the next, so 5 must show in no column: a
            // change replaces the binding and does not queue up behind it.
            color(5);
            color(2);
            column(2);
            column(3);
            const Software::Texture other = texture(r32Float, 4, 4);
            encoder.setFragmentTexture(other, 0); // a fragment change the shader ignores
            column(4);
            color(9); // after the last draw
            encoder.endEncoding();
            run(buffer);
            // Columns 0 and 1 share the first colour. Columns 2 to 4 have the third, although a
            // texture was bound before column 4 and a last colour was set after it. A 9 here would
            // mean that draws read the bindings at the end of the encoding and not at their own
            // place in it.
            const float expected[] = {1, 1, 2, 2, 2};
            // Looks at the top-left and the bottom-right pixel of each column, which lie in
            // different triangles of its quad.
            for (int c = 0; c < 5; ++c)
                for (const auto& [x, y] : {std::pair{10 * c, 0}, std::pair{10 * c + 9, 9}})
                    EXPECT_EQ(texelFloat(target, x, y), expected[c]) << "column " << c << " workers " << workers;
        }
        Software::setWorkerCount(0);
    }

    // Each encoder starts as a new one, whatever the encoders made and let go
    // before it bound and set: no pipeline, every stage's tables empty, the
    // target's viewport and scissor; and its draws hold only what it bound.
    TEST_F(RenderCommandEncoderTest, AnEncoderStartsEmptyWhateverEarlierEncodersLeft)
    {
        // True when a stage has no buffer with a binding or an offset, no texture, no sampler and
        // no threadgroup memory. It goes through the whole tables, so leftovers at odd indices
        // such as texture 3 or mesh bytes 2 are found too.
        const auto emptyStage = [](const Software::Detail::ComputeBindings& b)
        {
            return std::all_of(b.buffers.begin(), b.buffers.end(),
                               [](const auto& e) { return !e.bound() && e.offset == 0; }) &&
                   std::all_of(b.textures.begin(), b.textures.end(), [](const auto& t) { return t == nullptr; }) &&
                   std::all_of(b.samplers.begin(), b.samplers.end(), [](const auto& t) { return t == nullptr; }) &&
                   std::all_of(b.threadgroupMemoryLengths.begin(), b.threadgroupMemoryLengths.end(),
                               [](std::uint32_t n) { return n == 0; });
        };
        const std::array<float, 4> color{7, 0, 0, 1};
        const Software::Texture other = texture(r32Float, 4, 4);
        for (int round = 0; round < 3; ++round)
        {
            // The width changes from 50 to 52 over the rounds. The viewport and scissor of a new
            // encoder must thus come from its own target; values kept from an earlier round would
            // be one pixel short.
            const Software::Texture target = texture(r32Float, 50 + round, 10);
            {
                // An encoder that binds to every stage and moves the viewport.
                const Software::CommandBuffer buffer = queue.makeCommandBuffer();
                const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
                encoder.setRenderPipeline(pipeline("Test::colorFragment", {attachment(r32Float)}));
                encoder.setFragmentBytes(&color, sizeof color, 0);
                encoder.setFragmentTexture(other, 3);
                encoder.setObjectBytes(&color, sizeof color, 1);
                encoder.setMeshBytes(&color, sizeof color, 2);
                // Unusual values, so that an encoder which took over this state would fail the
                // checks on origin and size below. The draw after them makes sure the state was
                // really used. The block then ends, so the buffer and encoder handles are gone
                // before the next ones are made.
                encoder.setViewport({1, 1, 2, 2, 0, 1});
                encoder.setScissorRect({1, 1, 1, 1});
                draw(encoder, {at(0, 0, 50, 10), at(50, 0, 50, 10), at(0, 10, 50, 10)});
                encoder.endEncoding();
                run(buffer);
            }
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            // Looks inside the encoder, as the public calls do not show its tables. The reference
            // stays good as long as the encoder handle above is in scope, and it sees the later
            // draw as well.
            const Software::Detail::RenderEncoderObject& record = *encoder.shared();
            EXPECT_EQ(record.pipeline, nullptr) << round;
            EXPECT_FALSE(record.ended) << round;
            EXPECT_EQ(record.viewport.originX, 0.0);
            EXPECT_EQ(record.viewport.originY, 0.0);
            EXPECT_EQ(record.viewport.width, 50.0 + round);
            EXPECT_EQ(record.viewport.height, 10.0);
            EXPECT_EQ(record.viewport.zfar, 1.0);
            EXPECT_EQ(record.scissor.x, 0u);
            EXPECT_EQ(record.scissor.y, 0u);
            EXPECT_EQ(record.scissor.width, 50u + round);
            EXPECT_EQ(record.scissor.height, 10u);
            for (const auto* stage : {&record.bindings.vertex, &record.bindings.fragment, &record.bindings.object,
                                      &record.bindings.mesh})
                EXPECT_TRUE(emptyStage(*stage)) << round;
            // The pipeline's fragment reads no bindings, and the draw binds vertex buffer 0 alone.
            // Its recorded bindings must show exactly that: buffer 0 for the vertex stage, and
            // nothing for the other three.
            encoder.setRenderPipeline(pipeline("Test::countFragment", {attachment(r32Float)}));
            draw(encoder, {at(0, 0, 50, 10), at(50, 0, 50, 10), at(0, 10, 50, 10)});
            ASSERT_EQ(record.pass->draws.size(), 1u);
            const Software::Detail::DrawBindings& drawn = record.pass->draws[0].bindings;
            EXPECT_TRUE(drawn.vertex.buffers[0].bound()) << round;
            EXPECT_TRUE(emptyStage(drawn.fragment)) << round;
            EXPECT_TRUE(emptyStage(drawn.object)) << round;
            EXPECT_TRUE(emptyStage(drawn.mesh)) << round;
            encoder.endEncoding();
            run(buffer);
        }
    }

    TEST_F(RenderCommandEncoderTest, MemorylessCoverageResolvesInThePassAndAllocatesNothingWhole)
    {
        Common::TextureDescriptor coverageDescriptor =
            describeTexture(Common::TextureType::TwoDimensional, {512, 512, 1}, rgba32Uint);
        coverageDescriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        const Software::Texture resolved = texture(r16Unorm, 512, 512);
        // As in the coverage pair, the coverage attachment has no channel
        // written: programmable fragments update it all the same.
        Common::RenderPipelineColorAttachmentDescriptor none = attachment(rgba32Uint);
        // The mask stops fixed colour output to the coverage texture. The fragments write the
        // texel memory themselves, so their counts must arrive in spite of it.
        none.writeMask = {false, false, false, false};
        // Both pipelines list the two attachments of the pass, though coverFragment touches just
        // the first. The first resolves nothing, the second adds nothing, and they share the
        // attachment memory by staying in one pass.
        const Software::RenderPipeline cover = pipeline("Test::coverFragment", {none, attachment(r16Unorm)});
        const Software::RenderPipeline resolve =
            meshPipeline(nullptr, "Test::fullTargetMesh", "Test::resolveFragment", {none, attachment(r16Unorm)});
        ASSERT_TRUE(cover && resolve);

        // Read after the resolved texture and the pipelines are made, so the difference below
        // counts what the coverage texture, the encoder and the pass need, and not the memory of
        // the target.
        const std::uint64_t before = Software::Detail::Allocation::totalAllocated();
        const Software::Texture coverage = device.makeTexture(coverageDescriptor);
        ASSERT_TRUE(coverage.memoryless());
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        // The coverage attachment is neither loaded nor stored, which a memoryless texture
        // requires for its store action. The expected zeros on the right half also mean that its
        // counts must start at 0 under this load action. The next line stores the resolved
        // attachment, the one that is read afterwards.
        auto descriptor = pass({coverage, resolved}, 0, 0);
        descriptor.colorAttachments[1].storeAction = 1;
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(descriptor);
        ASSERT_TRUE(encoder);
        encoder.setRenderPipeline(cover);
        // The left half covered twice, the top-left quarter once more.
        const std::vector<Vertex> left{at(0, 0, 512, 512), at(256, 0, 512, 512), at(0, 512, 512, 512),
                                       at(256, 0, 512, 512), at(256, 512, 512, 512), at(0, 512, 512, 512)};
        draw(encoder, left);
        draw(encoder, left);
        draw(encoder, {at(0, 0, 512, 512), at(256, 0, 512, 512), at(0, 256, 512, 512), at(256, 0, 512, 512),
                       at(256, 256, 512, 512), at(0, 256, 512, 512)});
        encoder.setRenderPipeline(resolve);
        // One mesh group draws the full-target pair. It has to come after the coverage draws,
        // since its fragments read the counts that those left at their pixel.
        encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        encoder.endEncoding();
        run(buffer);
        // Far less than the 4 MiB of the coverage texture was allocated.
        EXPECT_LT(Software::Detail::Allocation::totalAllocated() - before, std::uint64_t{512} * 512 * 16 / 4);
        // The draws above give counts of 3, 2 and 0, and a quarter of each is the value expected.
        // Pixel (255, 255) is the last one inside the top-left quarter and still has 3. A whole
        // coverage texture would take 512 * 512 * 16 bytes, and the limit above allows a quarter
        // of that, 1 MiB.
        const struct
        {
            std::uint32_t x, y;
            float value;
        } expected[] = {{10, 10, 0.75f}, {255, 255, 0.75f}, {10, 300, 0.5f}, {300, 10, 0.0f}, {511, 511, 0.0f}};
        // The tolerance is one step of a 16-bit normalised value. It is needed because 0.75 is
        // 49151.25 steps and 0.5 is 32767.5, so neither can be held exactly.
        for (const auto& e : expected)
            EXPECT_NEAR(texelFloat(resolved, e.x, e.y), e.value, 1.0 / 65535) << e.x << "," << e.y;
    }

    TEST_F(RenderCommandEncoderTest, MeshTrianglesEqualTheSameTrianglesDrawnDirectly)
    {
        // The fixed seed gives the same triangles on each run, so a failure can be repeated. The
        // coordinates reach 20 pixels past each side of the target, so some triangles need
        // clipping.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(-20.0, 220.0);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        std::vector<Vertex> vertices;
        for (int i = 0; i < 300; ++i)
            vertices.push_back(at(coordinate(random), coordinate(random), 200, 200,
                                  {value(random), value(random), value(random), 0.5f}));
        // Renders the same 100 triangles by one of three routes and returns the raw bytes. There
        // is no blending, so the last triangle over a pixel wins, and the routes can agree only if
        // the mesh stage keeps the triangles in the order of their numbers.
        const auto render = [&](bool mesh, bool object)
        {
            const Software::Texture target = texture(rgba32Float, 200, 200);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            if (mesh)
            {
                encoder.setRenderPipeline(meshPipeline(object ? "Test::triangleObject" : nullptr, "Test::triangleMesh",
                                                       "Test::varyingFragment", {attachment(rgba32Float)}));
                encoder.setMeshBytes(vertices.data(), vertices.size() * sizeof(Vertex), 0);
                // Asks for 100 threads in all, with object groups of 8 and mesh groups of 1.
                // Without an object function this gives one mesh group per triangle. With one it
                // gives 13 object groups, the last with 4 threads, which pass their first thread
                // on in the payload.
                encoder.drawMeshThreads({100, 1, 1}, {8, 1, 1}, {1, 1, 1});
            }
            else
            {
                encoder.setRenderPipeline(pipeline("Test::varyingFragment", {attachment(rgba32Float)}));
                draw(encoder, vertices);
            }
            encoder.endEncoding();
            run(buffer);
            std::vector<std::byte> bytes(std::size_t{200} * 200 * 16);
            EXPECT_TRUE(target.getBytes(bytes.data(), 0, 0, {{0, 0, 0}, {200, 200, 1}}, 0, 0));
            return bytes;
        };
        const std::vector<std::byte> direct = render(false, false);
        EXPECT_EQ(render(true, false), direct);
        EXPECT_EQ(render(true, true), direct);
        // Guards against an empty comparison: three images of nothing but zeros would be equal as
        // well.
        EXPECT_NE(std::count(direct.begin(), direct.end(), std::byte{0}), static_cast<std::ptrdiff_t>(direct.size()));
    }

    TEST_F(RenderCommandEncoderTest, MeshQuadsOfFlatFragmentsCoverWhatTheirTrianglesCover)
    {
        // Axis-aligned quads (edges on pixel centres, in every corner order,
        // reaching past the target) with one value per varying are kept
        // as rectangles; those with a zero, differing or non-finite value,
        // or a corner off the rectangle, stay triangles. Either way every
        // pixel sees the fragments and varyings of the same triangles drawn
        // directly.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> coordinate(-20.0, 150.0);
        std::uniform_int_distribution<int> centre(-5, 135);
        std::uniform_real_distribution<float> value(0.25f, 4.0f);
        std::vector<Vertex> quads;
        for (int q = 0; q < 400; ++q)
        {
            double x[2] = {coordinate(random), coordinate(random)};
            double y[2] = {coordinate(random), coordinate(random)};
            // Puts one vertical and one horizontal edge exactly on pixel centres, where the rule
            // for shared edges decides who owns the pixel. The opposite edges stay random. As the
            // two x and the two y are not sorted, the corners come in each of the four orders.
            if (q % 3 == 0)
            {
                x[0] = centre(random) + 0.5;
                y[1] = centre(random) + 0.5;
            }
            // Makes the quad a quarter of a pixel wide, so it holds at most one column of centres
            // and often none.
            if (q % 7 == 0)
                x[1] = x[0] + 0.25;
            const float v = value(random);
            // The values are never zero at first, as value gives 0.25 or more, and one of them is
            // negative. The cases below then spoil one property at a time. Quad 0 meets all the
            // conditions, since 0 is a multiple of each number.
            std::array<float, 4> varyings{v, value(random), -v, 1.5f};
            if (q % 11 == 0)
                varyings[1] = 0.0f;
            if (q % 13 == 0)
                varyings[2] = std::numeric_limits<float>::infinity();
            std::array<Vertex, 4> corners{at(x[0], y[0], 128, 128, varyings), at(x[1], y[0], 128, 128, varyings),
                                          at(x[0], y[1], 128, 128, varyings), at(x[1], y[1], 128, 128, varyings)};
            // Corner 3 belongs to the second triangle alone, so the two halves of the quad no
            // longer share one flat value and may not be drawn as one rectangle.
            if (q % 17 == 0)
                corners[3].varyings[0] += 1.0f;
            // A shift of 0.01 in clip space is 0.64 pixels on a target of 128, enough to bend the
            // right edge over some pixel centres.
            if (q % 19 == 0)
                corners[3].position[0] += 0.01f;
            quads.insert(quads.end(), corners.begin(), corners.end());
        }
        const auto render = [&](bool mesh)
        {
            const Software::Texture target = texture(rgba32Uint, 128, 128);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            if (mesh)
            {
                encoder.setRenderPipeline(
                    meshPipeline(nullptr, "Test::quadMesh", "Test::flatFoldFragment", {attachment(rgba32Uint)}));
                encoder.setMeshBytes(quads.data(), quads.size() * sizeof(Vertex), 0);
                encoder.drawMeshThreads({static_cast<std::uint32_t>(quads.size() / 4), 1, 1}, {1, 1, 1}, {1, 1, 1});
            }
            else
            {
                std::vector<Vertex> triangles;
                // Spells out the triangles (0, 1, 2) and (1, 3, 2) in the order that quadMesh
                // emits them. The folds depend on the order, so both routes must put the
                // primitives in the same one.
                for (std::size_t q = 0; q < quads.size(); q += 4)
                    for (const std::size_t corner : {0, 1, 2, 1, 3, 2})
                        triangles.push_back(quads[q + corner]);
                encoder.setRenderPipeline(pipeline("Test::flatFoldFragment", {attachment(rgba32Uint)}));
                draw(encoder, triangles);
            }
            encoder.endEncoding();
            run(buffer);
            std::vector<std::uint32_t> words(std::size_t{128} * 128 * 4);
            EXPECT_TRUE(target.getBytes(words.data(), 0, 0, {{0, 0, 0}, {128, 128, 1}}, 0, 0));
            return words;
        };
        // The words are compared as integers. Comparing them as floats would go wrong for bit
        // patterns that happen to be NaN, which is unequal to itself.
        const std::vector<std::uint32_t> direct = render(false);
        EXPECT_EQ(render(true), direct);
        // Word 0 of a texel counts its fragments. More than 10 on some pixel shows that the quads
        // really pile up, so that equal folds say something about order and not just about
        // coverage.
        std::uint32_t most = 0;
        for (std::size_t i = 0; i < direct.size(); i += 4)
            most = std::max(most, direct[i]);
        EXPECT_GT(most, 10u);
    }

    TEST_F(RenderCommandEncoderTest, FlatVaryingsAreThoseOfTheFirstPixelOfTheirSpans)
    {
        // One random triangle in each cell of 24 x 24 pixels (two apart, so
        // none overlap; cells and triangles cross the tiles), with varyings
        // from 0.25 to 4 at its corners. A flat fragment's span starts
        // where the interpolated fragment's first span of the row starts:
        // at those pixels both read the same bits.
        std::mt19937 random(23);
        std::uniform_real_distribution<double> inside(0.0, 24.0);
        std::uniform_real_distribution<float> value(0.25f, 4.0f);
        constexpr int width = 200;
        constexpr int height = 130;
        std::vector<Vertex> triangles;
        // Cells start 26 pixels apart and are 24 wide. On 200 x 130 pixels this gives 7 columns,
        // the last from 156 to 180, and 5 rows, the last from 104 to 128, so 35 triangles. With no
        // overlap, a texel is written by one triangle at most and its bits need no untangling.
        for (int cy = 0; cy + 24 <= height; cy += 26)
            for (int cx = 0; cx + 24 <= width; cx += 26)
                for (int corner = 0; corner < 3; ++corner)
                    triangles.push_back(at(cx + inside(random), cy + inside(random), width, height,
                                           {value(random), value(random), value(random), value(random)}));
        const auto render = [&](const char* fragment)
        {
            const Software::Texture target = texture(rgba32Uint, width, height);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            encoder.setRenderPipeline(pipeline(fragment, {attachment(rgba32Uint)}));
            draw(encoder, triangles);
            encoder.endEncoding();
            run(buffer);
            std::vector<std::uint32_t> words(std::size_t{width} * height * 4);
            EXPECT_TRUE(target.getBytes(words.data(), 0, 0, {{0, 0, 0}, {width, height, 1}}, 0, 0));
            return words;
        };
        const std::vector<std::uint32_t> flat = render("Test::flatFirstPixelFragment");
        const std::vector<std::uint32_t> interpolated = render("Test::firstPixelFragment");
        std::size_t starts = 0;
        for (std::size_t i = 0; i < flat.size(); i += 4)
        {
            // A cleared texel is all zeros. A written one cannot be, because the varyings lie
            // between 0.25 and 4 and such floats have bits set. The interpolated run may have more
            // span starts than the flat one; those extra pixels are passed over here.
            if ((flat[i] | flat[i + 1] | flat[i + 2] | flat[i + 3]) == 0)
                continue; // no flat span starts here
            ++starts;
            for (std::size_t v = 0; v < 4; ++v)
                ASSERT_EQ(flat[i + v], interpolated[i + v])
                    << "pixel (" << i / 4 % width << ", " << i / 4 / width << ") varying " << v;
        }
        // Makes sure the loop compared a good number of pixels, since it would also pass if no
        // flat span had been found at all.
        EXPECT_GT(starts, 300u);
    }

    TEST_F(RenderCommandEncoderTest, LoadClearAndStoreActionsOnSlicesAndLevels)
    {
        struct Case
        {
            std::uint32_t load, store;
            float outside; ///< expected outside the drawn quad (0.25 was there)
            float inside;
        };
        // With store action 1 the pass leaves its result: 1 inside the triangle, and outside it
        // the loaded 0.25 or the clear value 0.5. With store action 0 the texture must look as if
        // the pass had not run, even where it was cleared and drawn on.
        const Case cases[] = {
            {1, 1, 0.25f, 1.0f}, // load, store
            {2, 1, 0.5f, 1.0f},  // clear to 0.5, store
            {1, 0, 0.25f, 0.25f}, // store don't care: the texture keeps its contents
            {2, 0, 0.25f, 0.25f},
        };
        for (const Case& c : cases)
        {
            // A 2D array of 3 slices and 2 levels; the pass draws into slice 1, level 1 (40 x 30).
            const Software::Texture target = texture(r32Float, 80, 60, 2, 3);
            // Sized for level 0, 4800 floats. Level 1 has 40 x 30 = 1200 pixels and uses the front
            // of the same array.
            const std::vector<float> quarter(80 * 60, 0.25f);
            for (std::uint32_t slice = 0; slice < 3; ++slice)
                for (std::uint32_t level = 0; level < 2; ++level)
                    ASSERT_TRUE(target.replaceRegion({{0, 0, 0}, {80u >> level, 60u >> level, 1}}, level, slice,
                                                     quarter.data(), 0, 0));
            auto descriptor = pass({target}, c.load, c.store);
            descriptor.colorAttachments[0].slice = 1;
            descriptor.colorAttachments[0].level = 1;
            descriptor.colorAttachments[0].clearColor = {0.5, 0, 0, 1};
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(descriptor);
            ASSERT_TRUE(encoder);
            const std::array<float, 4> one{1, 1, 1, 1};
            encoder.setRenderPipeline(pipeline("Test::colorFragment", {attachment(r32Float)}));
            encoder.setFragmentBytes(&one, sizeof one, 0);
            // The positions are given for the 40 x 30 pixels of level 1, as the pass takes its
            // size from the level it draws into. The triangle contains pixel (1, 1) and stays far
            // away from pixel (39, 29), the two that are read below.
            draw(encoder, {at(0, 0, 40, 30), at(10, 0, 40, 30), at(0, 10, 40, 30)});
            encoder.endEncoding();
            run(buffer);
            EXPECT_EQ(texelFloat(target, 1, 1, 0, 1, 1), c.inside) << c.load << " " << c.store;
            EXPECT_EQ(texelFloat(target, 39, 29, 0, 1, 1), c.outside) << c.load << " " << c.store;
            // Other slices and levels are untouched.
            EXPECT_EQ(texelFloat(target, 1, 1, 0, 0, 1), 0.25f);
            EXPECT_EQ(texelFloat(target, 1, 1, 0, 2, 1), 0.25f);
            EXPECT_EQ(texelFloat(target, 1, 1, 0, 1, 0), 0.25f);
        }
    }

    // A loaded attachment that the pass also samples shows its fragments what
    // it held before the pass, wherever the pass drew already: two draws over
    // the same pixels each write 1/4 more than the 1/4 loaded. One that is not
    // sampled takes every draw in turn: two additive counts over the 1/4. On
    // any worker count, over several tiles.
    TEST_F(RenderCommandEncoderTest, APassSamplingItsLoadedAttachmentReadsItAsItWasLoaded)
    {
        for (const std::size_t workers : {std::size_t{1}, std::size_t{16}})
        {
            Software::setWorkerCount(workers);
            for (const bool sampled : {true, false})
            {
                const Software::Texture target = texture(r32Float, 150, 70);
                const std::vector<float> quarter(150 * 70, 0.25f);
                ASSERT_TRUE(target.replaceRegion({{0, 0, 0}, {150, 70, 1}}, 0, 0, quarter.data(), 0, 0));
                const Software::CommandBuffer buffer = queue.makeCommandBuffer();
                // Load action 1 is what brings the 0.25 into the pass; a clear would wipe it out
                // before the first draw.
                const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}, 1, 1));
                ASSERT_TRUE(encoder);
                if (sampled)
                {
                    encoder.setRenderPipeline(pipeline("Test::sampleFragment", {attachment(r32Float)}));
                    // Binds the texture that the pass is drawing into. The fragments must then be
                    // given its state from before the pass and not the tile as drawn so far.
                    encoder.setFragmentTexture(target, 0);
                }
                else
                    encoder.setRenderPipeline(pipeline("Test::countFragment", {attachment(r32Float, true, 1, 1)}));
                // Draws the same triangle twice. Its legs are 300 and 140 pixels long, twice the
                // target's sides, so the long edge just passes the far corner and all pixel
                // centres lie inside.
                for (int d = 0; d < 2; ++d)
                    draw(encoder, {at(0, 0, 150, 70), at(300, 0, 150, 70), at(0, 140, 150, 70)});
                encoder.endEncoding();
                run(buffer);
                // Sampled, both draws read 0.25 and write 0.5; had the second seen the first, it
                // would be 0.75. Not sampled, the sum is 0.25 + 1 + 1 = 2.25. The three pixels lie
                // in different tiles of 64.
                for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{149u, 69u}, std::pair{70u, 30u}})
                    EXPECT_EQ(texelFloat(target, x, y), sampled ? 0.5f : 2.25f)
                        << "sampled " << sampled << ", workers " << workers << " at " << x << ", " << y;
            }
        }
    }

    TEST_F(RenderCommandEncoderTest, LayeredPassesDrawEachTriangleIntoTheSliceOfItsLayer)
    {
        // Four triangles side by side, across tile borders; the vertex or
        // mesh stage sends triangle p to layer p. The pass starts at slice 1
        // of 5, so layer 3 is past its length of 3 but not past the texture.
        std::vector<Vertex> vertices;
        // Triangle p covers the columns from 30 p to 30 p + 30 with its right angle at the top
        // left. Triangle 2 runs from 60 to 90 and so crosses the tile border at 64.
        for (int p = 0; p < 4; ++p)
        {
            const double x = 30.0 * p;
            vertices.insert(vertices.end(), {at(x, 0, 130, 70), at(x + 30, 0, 130, 70), at(x, 70, 130, 70)});
        }
        struct Case
        {
            std::uint32_t length;
            std::uint32_t load; ///< 1 load (0.25 was there), 2 clear to 0.5
            bool mesh = false;
        };
        const Case cases[] = {{3, 1}, {3, 2}, {3, 1, true}, {1, 1}, {0, 2}, {1, 2, true}};
        for (const Case& c : cases)
        {
            // Draws one case with the given worker count into a new texture whose five slices hold
            // 0.25. The checks inside are the kind that record a failure and go on, since a fatal
            // one returns nothing and cannot be used where a value has to be returned.
            const auto render = [&](std::size_t workers)
            {
                Software::setWorkerCount(workers);
                const Software::Texture target = texture(r32Float, 130, 70, 1, 5);
                const std::vector<float> quarter(130 * 70, 0.25f);
                for (std::uint32_t slice = 0; slice < 5; ++slice)
                    EXPECT_TRUE(target.replaceRegion({{0, 0, 0}, {130, 70, 1}}, 0, slice, quarter.data(), 0, 0));
                auto descriptor = pass({target}, c.load);
                descriptor.colorAttachments[0].slice = 1;
                descriptor.colorAttachments[0].clearColor = {0.5, 0, 0, 1};
                // Lengths 0 and 1 make a pass without layers. The layer that a vertex names then
                // has no effect, and all four triangles land in slice 1.
                descriptor.renderTargetArrayLength = c.length;
                const Software::CommandBuffer buffer = queue.makeCommandBuffer();
                const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(descriptor);
                EXPECT_TRUE(encoder);
                if (c.mesh)
                {
                    encoder.setRenderPipeline(meshPipeline(nullptr, "Test::layerMesh", "Test::countFragment",
                                                           {attachment(r32Float, true, 1, 1)}));
                    encoder.setMeshBytes(vertices.data(), vertices.size() * sizeof(Vertex), 0);
                    encoder.drawMeshThreads({4, 1, 1}, {1, 1, 1}, {1, 1, 1});
                }
                else
                {
                    encoder.setRenderPipeline(
                        pipeline("Test::countFragment", {attachment(r32Float, true, 1, 1)}, "Test::layerVertex"));
                    draw(encoder, vertices);
                }
                encoder.endEncoding();
                run(buffer);
                return target;
            };
            const Software::Texture target = render(1);
            const float base = c.load == 1 ? 0.25f : 0.5f;
            const bool layered = c.length > 1;
            for (std::uint32_t slice = 0; slice < 5; ++slice)
                for (int p = 0; p < 4; ++p)
                {
                    // Inside triangle p, near its right angle.
                    const auto x = static_cast<std::uint32_t>(30 * p + 2);
                    // With length 3 the pass owns slices 1 to 3, otherwise slice 1 alone. A slice
                    // outside that range must keep 0.25, also when the pass clears.
                    const bool passSlice = layered ? slice >= 1 && slice <= 3 : slice == 1;
                    // Layer p is slice 1 + p. Triangle 3 names layer 3, which would be slice 4:
                    // the texture has that slice but the pass does not, so the triangle must be
                    // dropped.
                    const bool drawn = layered ? p < 3 && slice == 1u + static_cast<std::uint32_t>(p) : slice == 1;
                    // For length 3 and a clear, slice 2 expects 0.5 + 1 = 1.5 at triangle 1 and
                    // 0.5 at the others, while slices 0 and 4 expect 0.25.
                    const float expected = !passSlice ? 0.25f : base + (drawn ? 1.0f : 0.0f);
                    EXPECT_EQ(texelFloat(target, x, 2, 0, slice), expected)
                        << "length " << c.length << " load " << c.load << " mesh " << c.mesh << " slice " << slice
                        << " triangle " << p;
                }
            // Repeats the layered cases on 16 workers and compares the bytes of all five slices,
            // which covers the pixels that the samples above leave out.
            if (c.length == 3)
            {
                const auto bytes = [](const Software::Texture& t)
                {
                    std::vector<std::byte> all(std::size_t{130} * 70 * 4 * 5);
                    for (std::uint32_t slice = 0; slice < 5; ++slice)
                        EXPECT_TRUE(t.getBytes(all.data() + std::size_t{130} * 70 * 4 * slice, 0, 0,
                                               {{0, 0, 0}, {130, 70, 1}}, 0, slice));
                    return all;
                };
                EXPECT_EQ(bytes(render(16)), bytes(target)) << "load " << c.load << " mesh " << c.mesh;
            }
        }
    }

    /// The blend formulas, written out: weight of a factor for a channel.
    [[nodiscard]] float weight(std::uint32_t factor, const std::array<float, 4>& s, const std::array<float, 4>& d,
                               std::size_t c)
    {
        // Factors 2, 3, 6 and 7 use the channel's own value, so they weigh red by red and alpha by
        // alpha. Factors 4, 5, 8 and 9 use the alpha for all four channels. The odd ones from 3 to
        // 9 are one minus the factor before them.
        switch (factor)
        {
        case 0: return 0;
        case 1: return 1;
        case 2: return s[c];
        case 3: return 1 - s[c];
        case 4: return s[3];
        case 5: return 1 - s[3];
        case 6: return d[c];
        case 7: return 1 - d[c];
        case 8: return d[3];
        case 9: return 1 - d[3];
        // With a source alpha of 0.6 and a destination alpha of 0.5, the colours get min(0.6, 0.5)
        // = 0.5, while alpha itself gets 1.
        default: return c == 3 ? 1.0f : std::min(s[3], 1 - d[3]); // 10, source alpha saturated
        }
    }

    TEST_F(RenderCommandEncoderTest, FixedBlendingFollowsTheFormulas)
    {
        const std::array<float, 4> source{0.8f, 0.4f, 0.2f, 0.6f};
        const std::array<float, 4> stored{0.2f, 0.6f, 1.0f, 0.5f};
        for (const Common::PixelFormat& format : {rgba8Unorm, rgba16Float})
        {
            // One pixel for each combination: 11 source factors times 11 destination factors
            // across, 5 operations down, 605 in all. Factors 4 and 5 are in column 11 * 4 + 5 =
            // 49.
            const Software::Texture target = texture(format, 11 * 11, 5 * 1);
            // Column 11 s + d: factors s and d; row: operation.
            const Software::FormatRow* row = Software::formatRow(Software::toFormatCode(format));
            std::vector<std::byte> initial(std::size_t{121} * 5 * row->bytesPerTexel);
            for (std::size_t i = 0; i < 121 * 5; ++i)
                Software::writeFloat(*row, initial.data() + i * row->bytesPerTexel,
                                     {stored[0], stored[1], stored[2], stored[3]});
            ASSERT_TRUE(target.replaceRegion({{0, 0, 0}, {121, 5, 1}}, 0, 0, initial.data(), 0, 0));
            // The destination as the format holds it.
            const Software::Float4 held = target.view().read(0, 0);
            const std::array<float, 4> destination{held.r, held.g, held.b, held.a};
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}, 1, 1));
            // Set once before the loops. The pipeline changes for each pixel, and the bound bytes
            // have to stay through all of these changes.
            encoder.setFragmentBytes(&source, sizeof source, 0);
            for (std::uint32_t operation = 0; operation < 5; ++operation)
                for (std::uint32_t s = 0; s < 11; ++s)
                    for (std::uint32_t d = 0; d < 11; ++d)
                    {
                        encoder.setRenderPipeline(
                            pipeline("Test::colorFragment", {attachment(format, true, s, d, operation)}));
                        // Each draw covers exactly one pixel, so the 605 draws do not touch one
                        // another and a wrong result points at its own combination.
                        const double x = 11 * s + d;
                        const double y = operation;
                        draw(encoder, {at(x, y, 121, 5), at(x + 1, y, 121, 5), at(x, y + 1, 121, 5),
                                       at(x + 1, y, 121, 5), at(x + 1, y + 1, 121, 5), at(x, y + 1, 121, 5)});
                    }
            encoder.endEncoding();
            run(buffer);
            for (std::uint32_t operation = 0; operation < 5; ++operation)
                for (std::uint32_t s = 0; s < 11; ++s)
                    for (std::uint32_t d = 0; d < 11; ++d)
                    {
                        Software::Float4 formula;
                        // Walks through the four channels as an array, which relies on r, g, b and
                        // a lying next to each other in that order.
                        float* out = &formula.r;
                        for (std::size_t c = 0; c < 4; ++c)
                        {
                            const float a = source[c] * weight(s, source, destination, c);
                            const float b = destination[c] * weight(d, source, destination, c);
                            // Source over is factors 4 and 5 with operation 0: for red, 0.8 * 0.6
                            // + 0.2 * (1 - 0.6) = 0.56. Minimum and maximum, operations 3 and 4,
                            // leave the factors out, so the 121 pixels of such a row are all the
                            // same.
                            out[c] = operation == 0   ? a + b
                                     : operation == 1 ? a - b
                                     : operation == 2 ? b - a
                                     : operation == 3 ? std::min(source[c], destination[c])
                                                      : std::max(source[c], destination[c]);
                        }
                        // Room for the larger of the two formats, four half floats. The formula's
                        // result goes through the same conversion as the target's, including
                        // values out of range: blue with factors one and one is 1.2, more than a
                        // normalised byte can hold. After that the bytes can be compared exactly.
                        std::byte expected[8];
                        Software::writeFloat(*row, expected, formula);
                        ASSERT_EQ(std::memcmp(target.view().texel(11 * s + d, operation), expected,
                                              row->bytesPerTexel),
                                  0)
                            << "format " << static_cast<int>(row->code) << " operation " << operation << " factors "
                            << s << ", " << d;
                    }
        }
    }

    TEST_F(RenderCommandEncoderTest, RunsWithOneAndSixteenWorkersAreBitIdentical)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> coordinate(-10.0, 310.0);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        std::vector<Vertex> vertices;
        for (int i = 0; i < 240; ++i)
            vertices.push_back(at(coordinate(random), coordinate(random), 300, 300,
                                  {value(random), value(random), value(random), value(random)}));
        // Factors 4 and 5 blend each triangle over what is there, so the result depends on the
        // order and on each rounding step. Equal bytes for 1, 3 and 16 workers mean that the split
        // of the work changes neither.
        const auto render = [&](std::size_t workers)
        {
            Software::setWorkerCount(workers);
            const Software::Texture target = texture(rgba16Float, 300, 300);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            encoder.setRenderPipeline(pipeline("Test::varyingFragment", {attachment(rgba16Float, true, 4, 5)}));
            draw(encoder, vertices);
            encoder.endEncoding();
            run(buffer);
            std::vector<std::byte> bytes(std::size_t{300} * 300 * 8);
            EXPECT_TRUE(target.getBytes(bytes.data(), 0, 0, {{0, 0, 0}, {300, 300, 1}}, 0, 0));
            return bytes;
        };
        const std::vector<std::byte> one = render(1);
        EXPECT_EQ(render(16), one);
        EXPECT_EQ(render(3), one);
    }

    // Fragment functions with wide spans see up to a tile's row at once and
    // draw the bits of the same function in narrow spans: varyings
    // interpolated at every pixel, blending in float and normalised
    // formats, and pixels discarded anywhere in a span (past the 32nd
    // too), over triangles that cross tile borders at odd positions.
    TEST_F(RenderCommandEncoderTest, WideSpansDrawTheBitsOfNarrowSpans)
    {
        std::mt19937 random(64);
        std::uniform_real_distribution<double> coordinate(-20.0, 220.0);
        // Reaches a little below 0 and above 1, so the normalised format has to limit values in
        // both kinds of span.
        std::uniform_real_distribution<float> value(-0.1f, 1.1f);
        // Colours, and values in the thousands whose float bits show any
        // other rounding of the positions.
        std::vector<Vertex> vertices;
        std::vector<Vertex> large;
        for (int i = 0; i < 90; ++i)
        {
            const double x = coordinate(random), y = coordinate(random);
            const std::array<float, 4> v{value(random), value(random), value(random), value(random)};
            vertices.push_back(at(x, y, 200, 170, v));
            // Uses the same positions with larger varyings. A small difference in how a position
            // is rounded, which eight bits would hide, then changes the bits of the float targets.
            large.push_back(at(x, y, 200, 170, {v[0] * 4096.0f, v[1] * 777.7f, v[2] * 65536.0f, v[3]}));
        }
        struct Case
        {
            const char* narrow;
            const char* wide;
            const Common::PixelFormat* format;
            bool blending;
            const std::vector<Vertex>* vertices;
        };
        // The large values go with the 32-bit float format and no blending, where the raw bits are
        // seen. The others are blended, so each fragment also depends on what the earlier
        // triangles left.
        const Case cases[] = {
            {"Test::varyingFragment", "Test::wideVaryingFragment", &rgba32Float, false, &large},
            {"Test::varyingFragment", "Test::wideVaryingFragment", &rgba16Float, true, &vertices},
            {"Test::varyingFragment", "Test::wideVaryingFragment", &rgba8Unorm, true, &vertices},
            {"Test::discardingFragment", "Test::wideDiscardingFragment", &rgba8Unorm, true, &vertices},
            {"Test::discardingFragment", "Test::wideDiscardingFragment", &rgba32Float, false, &large},
        };
        const auto render = [&](const Case& c, const char* fragment)
        {
            const Common::PixelFormat& format = *c.format;
            const Software::Texture target = texture(format, 200, 170);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            auto descriptor = pass({target});
            // Differs in each colour channel and is not zero, so that blending has a destination
            // to work on and discarded pixels can be told from drawn black ones.
            descriptor.colorAttachments[0].clearColor = {0.25, 0.5, 0.75, 0.5};
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(descriptor);
            // Source over: one, one minus source alpha.
            encoder.setRenderPipeline(pipeline(fragment, {attachment(format, c.blending, 1, 5)}));
            draw(encoder, *c.vertices);
            encoder.endEncoding();
            run(buffer);
            const Software::FormatRow* row = Software::formatRow(Software::toFormatCode(format));
            std::vector<std::byte> bytes(std::size_t{200} * 170 * row->bytesPerTexel);
            EXPECT_TRUE(target.getBytes(bytes.data(), 0, 0, {{0, 0, 0}, {200, 170, 1}}, 0, 0));
            return bytes;
        };
        for (const Case& c : cases)
        {
            const std::vector<std::byte> wide = render(c, c.wide);
            const std::vector<std::byte> narrow = render(c, c.narrow);
            ASSERT_EQ(wide.size(), narrow.size());
            // Compared inside a plain condition, so a failure reports the first differing byte and
            // does not print two long arrays. That position is worked out when the check fails,
            // because the message is not built otherwise.
            EXPECT_TRUE(wide == narrow) << c.wide << " in format " << static_cast<int>(c.format->type)
                                        << " differs first at byte "
                                        << std::mismatch(wide.begin(), wide.end(), narrow.begin()).first - wide.begin();
        }

        // Rows from x 3 to 190 (a scissor on one large triangle) in tiles
        // of 64: narrow calls of 16 pixels (and the rest of the tile's row),
        // wide ones of the whole of each tile's row.
        for (const bool wide : {false, true})
        {
            const Software::Texture target = texture(r32Float, 200, 4);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
            encoder.setRenderPipeline(
                pipeline(wide ? "Test::wideSpanCountFragment" : "Test::spanCountFragment", {attachment(r32Float)}));
            // Leaves pixels 3 to 189 of each row. Spans also end at tile borders, so the row falls
            // into 3 to 63, 64 to 127 and 128 to 189, which are 61, 64 and 62 pixels: the wide
            // counts.
            encoder.setScissorRect({3, 0, 187, 4});
            draw(encoder, {{{-3, -3, 0, 1}, {}}, {{9, -3, 0, 1}, {}}, {{-3, 9, 0, 1}, {}}});
            encoder.endEncoding();
            run(buffer);
            // Each entry is a pixel, its narrow count and its wide count. In narrow spans the
            // first part of 61 pixels is cut into 16, 16, 16 and 13, and pixel 63 is in the last.
            // The third part of 62 is cut into 16, 16, 16 and 14, where pixels 185 and 189 are.
            for (const auto& [x, narrowCount, wideCount] :
                 {std::array<std::uint32_t, 3>{3, 16, 61}, {63, 13, 61}, {64, 16, 64}, {127, 16, 64}, {128, 16, 62},
                  {185, 14, 62}, {189, 14, 62}})
                EXPECT_EQ(texelFloat(target, x, 1), static_cast<float>(wide ? wideCount : narrowCount))
                    << "pixel " << x << (wide ? " of wide spans" : " of narrow spans");
        }
    }

    TEST_F(RenderCommandEncoderTest, RefusedPassesLogAndGiveAnEmptyEncoder)
    {
        Common::TextureDescriptor memorylessDescriptor =
            describeTexture(Common::TextureType::TwoDimensional, {64, 64, 1}, rgba32Uint);
        memorylessDescriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        const Software::Texture memoryless = device.makeTexture(memorylessDescriptor);
        const Software::Texture small = texture(r32Float, 32, 32);
        const Software::Texture large = texture(r32Float, 64, 64);
        const Software::Texture volume = device.makeTexture(
            describeTexture(Common::TextureType::ThreeDimensional, {8, 8, 8}, r32Float));
        auto depth = pass({large});
        depth.depthAttachment.texture = large;
        // The texture has one slice, number 0, so slice 1 does not exist.
        auto deepSlice = pass({large});
        deepSlice.colorAttachments[0].slice = 1;
        auto layeredFlat = pass({large});
        layeredFlat.renderTargetArrayLength = 2;
        // Three slices, of which a pass that starts at slice 1 can use two, while it asks for
        // three layers. The descriptor is used again at the end with slice 0, where the three
        // layers fit.
        auto layersPastTheSlices = pass({texture(r32Float, 16, 16, 1, 3)});
        layersPastTheSlices.colorAttachments[0].slice = 1;
        layersPastTheSlices.renderTargetArrayLength = 3;
        const struct
        {
            Common::RenderPassDescriptor<Software::Backend> descriptor;
            const char* entry;
        } cases[] = {
            {pass({memoryless}, 2, 1),
             "error: Failed to create render command encoder: Colour attachment 0 is memoryless; its store action "
             "must be don't-care."},
            {depth, "error: Failed to create render command encoder: Depth and stencil attachments are not supported."},
            {pass({large, small}),
             "error: Failed to create render command encoder: Colour attachment 1 is 32x32; the pass's attachments "
             "are 64x64."},
            {pass({volume}),
             "error: Failed to create render command encoder: Colour attachment 0 is not a two-dimensional texture "
             "or array."},
            {deepSlice,
             "error: Failed to create render command encoder: Colour attachment 0 names level 0 slice 1, which its "
             "texture lacks."},
            {layeredFlat,
             "error: Failed to create render command encoder: Colour attachment 0 is not a two-dimensional array; the "
             "pass renders 2 layers."},
            {layersPastTheSlices,
             "error: Failed to create render command encoder: Colour attachment 0 lacks slices for the pass's 3 "
             "layers from slice 1."},
        };
        for (const auto& c : cases)
        {
            // A new capture for each case, so that the single entry it holds belongs to this case.
            // The encoder that comes back must be empty, which it shows by converting to false.
            ErrorLogCapture log;
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            EXPECT_FALSE(buffer.makeRenderCommandEncoder(c.descriptor));
            const std::vector<std::string> entries = log.entries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0], c.entry);
        }
        // A memoryless attachment that is not stored is accepted, and so is
        // a layer for every slice of an array.
        EXPECT_TRUE(queue.makeCommandBuffer().makeRenderCommandEncoder(pass({memoryless}, 0, 0)));
        layersPastTheSlices.colorAttachments[0].slice = 0;
        EXPECT_TRUE(queue.makeCommandBuffer().makeRenderCommandEncoder(layersPastTheSlices));
    }

    TEST_F(RenderCommandEncoderTest, APassMayWriteTheAttachmentsItStoresAndTheirResolveTextures)
    {
        // For the read-back check: stored and resolved attachments only.
        const Software::Texture stored = texture(r32Float, 16, 16);
        const Software::Texture discarded = texture(r32Float, 16, 16);
        const Software::Texture resolvedOnly = texture(r32Float, 16, 16);
        const Software::Texture resolve = texture(r32Float, 16, 16);
        // Starts with three stored attachments and then changes two: the second is not stored, and
        // the third is resolved into another texture but not kept itself.
        auto descriptor = pass({stored, discarded, resolvedOnly}, 2, 1);
        descriptor.colorAttachments[1].storeAction = 0;
        descriptor.colorAttachments[2].storeAction = 2;
        descriptor.colorAttachments[2].resolveTexture = resolve;
        const Software::RenderCommandEncoder encoder = queue.makeCommandBuffer().makeRenderCommandEncoder(descriptor);
        ASSERT_TRUE(encoder);
        std::vector<Software::Detail::TextureObject*> written;
        // No draw is needed, because the list follows from the store actions of the pass alone. It
        // comes in the order of the attachments, with the resolve texture in the place of the
        // attachment it belongs to. A cleared attachment that is not stored does not count as
        // written.
        encoder.object()->pass->collectWrittenTextures(written);
        EXPECT_EQ(written, (std::vector<Software::Detail::TextureObject*>{stored.object(), resolve.object()}));
    }

    TEST_F(RenderCommandEncoderTest, ACapturedRenderEncoderTracesItsCommands)
    {
        Software::CaptureManager manager = Software::CaptureManager::shared();
        const Software::CommandQueue captured = device.makeCommandQueue({"Captured", 4});
        // The capture must start before the buffer is made and is tied to the queue made for this
        // test, so the trace holds this one buffer.
        ASSERT_TRUE(manager.startCapture({captured, 1, std::nullopt}));
        const Software::Texture target = texture(r32Float, 64, 32);
        const Software::CommandBuffer buffer = captured.makeCommandBuffer({"Frame", true, 1});
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
        encoder.setLabel("Compose");
        encoder.pushDebugGroup("Layer");
        encoder.setRenderPipeline(pipeline("Test::countFragment", {attachment(r32Float)}));
        encoder.setScissorRect({1, 2, 30, 20});
        const Vertex vertices[3] = {at(0, 0, 64, 32), at(64, 0, 64, 32), at(0, 32, 64, 32)};
        encoder.setVertexBytes(vertices, sizeof vertices, 0);
        encoder.setMeshBytes(vertices, 8, 1);
        encoder.drawPrimitives(Software::PrimitiveType::Triangle, 0, 3);
        // The pipeline bound here has a vertex stage and no mesh stage. The trace must still list
        // the command with its three sizes, and the buffer must still complete, as run checks.
        encoder.drawMeshThreads({4, 1, 1}, {8, 1, 1}, {16, 1, 1});
        encoder.popDebugGroup();
        encoder.endEncoding();
        run(buffer);
        // The trace is compared as one string, so the wording, the tabs for the nesting and the
        // order of the calls all count. It has a line for each call made on the encoder, and the
        // commit is listed under the buffer, one level further out.
        EXPECT_EQ(manager.stopCapture(), "Command Buffer 'Frame'\n"
                                         "\tRender Encoder 64x32, 1 colour attachments\n"
                                         "\t\tLabel 'Compose'\n"
                                         "\t\tPush Debug Group 'Layer'\n"
                                         "\t\tSet Render Pipeline 'Test::countFragment'\n"
                                         "\t\tSet Scissor 1 2 30x20\n"
                                         "\t\tSet Vertex Bytes 0: 96 bytes\n"
                                         "\t\tSet Mesh Bytes 1: 8 bytes\n"
                                         "\t\tDraw Primitives 3 from 0, 3 vertices\n"
                                         "\t\tDraw Mesh Threads 4x1x1, object groups of 8x1x1, mesh groups of 16x1x1\n"
                                         "\t\tPop Debug Group\n"
                                         "\t\tEnd Encoding\n"
                                         "\tCommit\n");
    }

    TEST_F(RenderCommandEncoderTest, AFaultingFragmentEndsTheBufferWithItsEncoderLabel)
    {
        const Software::Texture target = texture(r32Float, 64, 64);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::RenderCommandEncoder encoder = buffer.makeRenderCommandEncoder(pass({target}));
        encoder.setLabel("Faulting Pass");
        encoder.setRenderPipeline(pipeline("Test::faultingFragment", {attachment(r32Float)}));
        draw(encoder, {at(0, 0, 64, 64), at(64, 0, 64, 64), at(0, 64, 64, 64)});
        encoder.endEncoding();
        // Commits and waits by hand, because the run helper would report the expected error as a
        // failure of the test.
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Error);
        EXPECT_NE(buffer.error().find("Nothing is bound at buffer index 9."), std::string::npos) << buffer.error();
        // The log names the encoder by the label set before the draw, so one can tell which pass
        // of a buffer went wrong. The error text above gives the reason itself.
        EXPECT_EQ(buffer.logs(), "Faulting encoder: Faulting Pass\n");

        // The next buffer still runs.
        const Software::CommandBuffer next = queue.makeCommandBuffer();
        // An empty buffer on the same queue is enough to show that the error ended with the buffer
        // it came from and did not stop the queue.
        next.commit();
        next.waitUntilCompleted();
        EXPECT_EQ(next.status(), Software::CommandBufferStatus::Completed);
    }
} // namespace
