/*
 * Carries a command buffer from creation to completion. Making a buffer takes one of its queue's
 * slots, and encoders then append passes to it. commit posts one task to the timeline, where
 * execute runs the passes, stores the outcome, gives the slot back and hands the handlers to the
 * completion queue. The buffer's mutex guards its handlers, its results and its finished flag,
 * while status and committed are atomics that can be read without it. The posted tasks hold a
 * shared pointer to the buffer, so it outlives the caller's handles.
 */
#include "TarvoCore/gpu/software/CommandBuffer.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/gpu/software/Capture.hpp"
#include "TarvoCore/gpu/software/Device.hpp"
#include "TarvoCore/gpu/software/PassGraph.hpp"
#include "TarvoCore/gpu/software/PendingWrites.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"

#include <chrono>
#include <exception>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        [[nodiscard]] double now() noexcept
        {
            using namespace std::chrono;
            // The steady clock never steps back, so end minus start cannot be negative. Its epoch
            // is arbitrary, so only differences between two readings mean anything.
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        }

        [[nodiscard]] ShaderLogEntry logEntryOf(const std::string& encoderLabel, const Detail::FunctionObject* function)
        {
            ShaderLogEntry entry;
            if (!encoderLabel.empty())
                entry.encoderLabel = encoderLabel;
            if (function != nullptr && !function->location.file.empty())
                entry.location = DebugLocation{function->name, "file://" + function->location.file,
                                               function->location.line, function->location.column};
            return entry;
        }
        /// Runs one completion handler. An empty or throwing handler is the
        /// caller's error; it is logged, and the later handlers still run, so
        /// that the buffer always finishes and waiters always return.
        void runHandler(const std::function<void()>& handler, const std::string& label) noexcept
        {
            try
            {
                // Thrown here so that an empty handler takes the same logging path as one that
                // fails.
                if (!handler)
                    throw std::bad_function_call();
                handler();
            }
            catch (const std::exception& caught)
            {
                // Building or writing the log message may itself throw. This function is noexcept,
                // so an exception that escaped here would end the process.
                try
                {
                    Debug::Error(TARVO_DEBUG_ERROR, "A completion handler of command buffer '", label,
                                 "' failed: ", caught.what());
                }
                catch (...)
                {
                }
            }
            catch (...)
            {
            }
        }
    } // namespace

    std::string formatShaderLogs(std::span<const ShaderLogEntry> entries)
    {
        std::string text;
        for (const ShaderLogEntry& entry : entries)
        {
            text += "Faulting encoder: ";
            text += entry.encoderLabel ? *entry.encoderLabel + "\n" : std::string("Unknown Label\n");
            if (entry.location)
            {
                text += "\tFaulting function: " + entry.location->functionName + "\n";
                text += "\tSource location: " + entry.location->url + ":" + std::to_string(entry.location->line) + ":" +
                        std::to_string(entry.location->column) + "\n";
            }
        }
        return text;
    }

    namespace Detail
    {
        // Takes one slot, blocking while the queue is full. With a maximum of 2 and two unfinished
        // buffers, a third caller sleeps here until release brings the count down to 1, then
        // raises it to 2 again.
        void QueueObject::acquire()
        {
            std::unique_lock lock(mutex);
            if (unfinished >= maximumCommandBufferCount)
            {
                const Concurrency::BlockingScope blocked;
                // The predicate is tested again after each wakeup, since another caller may have
                // taken the freed slot first.
                released.wait(lock, [this] { return unfinished < maximumCommandBufferCount; });
            }
            ++unfinished;
        }

        void QueueObject::release() noexcept
        {
            {
                const std::lock_guard lock(mutex);
                --unfinished;
            }
            // One slot was freed, so waking one waiter is enough. The lock is already dropped, so
            // that waiter does not wake only to block on it.
            released.notify_one();
        }

        CommandBufferObject::~CommandBufferObject()
        {
            // A buffer dropped without commit never ran: give back its slot.
            releaseSlot();
        }

        // May be called both by execute and by the destructor; slotReleased lets only the first
        // call through, so the queue's count drops once per buffer.
        void CommandBufferObject::releaseSlot() noexcept
        {
            {
                const std::lock_guard lock(mutex);
                if (slotReleased)
                    return;
                slotReleased = true;
            }
            // Called after the buffer's own mutex is dropped, so the buffer's and the queue's
            // locks are never nested here. The queue is null when making the buffer failed before
            // it got a slot.
            if (queue)
                queue->release();
        }

        void CommandBufferObject::traceLine(std::string_view line)
        {
            // tracing is set while the buffer is made, before any encoder can see it, so it is
            // read without the lock.
            if (!tracing)
                return;
            const std::lock_guard lock(mutex);
            trace.append(line);
            trace.push_back('\n');
        }

        EncodedPass& CommandBufferObject::addPass(std::unique_ptr<EncodedPass> pass)
        {
            const std::lock_guard lock(mutex);
            passes.push_back(std::move(pass));
            // The vector holds pointers, so this reference stays valid while further passes are
            // added. It ends when execute clears the list.
            return *passes.back();
        }

        // Takes a shared pointer to the same object as this, which the handler job captures to
        // keep the buffer alive after the timeline's task is gone.
        void CommandBufferObject::execute(const std::shared_ptr<CommandBufferObject>& self) noexcept
        {
            status.store(static_cast<std::uint32_t>(CommandBufferStatus::Scheduled));
            const double start = now();
            std::optional<PassFailure> failure;
            const std::size_t workers = workerCount();
            bool ran = false;
            // A graph pays only when two passes could overlap; a single pass or a single worker
            // goes straight to the plain run below.
            if (workers > 1 && passes.size() > 1)
            {
                try
                {
                    // Passes that touch no memory in common run at once.
                    const PassGraph graph = makePassGraph(footprintsOf(passes));
                    failure = runPassGraph(graph, passes, workers);
                    ran = true;
                }
                catch (...)
                {
                    // Without memory for the graph the passes run one by one.
                }
            }
            // An empty graph with one worker is the sequential form. It also serves when building
            // the graph threw.
            if (!ran)
                failure = runPassGraph({}, passes, 1);
            std::vector<ShaderLogEntry> entries;
            // Only a kernel or copy fault gets a shader log entry; other failures leave just the
            // error text. If memory runs out here, the buffer still ends in error, without an
            // entry.
            if (failure && failure->fault)
            {
                try
                {
                    entries.push_back(logEntryOf(passes[failure->pass]->label, failure->function.get()));
                }
                catch (...)
                {
                }
            }
            // The passes still hold their textures: withdraw before they go.
            withdrawPendingWrites(pendingWrites);
            const double end = now();
            {
                const std::lock_guard lock(mutex);
                gpuStartTime = start;
                gpuEndTime = end;
                if (failure)
                {
                    // The error text may fail to allocate. The final status is taken from failure
                    // and not from the text, so the buffer is reported as failed even then.
                    try
                    {
                        error = "Execution of the command buffer was aborted due to an error during execution. " +
                                failure->message;
                    }
                    catch (...)
                    {
                    }
                    logs = std::move(entries);
                }
                // What the passes held (textures, buffers, pipelines) is released now.
                passes.clear();
            }
            // Stored after the error, logs and times, so a caller that polls status and sees the
            // end state finds them already filled in.
            status.store(static_cast<std::uint32_t>(failure ? CommandBufferStatus::Error : CommandBufferStatus::Completed));
            // Given back before the handlers run, so a handler can make a new buffer on the same
            // queue even when its maximum is 1.
            releaseSlot();
            {
                // Without handlers the buffer is finished here, without a
                // trip through the completion queue.
                const std::lock_guard lock(mutex);
                // Testing for handlers and setting handlersStarted happen under one lock. A
                // handler added at the same moment is therefore either seen here or posted by
                // addCompletedHandler, and none is lost in between.
                if (handlers.empty())
                {
                    handlersStarted = true;
                    finished = true;
                    finishedSignal.notify_all();
                    return;
                }
            }
            try
            {
                Detail::completionQueue().post(
                    [self]
                    {
                        std::vector<std::function<void()>> toRun;
                        {
                            const std::lock_guard lock(self->mutex);
                            self->handlersStarted = true;
                            // The handlers are moved out so that they run without the mutex. They
                            // can then call this buffer's own methods, such as error or
                            // addCompletedHandler, without deadlock.
                            toRun.swap(self->handlers);
                        }
                        for (const auto& handler : toRun)
                            runHandler(handler, self->label);
                        {
                            // Set only after the last handler has returned, since
                            // waitUntilCompleted covers the handlers too.
                            const std::lock_guard lock(self->mutex);
                            self->finished = true;
                        }
                        self->finishedSignal.notify_all();
                    });
            }
            catch (...)
            {
                // The completion job could not be posted, so the buffer is marked finished here;
                // otherwise waiters would sleep forever.
                const std::lock_guard lock(mutex);
                finished = true;
                finishedSignal.notify_all();
            }
        }
    } // namespace Detail

    std::string CommandBuffer::label() const
    {
        return held ? held->label : std::string();
    }

    CommandBufferStatus CommandBuffer::status() const noexcept
    {
        return held ? static_cast<CommandBufferStatus>(held->status.load()) : CommandBufferStatus::NotEnqueued;
    }

    std::string CommandBuffer::error() const
    {
        if (!held)
            return {};
        const std::lock_guard lock(held->mutex);
        return held->error;
    }

    std::vector<ShaderLogEntry> CommandBuffer::logEntries() const
    {
        if (!held)
            return {};
        const std::lock_guard lock(held->mutex);
        return held->logs;
    }

    std::string CommandBuffer::logs() const
    {
        return formatShaderLogs(logEntries());
    }

    double CommandBuffer::gpuStartTime() const noexcept
    {
        if (!held)
            return 0.0;
        const std::lock_guard lock(held->mutex);
        return held->gpuStartTime;
    }

    double CommandBuffer::gpuEndTime() const noexcept
    {
        if (!held)
            return 0.0;
        const std::lock_guard lock(held->mutex);
        return held->gpuEndTime;
    }

    void CommandBuffer::addCompletedHandler(const std::function<void()>& handler) const
    {
        if (!held)
            return;
        {
            const std::lock_guard lock(held->mutex);
            if (!held->handlersStarted)
            {
                held->handlers.push_back(handler);
                return;
            }
        }
        // The batch was already taken, so this handler gets a job of its own. waitUntilCompleted
        // does not wait for it. Only the label is captured, not the buffer.
        Detail::completionQueue().post([handler, label = held->label] { runHandler(handler, label); });
    }

    void CommandBuffer::commit() const noexcept
    {
        if (!held)
            return;
        // The exchange lets exactly one caller go on, even when several threads commit at once. It
        // also stops encoders from recording, since they test this flag.
        if (held->committed.exchange(true))
            return;
        // Set before the task is posted; afterwards it could overwrite the Scheduled or Completed
        // that the timeline stores.
        held->status.store(static_cast<std::uint32_t>(CommandBufferStatus::Committed));
        if (Detail::readBackChecks())
        {
            try
            {
                // Collected before posting, because execute releases the passes and with them the
                // textures these raw pointers name. execute also reads pendingWrites without a
                // lock, so the list must be complete by then.
                std::vector<Detail::TextureObject*> written;
                {
                    const std::lock_guard lock(held->mutex);
                    for (const std::unique_ptr<Detail::EncodedPass>& pass : held->passes)
                        pass->collectWrittenTextures(written);
                }
                Detail::registerPendingWrites(written);
                held->pendingWrites = std::move(written);
            }
            catch (...)
            {
                // Without memory for the check the buffer simply goes unchecked.
            }
        }
        try
        {
            // Recorded before posting, so the trace is in the capture by the time the work can
            // run.
            Detail::recordCapture(*held);
            const std::shared_ptr<Detail::CommandBufferObject> self = held;
            Detail::timeline().post([self] { self->execute(self); });
        }
        catch (...)
        {
            // Without a timeline the work cannot run: report it as failed.
            Detail::withdrawPendingWrites(held->pendingWrites);
            const std::lock_guard lock(held->mutex);
            held->error = "The command buffer could not be scheduled.";
            held->status.store(static_cast<std::uint32_t>(CommandBufferStatus::Error));
            held->finished = true;
            held->finishedSignal.notify_all();
        }
    }

    void CommandBuffer::waitUntilCompleted() const noexcept
    {
        if (!held)
            return;
        try
        {
            std::unique_lock lock(held->mutex);
            // A buffer that was never committed has nothing that would wake the waiter.
            if (!held->committed || held->finished)
                return;
            // On the timeline nothing committed can complete while this
            // waits; on the completion queue a buffer whose handlers are
            // still to run cannot either (a buffer without handlers finishes
            // on the timeline, so waiting for it there is safe).
            const bool handlersPending = !held->handlers.empty() || held->handlersStarted;
            if (Detail::timeline().isCurrent() || (Detail::completionQueue().isCurrent() && handlersPending))
            {
                // Unlocked first, so that logging does not hold up other users of the buffer.
                lock.unlock();
                Debug::Error(TARVO_DEBUG_ERROR, "Refused to wait for command buffer '", held->label,
                             "' on the GPU timeline, where it would never complete.");
                return;
            }
            const Concurrency::BlockingScope blocked;
            held->finishedSignal.wait(lock, [this] { return held->finished; });
        }
        catch (...)
        {
        }
    }

    CommandBuffer CommandQueue::makeCommandBuffer(const Common::CommandBufferDescriptor& descriptor) const noexcept
    {
        if (!held)
            return CommandBuffer();
        try
        {
            auto object = std::make_shared<Detail::CommandBufferObject>();
            object->label = descriptor.label;
            object->errorOptions = descriptor.errorOptions == 1 ? 1u : 0u;
            object->tracing = Detail::captureCovers(held.get());
            // Until acquire succeeds the buffer owns no slot. If something throws before that, the
            // destructor must not lower the queue's count; once the flag is cleared, a later
            // failure gives the slot back through the destructor.
            object->slotReleased = true; // no slot yet
            held->acquire();
            object->queue = held;
            object->slotReleased = false;
            if (object->tracing)
                object->traceLine("Command Buffer '" + descriptor.label + "'");
            return CommandBuffer(std::move(object));
        }
        catch (...)
        {
            return CommandBuffer();
        }
    }

    CommandQueue Device::makeCommandQueue(const Common::CommandQueueDescriptor& descriptor) const noexcept
    {
        if (!held)
            return CommandQueue();
        try
        {
            auto object = std::make_shared<Detail::QueueObject>();
            object->label = descriptor.label;
            // A count of 0 means the default of 64; taken literally, it would make every acquire
            // wait forever.
            object->maximumCommandBufferCount =
                descriptor.maximumCommandBufferCount == 0 ? 64 : descriptor.maximumCommandBufferCount;
            return CommandQueue(std::move(object));
        }
        catch (...)
        {
            return CommandQueue();
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
