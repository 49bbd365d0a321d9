#pragma once

// Command queues and command buffers of the software backend.
//
// A queue hands out command buffers, at most its maximum count unfinished at
// once: making one more waits (inside a BlockingScope) until one finishes.
// A buffer records passes through its encoders; commit hands it to the GPU
// timeline, which runs committed buffers one at a time in commit order across
// all queues. After its work the buffer is completed (status 4) or, when a
// kernel or copy faulted, in error (status 5, with error() and logs()); its
// completion handlers then run in the order added, on a pool thread, and
// waitUntilCompleted returns after the last of them. A buffer dropped
// without commit runs nothing. References are always retained.

#include "TarvoCore/gpu/common/CommandDescriptors.hpp"
#include "TarvoCore/gpu/common/DispatchType.hpp"
#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    class BlitCommandEncoder;
    class ComputeCommandEncoder;
    class RenderCommandEncoder;
    struct Backend;

    /// Numbered as GPU tools number them.
    enum class CommandBufferStatus : std::uint32_t
    {
        NotEnqueued = 0,
        Enqueued = 1,
        Committed = 2,
        Scheduled = 3,
        Completed = 4,
        Error = 5,
    };

    /// Where a faulting function was registered.
    struct DebugLocation
    {
        std::string functionName;
        std::string url; ///< "file://" and the absolute path
        std::uint32_t line = 0;
        std::uint32_t column = 0;
    };

    /// One entry of a buffer's shader log.
    struct ShaderLogEntry
    {
        std::optional<std::string> encoderLabel;
        std::optional<DebugLocation> location;
    };

    /// The shader log text of the entries: per entry "Faulting encoder: ",
    /// the label or "Unknown Label", "\n"; then, with a location,
    /// "\tFaulting function: " name "\n" and "\tSource location: " url ":"
    /// line ":" column "\n". Fails only for exhausted memory.
    [[nodiscard]] std::string formatShaderLogs(std::span<const ShaderLogEntry> entries);

    namespace Detail
    {
        struct CommandBufferObject;
        struct TextureObject;

        /// Bytes [begin, end) that a pass may read, or also write.
        struct MemoryAccess
        {
            const std::byte* begin = nullptr;
            const std::byte* end = nullptr;
            bool writes = false;
        };

        /// One encoder's recorded work, run on the timeline.
        struct EncodedPass
        {
            virtual ~EncodedPass() = default;
            /// Throws PassFault (or anything else) to end the buffer in error.
            virtual void run() = 0;
            /// Appends every texture the pass may write (repeats allowed), for
            /// the read-back check; the pass holds them until it is released.
            /// Fails only for exhausted memory.
            virtual void collectWrittenTextures(std::vector<TextureObject*>& into) const { static_cast<void>(into); }
            /// Appends all the memory the pass may read or write (repeats
            /// allowed), which orders it against the buffer's other passes
            /// (see PassGraph.hpp); returns false when it may touch memory
            /// it cannot name. Fails only for exhausted memory.
            virtual bool collectAccesses(std::vector<MemoryAccess>& into) const
            {
                static_cast<void>(into);
                return false;
            }

            std::string label; ///< the encoder's label
        };

        /// A failure inside a pass: what failed and, for kernels, which function.
        struct PassFault
        {
            std::string message;
            std::shared_ptr<const FunctionObject> function;
        };

        struct QueueObject
        {
            std::string label;
            std::uint64_t maximumCommandBufferCount = 64;

            std::mutex mutex;
            std::condition_variable released;
            std::uint64_t unfinished = 0;

            void acquire();
            void release() noexcept;
        };

        struct CommandBufferObject
        {
            ~CommandBufferObject();

            std::shared_ptr<QueueObject> queue;
            std::string label;
            std::uint32_t errorOptions = 0;
            std::atomic<std::uint32_t> status{static_cast<std::uint32_t>(CommandBufferStatus::NotEnqueued)};

            mutable std::mutex mutex;
            std::condition_variable finishedSignal;
            std::vector<std::unique_ptr<EncodedPass>> passes;
            std::vector<std::function<void()>> handlers;
            std::atomic<bool> committed{false};
            bool handlersStarted = false;
            bool finished = false;
            bool slotReleased = false;
            std::string error;
            std::vector<ShaderLogEntry> logs;
            double gpuStartTime = 0.0;
            double gpuEndTime = 0.0;
            /// The textures registered at commit as possibly written, withdrawn
            /// once the passes have run (see PendingWrites.hpp).
            std::vector<TextureObject*> pendingWrites;

            /// Set when made while a capture covers its queue: encoders then
            /// write their commands into `trace`.
            bool tracing = false;
            std::string trace;

            /// Appends a trace line (with its indentation) when tracing.
            void traceLine(std::string_view line);
            /// Appends a pass; returns it.
            EncodedPass& addPass(std::unique_ptr<EncodedPass> pass);
            /// Runs every pass on the timeline's thread, then hands the
            /// handlers to the completion queue.
            void execute(const std::shared_ptr<CommandBufferObject>& self) noexcept;
            void releaseSlot() noexcept;
        };
    } // namespace Detail

    class CommandBuffer : public Wrapper<Detail::CommandBufferObject>
    {
    public:
        using Wrapper::Wrapper;

        [[nodiscard]] std::string label() const;
        [[nodiscard]] CommandBufferStatus status() const noexcept;
        /// The description of the buffer's error; empty when it has none.
        [[nodiscard]] std::string error() const;
        /// The shader log text (see formatShaderLogs); empty without entries.
        [[nodiscard]] std::string logs() const;
        [[nodiscard]] std::vector<ShaderLogEntry> logEntries() const;
        /// Seconds on a monotonic clock when the timeline started and ended
        /// the buffer's work; 0 before.
        [[nodiscard]] double gpuStartTime() const noexcept;
        [[nodiscard]] double gpuEndTime() const noexcept;

        /// Opens encoders; an empty encoder once the buffer is committed.
        [[nodiscard]] BlitCommandEncoder makeBlitCommandEncoder() const noexcept;
        [[nodiscard]] ComputeCommandEncoder makeComputeCommandEncoder(
            Common::DispatchType type = Common::DispatchType::Serial) const noexcept;
        /// A render encoder on a pass; an empty encoder, with an entry in
        /// the error log, when the pass is refused (see
        /// RenderCommandEncoder.hpp).
        [[nodiscard]] RenderCommandEncoder makeRenderCommandEncoder(
            const Common::RenderPassDescriptor<Backend>& descriptor) const noexcept;

        /// Adds a handler run after the buffer's work, in the order added, on
        /// a pool thread. The handler must not be empty and should not throw;
        /// one that is empty or throws is logged and the later handlers still
        /// run. Added after the buffer finished, it runs at once on that
        /// thread. Fails only for exhausted memory.
        void addCompletedHandler(const std::function<void()>& handler) const;

        /// Hands the buffer to the GPU timeline; later calls do nothing.
        void commit() const noexcept;
        /// Returns once the work and every completion handler have run.
        /// Returns at once for a buffer never committed; refuses (with an
        /// error log entry) to wait where it would never return: on the
        /// timeline, or inside a completion handler for a buffer whose own
        /// handlers have yet to run.
        void waitUntilCompleted() const noexcept;
    };

    class CommandQueue : public Wrapper<Detail::QueueObject>
    {
    public:
        using Wrapper::Wrapper;

        [[nodiscard]] std::string label() const { return held ? held->label : std::string(); }
        [[nodiscard]] std::uint64_t maximumCommandBufferCount() const noexcept
        {
            return held ? held->maximumCommandBufferCount : 0;
        }

        /// A new buffer; waits while the queue's maximum count of buffers is
        /// unfinished. Empty for the empty queue or exhausted memory.
        [[nodiscard]] CommandBuffer makeCommandBuffer(const Common::CommandBufferDescriptor& descriptor = {}) const noexcept;
    };
} // namespace TarvoCore::Foundation::GPU::Software
