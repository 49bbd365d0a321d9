#pragma once

// GPU capture of the software backend. The capture manager is process-wide.
// While it captures, every command buffer made for the captured object (the
// device: every buffer; a queue: that queue's; a scope: its queue's between
// beginScope and endScope) records a trace of its encoders and their labels,
// debug groups, pipeline labels, bindings by index with their sizes, and
// grids with their group sizes; committing the buffer appends that trace to
// the capture's. stopCapture writes the whole trace as text to the output
// location when the descriptor asked for a trace document (destination 1)
// and named one; without an output location nothing is written.

#include "TarvoCore/gpu/common/CaptureDescriptor.hpp"
#include "TarvoCore/gpu/software/CommandBuffer.hpp"
#include "TarvoCore/gpu/software/Label.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <atomic>
#include <memory>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    struct Backend;

    namespace Detail
    {
        struct CaptureScopeObject
        {
            std::shared_ptr<QueueObject> queue;
            Label label;
            std::atomic<bool> begun{false};
        };

        struct CaptureManagerObject;

        /// True while a capture covers buffers of the queue.
        [[nodiscard]] bool captureCovers(const QueueObject* queue) noexcept;
        /// Appends the buffer's trace to the running capture, if it traced.
        void recordCapture(const CommandBufferObject& buffer);
    } // namespace Detail

    class CaptureScope : public Wrapper<Detail::CaptureScopeObject>
    {
    public:
        using Wrapper::Wrapper;

        void setLabel(std::string label) const;
        [[nodiscard]] std::string label() const;
        void beginScope() const noexcept;
        void endScope() const noexcept;
    };

    class CaptureManager : public Wrapper<Detail::CaptureManagerObject>
    {
    public:
        using Wrapper::Wrapper;

        /// The process-wide manager. Never throws.
        [[nodiscard]] static CaptureManager shared() noexcept;

        /// A scope over a queue; empty for the empty queue. Never throws.
        [[nodiscard]] CaptureScope makeCaptureScope(const CommandQueue& queue) const noexcept;

        /// Starts capturing; false, with "Failed to start capturing a GPU
        /// workload: " and the reason in the error log, when a capture is
        /// already running, the capture object is empty, or the output
        /// location cannot be written. Never throws.
        [[nodiscard]] bool startCapture(const Common::CaptureDescriptor<Backend>& descriptor) const noexcept;
        [[nodiscard]] bool isCapturing() const noexcept;
        /// Ends the capture and writes the trace (see above). Returns the
        /// trace. Fails only for exhausted memory.
        std::string stopCapture() const;
        /// The trace recorded so far by the running or last capture.
        [[nodiscard]] std::string trace() const;
    };
} // namespace TarvoCore::Foundation::GPU::Software
