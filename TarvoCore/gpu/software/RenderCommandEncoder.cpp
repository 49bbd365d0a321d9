/*
 * Turns encoder calls into draws stored in a render pass that the command buffer owns; nothing is
 * drawn here. Making an encoder checks the attachments, hands the pass to the buffer and takes a
 * record from a small per-thread store. The setters change that record's current state, and each
 * draw copies the state into the pass, so later setters affect only later draws. Binding tables
 * are copied per stage and only after a change, which lets consecutive draws share them. Once the
 * encoder has ended or the buffer is committed, recording calls do nothing.
 */
#include "TarvoCore/gpu/software/RenderCommandEncoder.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderPassDescription.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        using Reason = std::optional<std::string>;

        // The gate in front of every recording call. The null test comes first, so callers may
        // dereference the record once this returns true; they have to ask before touching it.
        [[nodiscard]] bool recording(const std::shared_ptr<Detail::RenderEncoderObject>& object) noexcept
        {
            return object && !object->ended && !object->buffer->committed.load();
        }

        [[nodiscard]] std::string sizeText(const UInt3& size)
        {
            return std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z);
        }

        /// One value of a function constant as trace text: ints, unsigned
        /// ints, bools and floats by value, anything else as its bytes in hex.
        [[nodiscard]] std::string constantText(const FunctionConstant& constant)
        {
            // The argument serves only to pick the type. The value is copied out with memcpy
            // because the constant is held as raw bytes, which may not be read through a pointer
            // to another type.
            const auto scalar = [&]<typename T>(T) {
                T value{};
                std::memcpy(&value, constant.bytes.data(), sizeof value);
                return value;
            };
            switch (constant.type)
            {
            case DataType::Int:
                return "int " + std::to_string(scalar(std::int32_t{}));
            case DataType::UInt:
                return "uint " + std::to_string(scalar(std::uint32_t{}));
            case DataType::Bool:
                return std::string("bool ") + (constant.bytes[0] != std::byte{0} ? "1" : "0");
            case DataType::Float:
                return "float " + std::to_string(scalar(0.0f));
            default:
            {
                static constexpr char digits[] = "0123456789abcdef";
                std::string text = "bytes ";
                // Bounded by both the stated size and the storage, so a size larger than the
                // storage cannot read past it.
                for (std::uint32_t i = 0; i < constant.size && i < constant.bytes.size(); ++i)
                {
                    const auto b = static_cast<unsigned>(constant.bytes[i]);
                    // High digit first: the byte 0x3f gives 3 from the shift and 15 from the mask,
                    // written as "3f".
                    text += digits[b >> 4];
                    text += digits[b & 15u];
                }
                return text;
            }
            }
        }

        /// The specialisation constants of a pipeline's functions, a line
        /// each, stage by stage (only functions that have constants).
        void traceConstants(Detail::CommandBufferObject& buffer, const Detail::RenderPipelineObject& pipeline)
        {
            const std::pair<const char*, const Detail::FunctionObject*> stages[] = {
                {"Vertex", pipeline.vertexFunction.get()},
                {"Object", pipeline.objectFunction.get()},
                {"Mesh", pipeline.meshFunction.get()},
                {"Fragment", pipeline.fragmentFunction.get()}};
            // Absent stages have a null function, and a function without constants has a null
            // list; both are skipped.
            for (const auto& [stage, function] : stages)
                if (function && function->constants)
                    for (const FunctionConstant& constant : *function->constants)
                        if (buffer.tracing)
                            buffer.traceLine(std::string("\t\t\t") + stage + " Constant " +
                                             std::to_string(constant.index) + ": " + constantText(constant));
        }

        /// Checks one colour attachment and fills its pass record; a reason
        /// when the pass cannot draw into it.
        [[nodiscard]] Reason takeAttachment(const PassDescription<Backend>::ColorState& state, std::size_t index,
                                            Detail::PassAttachment& attachment, std::uint32_t& width,
                                            std::uint32_t& height)
        {
            const std::string name = "Colour attachment " + std::to_string(index);
            const std::shared_ptr<Detail::TextureObject>& texture = state.texture.shared();
            const Detail::TextureLayout& layout = texture->layout;
            const TextureKind kind = layout.description.kind;
            // Kinds other than these two are refused before their levels and slices are looked at.
            if (kind != TextureKind::TwoDimensional && kind != TextureKind::TwoDimensionalArray)
                return name + " is not a two-dimensional texture or array.";
            // Must come before the level is used as an index below.
            if (state.level >= layout.levels.size() || state.slice >= layout.sliceCount)
                return name + " names level " + std::to_string(state.level) + " slice " + std::to_string(state.slice) +
                       ", which its texture lacks.";
            // A texture without data has nowhere to keep the pass's result, so any store action
            // that asks for it is refused.
            const bool memoryless = texture->data == nullptr;
            if (memoryless && state.storeAction != StoreAction::DontCare)
                return name + " is memoryless; its store action must be don't-care.";
            const Detail::LevelLayout& level = layout.levels[state.level];
            // Width and height start at zero, and the first attachment with a texture sets them;
            // the rest must match. The size is that of the chosen level: level 1 of a 512x512
            // texture makes a 256x256 pass, which can be combined with level 0 of a 256x256
            // texture.
            if (width == 0 && height == 0)
            {
                width = level.width;
                height = level.height;
            }
            else if (level.width != width || level.height != height)
                return name + " is " + std::to_string(level.width) + "x" + std::to_string(level.height) +
                       "; the pass's attachments are " + std::to_string(width) + "x" + std::to_string(height) + ".";
            // The record shares ownership of the texture, so the texture outlives the caller's
            // handle for as long as the pass needs it.
            attachment.texture = texture;
            attachment.format = layout.format;
            attachment.slice = state.slice;
            attachment.level = state.level;
            attachment.loadAction = state.loadAction;
            attachment.storeAction = state.storeAction;
            const auto& c = state.clearColor;
            // The clear colour is converted to the texture's own format once, here, narrowing its
            // components to float on the way.
            writeFloat(*layout.format, attachment.clearTexel,
                       {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                        static_cast<float>(c[3])});
            if (state.resolve && state.resolve->texture)
            {
                const std::shared_ptr<Detail::TextureObject>& resolve = state.resolve->texture.shared();
                // The order matters: the level is tested against the resolve texture's level count
                // before it indexes the levels for the size comparison. Format and size must equal
                // the attachment's, since both are compared exactly.
                if (resolve->layout.format != layout.format || state.resolve->level >= resolve->layout.levels.size() ||
                    state.resolve->slice >= resolve->layout.sliceCount ||
                    resolve->layout.levels[state.resolve->level].width != level.width ||
                    resolve->layout.levels[state.resolve->level].height != level.height)
                    return name + " has a resolve texture of another format or size.";
                // Set only after the checks, so a null resolve texture in the record means that
                // nothing is resolved.
                attachment.resolveTexture = resolve;
                attachment.resolveSlice = state.resolve->slice;
                attachment.resolveLevel = state.resolve->level;
            }
            return std::nullopt;
        }

        /// The pixels a draw may touch: the scissor rectangle, the pixel
        /// centres inside the viewport, and the target.
        [[nodiscard]] Detail::ClipRect clipOf(const Detail::RenderEncoderObject& encoder)
        {
            const Detail::RenderPass& pass = *encoder.pass;
            const auto limit = [](double value, std::uint32_t high)
            {
                // Written as a negated comparison so that NaN, for which every comparison is
                // false, also gives 0. Converting a NaN or an out-of-range double to an integer
                // would be undefined.
                if (!(value > 0.0))
                    return std::int32_t{0};
                return static_cast<std::int32_t>(std::min(value, static_cast<double>(high)));
            };
            const Viewport& v = encoder.viewport;
            Detail::ClipRect clip;
            // Pixel i has its centre at i + 0.5, so the first centre at or after an edge belongs
            // to pixel ceil(edge - 0.5). With origin 10.5 and width 4 this gives x0 = 10 and x1 =
            // 14: pixels 10 to 13, with x1 one past the last.
            clip.x0 = limit(std::ceil(v.originX - 0.5), pass.width);
            clip.x1 = limit(std::ceil(v.originX + v.width - 0.5), pass.width);
            clip.y0 = limit(std::ceil(v.originY - 0.5), pass.height);
            clip.y1 = limit(std::ceil(v.originY + v.height - 0.5), pass.height);
            const Common::ScissorRect& s = encoder.scissor;
            const auto end = [](std::uint32_t origin, std::uint32_t size)
            {
                // Summed in 64 bits because origin plus size may exceed 32: origin 4294967295 with
                // size 1 would wrap to 0 and clip everything, whereas here it is capped at
                // 2147483647.
                const std::uint64_t sum = std::uint64_t{origin} + size;
                return static_cast<std::int32_t>(std::min<std::uint64_t>(sum, 0x7fffffff));
            };
            // The scissor can only shrink the rectangle. Its origin is capped before the cast, as
            // a value above 2147483647 would otherwise turn negative and clip nothing.
            clip.x0 = std::max(clip.x0, static_cast<std::int32_t>(std::min<std::uint32_t>(s.x, 0x7fffffff)));
            clip.y0 = std::max(clip.y0, static_cast<std::int32_t>(std::min<std::uint32_t>(s.y, 0x7fffffff)));
            clip.x1 = std::min(clip.x1, end(s.x, s.width));
            clip.y1 = std::min(clip.y1, end(s.y, s.height));
            // The rectangle may be empty or inverted and is returned like that: a viewport
            // covering 0 to 80 with a scissor from 100 to 150 gives x0 = 100 and x1 = 80.
            return clip;
        }

        /// A reason when a layered pass (array length above 1) has an
        /// attachment that is no 2D array or lacks slices for every layer.
        [[nodiscard]] Reason checkLayers(const Detail::RenderPass& pass)
        {
            const std::uint32_t length = pass.renderTargetArrayLength;
            // Lengths 0 and 1 both count as an unlayered pass, which needs no array texture.
            if (length <= 1)
                return std::nullopt;
            for (std::size_t i = 0; i < pass.attachments.size(); ++i)
            {
                const Detail::PassAttachment& a = pass.attachments[i];
                // An unset colour slot has no slices to check.
                if (!a.texture)
                    continue;
                const std::string name = "Colour attachment " + std::to_string(i);
                if (a.texture->layout.description.kind != TextureKind::TwoDimensionalArray)
                    return name + " is not a two-dimensional array; the pass renders " + std::to_string(length) +
                           " layers.";
                // Layers are counted from the attachment's own slice: slice 2 with 4 layers needs
                // at least 6 slices. The sum is taken in 64 bits so that it cannot wrap, and a
                // resolve texture has to satisfy the same rule from its own slice.
                if (std::uint64_t{a.slice} + length > a.texture->layout.sliceCount ||
                    (a.resolveTexture && std::uint64_t{a.resolveSlice} + length > a.resolveTexture->layout.sliceCount))
                    return name + " lacks slices for the pass's " + std::to_string(length) + " layers from slice " +
                           std::to_string(a.slice) + ".";
            }
            return std::nullopt;
        }

        // Called from a noexcept function, so an exception raised while logging is swallowed here
        // instead of ending the process.
        void logRefusal(const std::string& reason) noexcept
        {
            try
            {
                Debug::Error(TARVO_DEBUG_ERROR, "Failed to create render command encoder: ", reason);
            }
            catch (...)
            {
            }
        }

        // Takes a copy, so the caller may reuse or free its memory as soon as the set call
        // returns. A null pointer gives an empty vector whatever the length, which avoids
        // arithmetic on null.
        [[nodiscard]] std::shared_ptr<const std::vector<std::byte>> copyBytes(const void* bytes, std::size_t length)
        {
            const auto* begin = static_cast<const std::byte*>(bytes);
            return std::make_shared<const std::vector<std::byte>>(begin, begin + (bytes == nullptr ? 0 : length));
        }

        /// Encoder records whose encoders are gone, kept by the thread that
        /// let them go for its next encoders. A record holds the four stages'
        /// tables (some 9 KB): a pass per layer would otherwise take them
        /// from fresh memory and clear them all. A kept record holds nothing
        /// (no buffer, pass, pipeline or binding) and has every stage empty.
        struct KeptRecords
        {
            static constexpr std::size_t most = 4;

            std::array<std::unique_ptr<Detail::RenderEncoderObject>, most> records;
            std::size_t count = 0;

            [[nodiscard]] std::unique_ptr<Detail::RenderEncoderObject> take() noexcept
            {
                if (count == 0)
                    return nullptr;
                // Slots below the count are the filled ones. The last one kept is handed out
                // first, and its slot is left null.
                return std::move(records[--count]);
            }

            /// Keeps a cleared record, or lets it go when enough are kept.
            void keep(std::unique_ptr<Detail::RenderEncoderObject> record) noexcept
            {
                // When four are already kept, the record stays in the parameter and is freed as
                // the function returns.
                if (count < most)
                    records[count++] = std::move(record);
            }
        };

        /// The thread's kept records while its storage lives, then null (a
        /// record let go later, as the thread ends, is simply freed).
        thread_local KeptRecords* keptOfThread = nullptr;

        // Ties the thread's pointer to the lifetime of its store. The destructor clears the
        // pointer before the member is destroyed, so no one can reach the store while its records
        // are being freed. Copying is ruled out because the pointer names this one object.
        struct KeptRecordsHolder
        {
            KeptRecords kept;
            KeptRecordsHolder() noexcept { keptOfThread = &kept; }
            ~KeptRecordsHolder() { keptOfThread = nullptr; }
            KeptRecordsHolder(const KeptRecordsHolder&) = delete;
            KeptRecordsHolder& operator=(const KeptRecordsHolder&) = delete;
        };

        [[nodiscard]] KeptRecords* keptRecords() noexcept
        {
            // Built on the thread's first call, and its constructor sets the pointer returned
            // below.
            thread_local KeptRecordsHolder holder;
            return keptOfThread;
        }

        /// Empties a record as a new one is: only the stages bound to were
        /// changed from their empty tables.
        void clearRecord(Detail::RenderEncoderObject& record) noexcept
        {
            // Any field added to the record has to be reset in this function too, or it would leak
            // from one encoder into the next.
            record.buffer.reset();
            // The pass belongs to the buffer just let go, so this plain pointer must not outlive
            // that reference.
            record.pass = nullptr;
            record.pipeline.reset();
            // The order matches the stage numbers used by changing and drawBindings; touched and
            // snapshots are indexed the same way.
            Detail::ComputeBindings* const stages[4] = {&record.bindings.vertex, &record.bindings.fragment,
                                                        &record.bindings.object, &record.bindings.mesh};
            for (std::size_t k = 0; k < 4; ++k)
            {
                if (record.touched[k])
                {
                    Detail::ComputeBindings& stage = *stages[k];
                    stage.buffers.fill({});
                    stage.textures.fill({});
                    stage.samplers.fill({});
                    stage.threadgroupMemoryLengths.fill(0);
                }
                // Done for untouched stages too, since a draw gives those a reference to the
                // shared empty tables.
                record.snapshots[k].reset();
            }
            record.touched = {};
            record.viewport = {};
            record.scissor = {};
            record.ended = false;
        }

        // The deleter of an encoder's shared pointer. It runs on whichever thread drops the last
        // reference, so a record can end up with a different thread from the one that made it.
        void recycleRecord(Detail::RenderEncoderObject* released) noexcept
        {
            // Takes ownership first, so that the early return below frees the record.
            std::unique_ptr<Detail::RenderEncoderObject> record(released);
            KeptRecords* kept = keptRecords();
            if (kept == nullptr)
                return;
            // Cleared before it is stored; otherwise an idle record would keep a command buffer, a
            // pipeline and bound resources alive.
            clearRecord(*record);
            kept->keep(std::move(record));
        }

        /// A new encoder's record: one kept by this thread, else a new one.
        [[nodiscard]] std::shared_ptr<Detail::RenderEncoderObject> makeRecord()
        {
            std::unique_ptr<Detail::RenderEncoderObject> record;
            if (KeptRecords* kept = keptRecords())
                record = kept->take();
            if (!record)
                record = std::make_unique<Detail::RenderEncoderObject>();
            // If the shared pointer cannot allocate its control block, the standard has it call
            // the deleter on the record, so releasing it here does not leak.
            return std::shared_ptr<Detail::RenderEncoderObject>(record.release(), &recycleRecord);
        }
    } // namespace

    // Checks the whole description before the buffer is changed: a refused pass is never added,
    // and the caller gets the empty encoder, on which recording calls do nothing.
    RenderCommandEncoder CommandBuffer::makeRenderCommandEncoder(
        const Common::RenderPassDescriptor<Backend>& descriptor) const noexcept
    {
        if (!held)
            return RenderCommandEncoder();
        try
        {
            // A committed buffer takes no more passes. This case returns the empty encoder without
            // a log entry.
            if (held->committed.load())
                return RenderCommandEncoder();
            const PassDescription<Backend> description = toPassDescription(descriptor);
            Reason reason;
            if (description.depthAttachment || description.stencilAttachment)
                reason = "Depth and stencil attachments are not supported.";
            if (!reason && description.colorAttachments.size() > maximumColorAttachments)
                reason = "At most " + std::to_string(maximumColorAttachments) + " colour attachments are supported.";
            auto pass = std::make_unique<Detail::RenderPass>();
            // One entry per descriptor slot, so indices stay the same even when a slot has no
            // texture; such an entry keeps its defaults.
            pass->attachments.resize(description.colorAttachments.size());
            // Stops at the first reason. An attachment may then be half filled, which does not
            // matter because the pass is dropped.
            for (std::size_t i = 0; !reason && i < description.colorAttachments.size(); ++i)
                if (description.colorAttachments[i].texture)
                    reason = takeAttachment(description.colorAttachments[i], i, pass->attachments[i], pass->width,
                                            pass->height);
            if (reason)
            {
                logRefusal(*reason);
                return RenderCommandEncoder();
            }
            // Still zero when no slot had a texture. The descriptor's size is used only then; with
            // attachments present, their size decides. Without either, the pass is 0x0 and every
            // clip rectangle is empty.
            if (pass->width == 0 && pass->height == 0)
            {
                pass->width = description.renderTargetWidth.value_or(0);
                pass->height = description.renderTargetHeight.value_or(0);
            }
            // Has to be set before checkLayers, which reads it from the pass.
            pass->renderTargetArrayLength = description.renderTargetArrayLength;
            if (const Reason layering = checkLayers(*pass))
            {
                logRefusal(*layering);
                return RenderCommandEncoder();
            }

            std::shared_ptr<Detail::RenderEncoderObject> object = makeRecord();
            object->buffer = held;
            // An encoder starts with viewport and scissor covering the whole target, so a draw
            // without either setter reaches every pixel.
            object->viewport = {0.0, 0.0, static_cast<double>(pass->width), static_cast<double>(pass->height), 0.0, 1.0};
            object->scissor = {0, 0, pass->width, pass->height};
            // Read out now for the trace line, because the pass pointer is moved away below.
            const std::uint32_t width = pass->width;
            const std::uint32_t height = pass->height;
            const std::size_t attachmentCount = pass->attachments.size();
            // The buffer now owns the pass, and the record keeps only a plain pointer to it. The
            // record's reference to the buffer, set above, is what keeps that pointer valid.
            object->pass = static_cast<Detail::RenderPass*>(&held->addPass(std::move(pass)));
            if (held->tracing)
                held->traceLine("\tRender Encoder " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                                std::to_string(attachmentCount) + " colour attachments");
            return RenderCommandEncoder(std::move(object));
        }
        catch (const std::exception& caught)
        {
            logRefusal(caught.what());
            return RenderCommandEncoder();
        }
        catch (...)
        {
            // An exception of another type carries no message to log, so it only yields the empty
            // encoder.
            return RenderCommandEncoder();
        }
    }

    void RenderCommandEncoder::setLabel(const std::string& label) const
    {
        if (!recording(held))
            return;
        // Kept on the pass, not on the record, so the label remains after the encoder's record has
        // been cleared for reuse.
        held->pass->label = label;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tLabel '" + label + "'");
    }

    std::string RenderCommandEncoder::label() const
    {
        // Does not ask whether the encoder is still recording, so the label can also be read after
        // endEncoding.
        return held ? held->pass->label : std::string();
    }

    void RenderCommandEncoder::setRenderPipeline(const RenderPipeline& pipeline) const
    {
        if (!recording(held))
            return;
        // An empty pipeline handle is accepted and clears the current pipeline; draws are then
        // dropped until another one is set. Draws already recorded hold their own reference and
        // keep theirs.
        held->pipeline = pipeline.shared();
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Render Pipeline '" + pipeline.label() + "'");
        if (held->pipeline && held->buffer->tracing)
            traceConstants(*held->buffer, *held->pipeline);
    }

    namespace
    {
        /// The bindings of a stage (0 vertex, 1 fragment, 2 object, 3 mesh)
        /// about to change: the next draw takes a new copy of them.
        [[nodiscard]] Detail::ComputeBindings& changing(Detail::RenderEncoderObject& encoder, std::size_t stage) noexcept
        {
            // Only the record's reference is dropped. Draws that took this copy share ownership of
            // it and go on seeing the old bindings.
            encoder.snapshots[stage].reset();
            encoder.touched[stage] = true;
            Detail::RenderBindings& b = encoder.bindings;
            return stage == 0 ? b.vertex : stage == 1 ? b.fragment : stage == 2 ? b.object : b.mesh;
        }

        /// The tables of a stage nothing was bound to, shared by every draw.
        /// Never destroyed: a canvas's last frame may still be drawing on a
        /// worker while the process runs its exit handlers.
        [[nodiscard]] const std::shared_ptr<const Detail::ComputeBindings>& emptyBindings()
        {
            static const std::shared_ptr<const Detail::ComputeBindings>* const empty =
                new std::shared_ptr<const Detail::ComputeBindings>(std::make_shared<const Detail::ComputeBindings>());
            return *empty;
        }

        /// The draw's copy of the bindings, shared by stage with the last
        /// draw's where the stage has not changed since, and with every
        /// draw's where nothing was ever bound to the stage.
        [[nodiscard]] Detail::DrawBindings drawBindings(Detail::RenderEncoderObject& encoder)
        {
            const Detail::RenderBindings& b = encoder.bindings;
            const Detail::ComputeBindings* const stages[4] = {&b.vertex, &b.fragment, &b.object, &b.mesh};
            // A copy is made only where the snapshot is missing. Bind a vertex buffer, draw twice,
            // bind a fragment texture and draw again: the first two draws share both stages, while
            // the third shares the vertex copy and gets a new fragment copy in place of the empty
            // tables.
            for (std::size_t k = 0; k < 4; ++k)
                if (!encoder.snapshots[k])
                    encoder.snapshots[k] = encoder.touched[k]
                                               ? std::make_shared<const Detail::ComputeBindings>(*stages[k])
                                               : emptyBindings();
            return Detail::DrawBindings{encoder.snapshots};
        }

        void bindBuffer(Detail::RenderEncoderObject& encoder, Detail::ComputeBindings& bindings, const char* stage,
                        const Buffer& buffer, std::uint64_t offset, std::size_t index)
        {
            // An index outside the table is ignored, with no trace line. The stage has already
            // been marked as changed by then, which costs one more copy at the next draw but
            // alters no binding.
            if (index >= bufferBindingCount)
                return;
            // The whole slot is replaced, so bytes set earlier at this index are let go. A slot
            // holds either a buffer with its offset or a copy of bytes.
            bindings.buffers[index] = {buffer.shared(), offset, nullptr};
            if (encoder.buffer->tracing)
                encoder.buffer->traceLine(std::string("\t\tSet ") + stage + " Buffer " + std::to_string(index) + ": " +
                                          std::to_string(buffer.length()) + " bytes at offset " + std::to_string(offset) +
                                          " '" + buffer.label() + "'");
        }

        void bindBytes(Detail::RenderEncoderObject& encoder, Detail::ComputeBindings& bindings, const char* stage,
                       const void* bytes, std::size_t length, std::size_t index)
        {
            if (index >= bufferBindingCount)
                return;
            // The counterpart of bindBuffer: it shares the same slots, so setting bytes removes a
            // buffer bound at this index.
            bindings.buffers[index] = {nullptr, 0, copyBytes(bytes, length)};
            if (encoder.buffer->tracing)
                encoder.buffer->traceLine(std::string("\t\tSet ") + stage + " Bytes " + std::to_string(index) + ": " +
                                          std::to_string(length) + " bytes");
        }
    } // namespace

    void RenderCommandEncoder::setVertexBytes(const void* bytes, std::size_t length, std::size_t index) const
    {
        // The test must come first, as changing already writes to the record.
        if (recording(held))
            bindBytes(*held, changing(*held, 0), "Vertex", bytes, length, index);
    }

    void RenderCommandEncoder::setVertexBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const
    {
        if (recording(held))
            bindBuffer(*held, changing(*held, 0), "Vertex", buffer, offset, index);
    }

    void RenderCommandEncoder::setFragmentBytes(const void* bytes, std::size_t length, std::size_t index) const
    {
        if (recording(held))
            bindBytes(*held, changing(*held, 1), "Fragment", bytes, length, index);
    }

    void RenderCommandEncoder::setFragmentBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const
    {
        // Stage 1 is the fragment stage; the number and the name in the trace have to agree in all
        // of these setters.
        if (recording(held))
            bindBuffer(*held, changing(*held, 1), "Fragment", buffer, offset, index);
    }

    void RenderCommandEncoder::setFragmentTexture(const Texture& texture, std::size_t index) const
    {
        // The index is tested before changing is called, so an index out of range leaves the
        // stage's shared copy in place.
        if (!recording(held) || index >= textureBindingCount)
            return;
        changing(*held, 1).textures[index] = texture.shared();
        const auto size = texture.size();
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Fragment Texture " + std::to_string(index) + ": " + std::to_string(size[0]) +
                                    "x" + std::to_string(size[1]) + "x" + std::to_string(size[2]) + " format " +
                                    std::to_string(static_cast<std::uint32_t>(texture.pixelFormat())) + " '" +
                                    texture.label() + "'");
    }

    void RenderCommandEncoder::setFragmentSamplerState(const Sampler& sampler, std::size_t index) const
    {
        if (!recording(held) || index >= samplerBindingCount)
            return;
        // The table shares ownership of the sampler, and so does every copy a draw takes of it.
        changing(*held, 1).samplers[index] = sampler.shared();
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Fragment Sampler " + std::to_string(index));
    }

    void RenderCommandEncoder::setObjectBytes(const void* bytes, std::size_t length, std::size_t index) const
    {
        if (recording(held))
            bindBytes(*held, changing(*held, 2), "Object", bytes, length, index);
    }

    void RenderCommandEncoder::setObjectBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const
    {
        if (recording(held))
            bindBuffer(*held, changing(*held, 2), "Object", buffer, offset, index);
    }

    void RenderCommandEncoder::setMeshBytes(const void* bytes, std::size_t length, std::size_t index) const
    {
        if (recording(held))
            bindBytes(*held, changing(*held, 3), "Mesh", bytes, length, index);
    }

    void RenderCommandEncoder::setMeshBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const
    {
        if (recording(held))
            bindBuffer(*held, changing(*held, 3), "Mesh", buffer, offset, index);
    }

    void RenderCommandEncoder::setViewport(const Viewport& viewport) const
    {
        if (!recording(held))
            return;
        // Stored unchecked: clipOf limits it to the target when a draw is recorded.
        held->viewport = viewport;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Viewport " + std::to_string(viewport.originX) + " " +
                                    std::to_string(viewport.originY) + " " + std::to_string(viewport.width) + "x" +
                                    std::to_string(viewport.height));
    }

    void RenderCommandEncoder::setScissorRect(const Common::ScissorRect& rect) const
    {
        if (!recording(held))
            return;
        // Viewport and scissor are combined only at the draw, so it makes no difference which of
        // the two is set first.
        held->scissor = rect;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Scissor " + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
                                    std::to_string(rect.width) + "x" + std::to_string(rect.height));
    }

    void RenderCommandEncoder::drawPrimitives(PrimitiveType type, std::uint64_t vertexStart,
                                              std::uint64_t vertexCount) const
    {
        if (!recording(held))
            return;
        // Traced before the tests below, so the trace also lists draws that are then dropped.
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tDraw Primitives " + std::to_string(static_cast<std::uint32_t>(type)) + " from " +
                                    std::to_string(vertexStart) + ", " + std::to_string(vertexCount) + " vertices");
        // Start and count are stored in 32 bits, so larger values are dropped here instead of
        // being cut: a count of 4294967297 would otherwise become 1.
        if (!held->pipeline || held->pipeline->mesh || vertexCount == 0 || vertexStart > 0xffffffffu ||
            vertexCount > 0xffffffffu)
            return;
        // Everything the draw needs is taken by value or shared ownership at this point, which
        // makes it independent of any later setter.
        Detail::RenderDraw draw{held->pipeline, drawBindings(*held)};
        draw.viewport = held->viewport;
        draw.clip = clipOf(*held);
        draw.type = type;
        draw.vertexStart = static_cast<std::uint32_t>(vertexStart);
        draw.vertexCount = static_cast<std::uint32_t>(vertexCount);
        // Draws are appended, so the pass holds them in the order of the calls.
        held->pass->draws.push_back(std::move(draw));
    }

    void RenderCommandEncoder::drawMeshThreads(UInt3 threadsPerGrid, UInt3 threadsPerObjectThreadgroup,
                                               UInt3 threadsPerMeshThreadgroup) const
    {
        if (!recording(held))
            return;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tDraw Mesh Threads " + sizeText(threadsPerGrid) + ", object groups of " +
                                    sizeText(threadsPerObjectThreadgroup) + ", mesh groups of " +
                                    sizeText(threadsPerMeshThreadgroup));
        // A zero in any dimension makes the product zero, so a grid of 8x0x1 records nothing. The
        // two threadgroup sizes are passed on unchecked.
        if (!held->pipeline || !held->pipeline->mesh || threadsPerGrid.product() == 0)
            return;
        Detail::RenderDraw draw{held->pipeline, drawBindings(*held)};
        draw.viewport = held->viewport;
        draw.clip = clipOf(*held);
        // Marks which fields of the draw count: the three thread sizes here, the primitive type
        // and vertex range otherwise.
        draw.mesh = true;
        draw.threadsPerGrid = threadsPerGrid;
        draw.threadsPerObjectThreadgroup = threadsPerObjectThreadgroup;
        draw.threadsPerMeshThreadgroup = threadsPerMeshThreadgroup;
        held->pass->draws.push_back(std::move(draw));
    }

    void RenderCommandEncoder::pushDebugGroup(const std::string& name) const
    {
        // Debug groups appear only in the trace; nothing is added to the pass, so they have no
        // effect on the draws.
        if (recording(held))
            if (held->buffer->tracing)
                held->buffer->traceLine("\t\tPush Debug Group '" + name + "'");
    }

    // Keeps no count of open groups, so a pop without a matching push is traced like any other.
    void RenderCommandEncoder::popDebugGroup() const
    {
        if (recording(held))
            held->buffer->traceLine("\t\tPop Debug Group");
    }

    void RenderCommandEncoder::endEncoding() const
    {
        if (!recording(held))
            return;
        // From here on recording returns false, so a second endEncoding and any later setter or
        // draw do nothing. The flag is on the shared record, so this holds for every handle that
        // shares it. The pass already belongs to the buffer and needs no handing over.
        held->ended = true;
        held->buffer->traceLine("\t\tEnd Encoding");
    }
} // namespace TarvoCore::Foundation::GPU::Software
