/*
 * Records texture copies and mipmap generation as closures and runs them later, when the pass is
 * run. A command buffer hands out an encoder bound to a new pass that the buffer owns; each
 * recording call checks that the encoder is still open, traces itself if the buffer is tracing,
 * then appends a step and notes which textures it reads or writes. Arguments are checked inside
 * the steps, so a bad copy is reported by a thrown fault at run time and not at the call.
 * Synchronisation and debug groups leave only trace lines. Once the encoder is ended or its buffer
 * committed, recording calls do nothing.
 */
#include "TarvoCore/gpu/software/BlitCommandEncoder.hpp"

#include "TarvoCore/gpu/software/PassGraph.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        // The recorded work of one blit encoder. The two texture lists hold plain pointers, which
        // stay valid because the closures in steps keep shared ownership of the same textures;
        // clearing steps while the lists are still in use would leave them dangling.
        struct BlitPass final : EncodedPass
        {
            std::vector<std::function<void()>> steps;
            /// The destinations of copies and mipmap generation, held by the steps.
            std::vector<TextureObject*> written;
            /// The sources of copies, held by the steps.
            std::vector<TextureObject*> read;

            void run() override
            {
                // Steps run in the order they were recorded, since a later one may read what an
                // earlier one wrote. A step that throws ends the loop: the effects of earlier
                // steps remain and later steps do not run.
                for (const auto& step : steps)
                    step();
            }

            void collectWrittenTextures(std::vector<TextureObject*>& into) const override
            {
                into.insert(into.end(), written.begin(), written.end());
            }

            /// Steps touch only their sources and destinations (mipmap
            /// generation reads the levels it writes).
            bool collectAccesses(std::vector<MemoryAccess>& into) const override
            {
                // Sources are reported with false and destinations with true. Nothing is
                // deduplicated, so a texture copied onto itself appears once in each role, and one
                // used by two steps appears twice.
                for (const TextureObject* texture : read)
                    appendAccess(into, texture, false);
                for (const TextureObject* texture : written)
                    appendAccess(into, texture, true);
                return true;
            }
        };

        namespace
        {
            // Leaves the current step by exception, so callers can treat the code after a failed
            // check as unreachable. The exception passes through BlitPass::run, which does not
            // catch it.
            [[noreturn]] void fail(const std::string& message)
            {
                throw PassFault{message, nullptr};
            }

            /// Copies of at least this many bytes run by bands on the workers.
            constexpr std::size_t parallelCopyBytes = std::size_t{4} << 20;

            // A half-open byte range, used only to decide whether two regions may share memory.
            struct ByteSpan
            {
                const std::byte* first = nullptr;
                const std::byte* last = nullptr; ///< One past the region's last byte.
            };

            /// The bytes from the region's first texel to one past its last.
            [[nodiscard]] ByteSpan byteSpan(const TextureView& view, UInt3 origin, UInt3 size, std::size_t rowBytes) noexcept
            {
                // Needs size.y and size.z of at least 1, as the subtraction would wrap at zero;
                // copyRegion returns early for empty regions before calling this. The span also
                // takes in the bytes between the region's rows, so it may be larger than the
                // region itself.
                const std::byte* first = view.texel(origin.x, origin.y, origin.z);
                const std::byte* last = view.texel(origin.x, origin.y + size.y - 1, origin.z + size.z - 1) + rowBytes;
                return {first, last};
            }

            // Half-open ranges that merely touch do not overlap: bytes 0 to 16 and 16 to 32 give
            // false. std::less is used because it orders pointers into different allocations,
            // where the built-in operator promises no order. The answer errs towards true: two
            // side-by-side rectangles of several rows in one level count as overlapping although
            // they share no texel.
            [[nodiscard]] bool overlaps(ByteSpan a, ByteSpan b) noexcept
            {
                return std::less<>{}(a.first, b.last) && std::less<>{}(b.first, a.last);
            }

            // Copies one box of texels between two levels, checking format, existence and range
            // before the first byte is written, so a refused copy leaves the destination
            // untouched.
            void copyRegion(const TextureObject& source, UInt3 sourceOrigin, UInt3 size, std::uint32_t sourceSlice,
                            std::uint32_t sourceLevel, const TextureObject& destination, UInt3 destinationOrigin,
                            std::uint32_t destinationSlice, std::uint32_t destinationLevel)
            {
                // Equal formats let a single rowBytes, taken from the source, serve both sides,
                // and the texels can be moved as raw bytes without conversion.
                if (source.layout.description.format != destination.layout.description.format)
                    fail("A texture copy needs two textures of one pixel format.");
                const TextureView from = source.view(sourceSlice, sourceLevel);
                const TextureView to = destination.view(destinationSlice, destinationLevel);
                if (!from || !to)
                    fail("A texture copy names a slice or level that the texture does not have in memory.");
                const auto inside = [&](const TextureView& view, UInt3 origin)
                {
                    // The sum is formed in 64 bits so that it cannot wrap: an origin of 4294967295
                    // with a size of 2 gives 4294967297 and is refused, where a 32-bit sum would
                    // give 1 and pass.
                    return std::uint64_t{origin.x} + size.x <= view.width &&
                           std::uint64_t{origin.y} + size.y <= view.height &&
                           std::uint64_t{origin.z} + size.z <= view.depth;
                };
                if (!inside(from, sourceOrigin) || !inside(to, destinationOrigin))
                    fail("A texture copy reaches outside its texture.");
                const std::size_t rowBytes = std::size_t{size.x} * from.format->bytesPerTexel;
                const std::size_t rows = std::size_t{size.y} * size.z;
                // Rows of all depth planes are numbered in one sequence so that they can be split
                // evenly into bands. With size.y = 4, row 5 is y = 1 in plane z = 1. memmove
                // allows source and destination to overlap within a row.
                const auto copyRow = [&](std::size_t row)
                {
                    const auto y = static_cast<std::uint32_t>(row % size.y);
                    const auto z = static_cast<std::uint32_t>(row / size.y);
                    std::memmove(to.texel(destinationOrigin.x, destinationOrigin.y + y, destinationOrigin.z + z),
                                 from.texel(sourceOrigin.x, sourceOrigin.y + y, sourceOrigin.z + z), rowBytes);
                };
                // An empty region is accepted only after the range check, so one whose origin lies
                // beyond the texture still fails. From here on size.y, size.z and rowBytes are
                // nonzero, as byteSpan and the divisions need.
                if (rows == 0 || rowBytes == 0)
                    return;
                // Overlapping regions take the serial loop below, because bands running at once
                // could overwrite source rows that another band has yet to read.
                if (rows * rowBytes >= parallelCopyBytes && workerCount() > 1 &&
                    !overlaps(byteSpan(from, sourceOrigin, size, rowBytes), byteSpan(to, destinationOrigin, size, rowBytes)))
                {
                    // A page-sized copy (the read-back of a drawn layer) goes by
                    // bands of rows on the workers; rows of textures that do not
                    // share memory are independent, so the bytes are the same.
                    const std::size_t rowsPerBand = std::max<std::size_t>(1, parallelCopyBytes / 4 / rowBytes);
                    // Rounded up, so the last band may be short. For 2048 x 2048 texels of 4
                    // bytes, a row is 8192 bytes, a band 1 MiB / 8192 = 128 rows, and there are 16
                    // bands. Rows longer than 1 MiB get one band each, thanks to the lower bound
                    // of 1.
                    const std::size_t bands = (rows + rowsPerBand - 1) / rowsPerBand;
                    auto copyBand = [&](std::size_t band)
                    {
                        const std::size_t end = std::min(rows, (band + 1) * rowsPerBand);
                        for (std::size_t row = band * rowsPerBand; row < end; ++row)
                            copyRow(row);
                    };
                    Concurrency::Detail::runParallel(bands, workerCount(), copyBand);
                    return;
                }
                for (std::size_t row = 0; row < rows; ++row)
                    copyRow(row);
            }

            // Computes one row of the smaller level. T is the stored component type and Wide the
            // type of the sum: std::int64_t holds eight 32-bit values without overflow, and
            // _Float16 components are summed in float.
            template <typename T, typename Wide>
            void averageRow(const TextureView& from, const TextureView& to, std::uint32_t y, std::uint32_t z,
                            std::uint32_t components, bool threeDimensional)
            {
                const std::uint32_t x1Limit = from.width - 1;
                // Clamping to the last texel handles levels that are already one texel wide, high
                // or deep. With from.height = 1, y0 and y1 are both 0, so the row is counted twice
                // and the divisor need not change.
                const std::uint32_t y0 = std::min(2 * y, from.height - 1);
                const std::uint32_t y1 = std::min(2 * y + 1, from.height - 1);
                const std::uint32_t z0 = std::min(2 * z, from.depth - 1);
                // Outside three-dimensional textures only one plane is read, giving four samples
                // instead of eight.
                const std::uint32_t z1 = threeDimensional ? std::min(2 * z + 1, from.depth - 1) : z0;
                const std::uint32_t planes = threeDimensional ? 2 : 1;
                for (std::uint32_t x = 0; x < to.width; ++x)
                {
                    const std::uint32_t xs[2] = {std::min(2 * x, x1Limit), std::min(2 * x + 1, x1Limit)};
                    const std::uint32_t ys[2] = {y0, y1};
                    const std::uint32_t zs[2] = {z0, z1};
                    for (std::uint32_t c = 0; c < components; ++c)
                    {
                        Wide sum = 0;
                        for (std::uint32_t k = 0; k < planes; ++k)
                            for (std::uint32_t j = 0; j < 2; ++j)
                                for (std::uint32_t i = 0; i < 2; ++i)
                                    sum += static_cast<Wide>(Texel::load<T>(from.texel(xs[i], ys[j], zs[k]) + c * sizeof(T)));
                        const Wide count = static_cast<Wide>(4 * planes);
                        T value;
                        // The test is on Wide, not T, so half floats take the floating-point
                        // branch through their float sum. For integers, adding half the count
                        // before the shift rounds: 1, 1, 2, 2 sum to 6, and (6 + 2) >> 2 = 2. For
                        // -1, -1, -2, -2 it is (-6 + 2) >> 2 = -1, so ties go upwards for negative
                        // values too.
                        if constexpr (std::is_floating_point_v<Wide>)
                            value = static_cast<T>(sum / count);
                        else
                            value = static_cast<T>((sum + count / 2) >> (planes == 2 ? 3 : 2));
                        Texel::store(to.texel(x, y, z) + c * sizeof(T), value);
                    }
                }
            }

            template <typename T, typename Wide>
            void averageLevel(const TextureView& from, const TextureView& to, std::uint32_t components,
                              bool threeDimensional)
            {
                // Rows of all depth planes share one index, as in copyRegion. Each work item
                // writes its own row of the smaller level and only reads the larger one, so the
                // rows can run in any order.
                const std::size_t rows = std::size_t{to.height} * to.depth;
                auto work = [&](std::size_t row)
                {
                    averageRow<T, Wide>(from, to, static_cast<std::uint32_t>(row % to.height),
                                        static_cast<std::uint32_t>(row / to.height), components, threeDimensional);
                };
                Concurrency::Detail::runParallel(rows, workerCount(), work);
            }
        } // namespace

        void generateMipmaps(const TextureObject& texture)
        {
            const FormatRow* row = texture.layout.format;
            // Without a format row or memory there is nothing to average, and the call ends
            // quietly, unlike a copy, which fails.
            if (row == nullptr || texture.data == nullptr)
                return;
            const bool threeDimensional = texture.layout.description.kind == TextureKind::ThreeDimensional;
            for (std::uint32_t slice = 0; slice < texture.layout.sliceCount; ++slice)
                for (std::uint32_t level = 1; level < texture.layout.levels.size(); ++level)
                {
                    const TextureView from = texture.view(slice, level - 1);
                    const TextureView to = texture.view(slice, level);
                    const std::uint32_t n = row->components;
                    // Normalised and plain integers of one width share a case: the stored integers
                    // are averaged directly, without converting them to fractions first.
                    switch (row->kind)
                    {
                    case ComponentKind::UNorm8:
                    case ComponentKind::UInt8:
                        averageLevel<std::uint8_t, std::int64_t>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::SNorm8:
                    case ComponentKind::SInt8:
                        averageLevel<std::int8_t, std::int64_t>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::UNorm16:
                    case ComponentKind::UInt16:
                        averageLevel<std::uint16_t, std::int64_t>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::SNorm16:
                    case ComponentKind::SInt16:
                        averageLevel<std::int16_t, std::int64_t>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::UInt32:
                        averageLevel<std::uint32_t, std::int64_t>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::SInt32:
                        averageLevel<std::int32_t, std::int64_t>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::Half:
                        averageLevel<_Float16, float>(from, to, n, threeDimensional);
                        break;
                    case ComponentKind::Float:
                        averageLevel<float, float>(from, to, n, threeDimensional);
                        break;
                    // Returns from the whole function and not just this level. The format is the
                    // same for every level, so this happens at the first one, before anything is
                    // written.
                    case ComponentKind::Depth24Stencil8:
                    case ComponentKind::Depth32FloatStencil8:
                        return;
                    }
                }
        }
    } // namespace Detail

    namespace
    {
        // The gate for every recording call. Steps added after the commit could be missed or race
        // with the run, so the committed flag is tested as well as the encoder's own ended flag.
        [[nodiscard]] bool recording(const std::shared_ptr<Detail::BlitEncoderObject>& object) noexcept
        {
            return object && !object->ended && !object->buffer->committed.load();
        }

        /// Records that the last step written writes the texture.
        void noteWritten(const std::shared_ptr<Detail::BlitEncoderObject>& object, const Texture& texture)
        {
            // An empty handle has no object to list, and a null entry would reach the code that
            // collects accesses.
            if (texture)
                object->pass->written.push_back(texture.object());
        }

        /// Records that the last step written reads the texture.
        void noteRead(const std::shared_ptr<Detail::BlitEncoderObject>& object, const Texture& texture)
        {
            if (texture)
                object->pass->read.push_back(texture.object());
        }

        // Text for trace lines, such as 256x128x1 'Name'.
        [[nodiscard]] std::string describe(const Texture& texture)
        {
            const auto size = texture.size();
            return std::to_string(size[0]) + "x" + std::to_string(size[1]) + "x" + std::to_string(size[2]) + " '" +
                   texture.label() + "'";
        }
    } // namespace

    BlitCommandEncoder CommandBuffer::makeBlitCommandEncoder() const noexcept
    {
        if (!held || held->committed.load())
            return BlitCommandEncoder();
        try
        {
            auto object = std::make_shared<Detail::BlitEncoderObject>();
            object->buffer = held;
            // The pass joins the buffer at once, so passes keep the order in which their encoders
            // were made, not the order in which they were ended. The encoder keeps a plain pointer
            // to it, which stays valid because the encoder also shares ownership of the buffer.
            object->pass = static_cast<Detail::BlitPass*>(&held->addPass(std::make_unique<Detail::BlitPass>()));
            if (held->tracing)
                held->traceLine("\tBlit Encoder");
            return BlitCommandEncoder(std::move(object));
        }
        catch (...)
        {
            // The function is noexcept, so exhausted memory yields an empty encoder, on which
            // every recording call is a no-op.
            return BlitCommandEncoder();
        }
    }

    void BlitCommandEncoder::setLabel(const std::string& label) const
    {
        if (!recording(held))
            return;
        held->pass->label = label;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tLabel '" + label + "'");
    }

    std::string BlitCommandEncoder::label() const
    {
        // Reads the pass directly, so the label can still be read after endEncoding or a commit.
        return held ? held->pass->label : std::string();
    }

    void BlitCommandEncoder::copyTexture(const Texture& source, UInt3 sourceOrigin, UInt3 sourceSize,
                                         std::uint32_t sourceSlice, std::uint32_t sourceLevel,
                                         const Texture& destination, UInt3 destinationOrigin,
                                         std::uint32_t destinationSlice, std::uint32_t destinationLevel) const
    {
        if (!recording(held))
            return;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tCopy Texture " + describe(source) + " slice " + std::to_string(sourceSlice) +
                                    " level " + std::to_string(sourceLevel) + " to " + describe(destination) +
                                    " slice " + std::to_string(destinationSlice) + " level " +
                                    std::to_string(destinationLevel));
        // The closure takes shared ownership of both textures, so the caller may drop its handles
        // before the pass runs. Origins, sizes and indices are copied by value. An empty texture
        // is recorded as well and makes the step fail when it runs.
        held->pass->steps.push_back(
            [from = source.shared(), to = destination.shared(), sourceOrigin, sourceSize, sourceSlice, sourceLevel,
             destinationOrigin, destinationSlice, destinationLevel]
            {
                if (!from || !to)
                    Detail::fail("A texture copy needs two textures.");
                Detail::copyRegion(*from, sourceOrigin, sourceSize, sourceSlice, sourceLevel, *to, destinationOrigin,
                                   destinationSlice, destinationLevel);
            });
        noteRead(held, source);
        noteWritten(held, destination);
    }

    void BlitCommandEncoder::copyFromTexture(const Texture& source, const Texture& destination) const
    {
        if (!recording(held))
            return;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tCopy Texture " + describe(source) + " to " + describe(destination));
        held->pass->steps.push_back(
            [from = source.shared(), to = destination.shared()]
            {
                if (!from || !to)
                    Detail::fail("A texture copy needs two textures.");
                const auto& a = from->layout;
                const auto& b = to->layout;
                // The shapes are compared before any level is copied, so a mismatch writes
                // nothing. Formats are compared by copyRegion, whose first call fails before
                // writing if they differ.
                if (a.sliceCount != b.sliceCount || a.levels.size() != b.levels.size() ||
                    a.description.width != b.description.width || a.description.height != b.description.height ||
                    a.description.depth != b.description.depth)
                    Detail::fail("A whole-texture copy needs two textures of one size, slice and level count.");
                for (std::uint32_t slice = 0; slice < a.sliceCount; ++slice)
                    for (std::uint32_t level = 0; level < a.levels.size(); ++level)
                    {
                        const auto& l = a.levels[level];
                        // Empty braces mean the zero origin, and the extent is that of the level
                        // itself, so each call covers a whole level.
                        Detail::copyRegion(*from, {}, {l.width, l.height, l.depth}, slice, level, *to, {}, slice, level);
                    }
            });
        noteRead(held, source);
        noteWritten(held, destination);
    }

    void BlitCommandEncoder::generateMipmaps(const Texture& texture) const
    {
        if (!recording(held))
            return;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tGenerate Mipmaps " + describe(texture));
        held->pass->steps.push_back(
            [target = texture.shared()]
            {
                // An empty texture is skipped here without a fault, unlike in the copy steps.
                if (target)
                    Detail::generateMipmaps(*target);
            });
        noteWritten(held, texture);
    }

    void BlitCommandEncoder::synchronizeResource(const Texture& texture) const
    {
        // No step is added, so the call has no effect on the pass; it only shows up in a trace.
        if (recording(held) && held->buffer->tracing)
            held->buffer->traceLine("\t\tSynchronize Texture " + describe(texture));
    }

    void BlitCommandEncoder::synchronizeResource(const Buffer& buffer) const
    {
        if (recording(held) && held->buffer->tracing)
            held->buffer->traceLine("\t\tSynchronize Buffer " + std::to_string(buffer.length()) + " bytes '" +
                                    buffer.label() + "'");
    }

    void BlitCommandEncoder::synchronizeTexture(const Texture& texture, std::uint32_t slice, std::uint32_t level) const
    {
        if (recording(held) && held->buffer->tracing)
            held->buffer->traceLine("\t\tSynchronize Texture " + describe(texture) + " slice " + std::to_string(slice) +
                                    " level " + std::to_string(level));
    }

    void BlitCommandEncoder::pushDebugGroup(const std::string& name) const
    {
        if (recording(held) && held->buffer->tracing)
            held->buffer->traceLine("\t\tPush Debug Group '" + name + "'");
    }

    void BlitCommandEncoder::popDebugGroup() const
    {
        if (recording(held) && held->buffer->tracing)
            held->buffer->traceLine("\t\tPop Debug Group");
    }

    void BlitCommandEncoder::endEncoding() const
    {
        if (!recording(held))
            return;
        // Only closes the encoder to further recording. The pass has belonged to the buffer since
        // the encoder was made, so nothing is handed over here, and a second call stops at the
        // check above.
        held->ended = true;
        held->buffer->traceLine("\t\tEnd Encoding");
    }
} // namespace TarvoCore::Foundation::GPU::Software
