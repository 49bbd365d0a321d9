/*
 * Collects the text traces of committed command buffers while a capture is running and can write
 * them to a file at the end. One process-wide manager holds the state under a mutex: startCapture
 * chooses a device, queue or scope, captureCovers tells whether a given queue falls under it,
 * recordCapture appends the trace of a buffer, and stopCapture ends the capture and returns the
 * text. A capture scope counts only between beginScope and endScope.
 */
#include "TarvoCore/gpu/software/Capture.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <variant>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        // The state of the single capture; the mutex guards every field below it. The captured
        // object is stored without its type, so target must always be set together with it:
        // captureCovers casts the pointer back according to target. An empty outputPath means that
        // no file is written.
        struct CaptureManagerObject
        {
            enum class Target
            {
                None,
                Device,
                Queue,
                Scope,
            };

            mutable std::mutex mutex;
            bool capturing = false;
            Target target = Target::None;
            std::shared_ptr<const void> object; ///< the captured device, queue or scope
            std::string outputPath;
            std::string trace;
        };

        namespace
        {
            // Pool threads may still be drawing while the process exits, so the
            // manager outlives every static destructor: it is never freed.
            [[nodiscard]] const std::shared_ptr<CaptureManagerObject>& manager() noexcept
            {
                // The initialiser runs once, even when several threads arrive together. If
                // allocation fails, the null pointer is kept for the rest of the process, and
                // callers must test for it.
                static const auto* const object = []() noexcept -> const std::shared_ptr<CaptureManagerObject>*
                {
                    try
                    {
                        return new std::shared_ptr<CaptureManagerObject>(std::make_shared<CaptureManagerObject>());
                    }
                    catch (...)
                    {
                        static const std::shared_ptr<CaptureManagerObject> none;
                        return &none;
                    }
                }();
                return *object;
            }
        } // namespace

        // Queues are compared by address. The manager shares ownership of the captured object, so
        // that address cannot be reused by another queue while the capture runs.
        bool captureCovers(const QueueObject* queue) noexcept
        {
            const auto& m = manager();
            if (!m)
                return false;
            const std::lock_guard lock(m->mutex);
            if (!m->capturing)
                return false;
            switch (m->target)
            {
            case CaptureManagerObject::Target::Device:
                return true;
            case CaptureManagerObject::Target::Queue:
                return m->object.get() == queue;
            case CaptureManagerObject::Target::Scope:
            {
                // The cast is valid because startCapture stores Target::Scope only along with a
                // scope's object. A scope that has not begun, or has ended, covers nothing even
                // though the capture is running.
                const auto* scope = static_cast<const CaptureScopeObject*>(m->object.get());
                return scope->queue.get() == queue && scope->begun.load();
            }
            case CaptureManagerObject::Target::None:
                break;
            }
            return false;
        }

        void recordCapture(const CommandBufferObject& buffer)
        {
            if (!buffer.tracing)
                return;
            const auto& m = manager();
            std::string trace;
            {
                // The trace is copied under the buffer's mutex, which is released before the
                // manager's is taken. The two are never held together here, so this function
                // imposes no lock order on them.
                const std::lock_guard lock(buffer.mutex);
                trace = buffer.trace;
            }
            // Added to the local copy only; the buffer's own trace is unchanged.
            trace += "\tCommit\n";
            const std::lock_guard lock(m->mutex);
            // A buffer whose trace arrives after the capture has stopped is dropped, so the text
            // stopCapture returned stays the final one.
            if (m->capturing)
                m->trace += trace;
        }
    } // namespace Detail

    void CaptureScope::setLabel(std::string label) const
    {
        if (held)
            held->label.set(std::move(label));
    }

    std::string CaptureScope::label() const
    {
        return held ? held->label.get() : std::string();
    }

    void CaptureScope::beginScope() const noexcept
    {
        // A flag, not a counter: after two calls to beginScope, one endScope closes the scope. It
        // starts no capture by itself.
        if (held)
            held->begun.store(true);
    }

    void CaptureScope::endScope() const noexcept
    {
        if (held)
            held->begun.store(false);
    }

    CaptureManager CaptureManager::shared() noexcept
    {
        return CaptureManager(Detail::manager());
    }

    CaptureScope CaptureManager::makeCaptureScope(const CommandQueue& queue) const noexcept
    {
        if (!held || !queue)
            return CaptureScope();
        try
        {
            auto object = std::make_shared<Detail::CaptureScopeObject>();
            object->queue = queue.shared();
            return CaptureScope(std::move(object));
        }
        catch (...)
        {
            return CaptureScope();
        }
    }

    namespace
    {
        /// Why the output location cannot be written, or nothing.
        [[nodiscard]] std::string unwritable(const std::string& path)
        {
            if (path.empty())
                return "The output location is not a file.";
            const std::filesystem::path file(path);
            // The error_code overload makes a failed lookup return false instead of throwing, so a
            // path that does not exist yet passes this test.
            std::error_code error;
            if (std::filesystem::is_directory(file, error))
                return "The output location '" + path + "' is a folder.";
            std::filesystem::path folder = file.parent_path();
            // A bare file name such as trace.txt has no parent path, so the current folder is
            // tested in its place.
            if (folder.empty())
                folder = ".";
            if (!std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0)
                return "The output location '" + path + "' cannot be written.";
            return {};
        }

        // Called from the noexcept startCapture, including its catch block, so an exception from
        // logging must be swallowed here or it would end the process.
        void logRefusal(const std::string& reason) noexcept
        {
            try
            {
                Debug::Error(TARVO_DEBUG_ERROR, "Failed to start capturing a GPU workload: ", reason);
            }
            catch (...)
            {
            }
        }

        /// Writes the text beside the target and renames it into place.
        void writeAtomically(const std::string& path, const std::string& text)
        {
            // For the path a.txt and process 42 this gives a.txt.tmp-42. Being in the same folder
            // keeps the rename within one file system, and the process number keeps two processes
            // from sharing a temporary file.
            const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
            {
                // The inner block closes the stream before the rename. Flushing first brings write
                // errors to light while the target is still untouched.
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out << text;
                out.flush();
                if (!out)
                {
                    std::remove(temporary.c_str());
                    Debug::Error(TARVO_DEBUG_ERROR, "Failed to write the GPU capture to '", path, "'.");
                    return;
                }
            }
            if (std::rename(temporary.c_str(), path.c_str()) != 0)
            {
                std::remove(temporary.c_str());
                Debug::Error(TARVO_DEBUG_ERROR, "Failed to write the GPU capture to '", path, "'.");
            }
        }
    } // namespace

    // Everything that can fail comes before the first change to the shared state, so a refused
    // start leaves a running capture and the last trace as they were.
    bool CaptureManager::startCapture(const Common::CaptureDescriptor<Backend>& descriptor) const noexcept
    {
        if (!held)
            return false;
        try
        {
            using Target = Detail::CaptureManagerObject::Target;
            Target target = Target::None;
            std::shared_ptr<const void> object;
            std::visit(
                [&](const auto& handle)
                {
                    using Handle = std::decay_t<decltype(handle)>;
                    object = handle.shared();
                    target = std::is_same_v<Handle, Device>         ? Target::Device
                             : std::is_same_v<Handle, CommandQueue> ? Target::Queue
                                                                    : Target::Scope;
                },
                descriptor.captureObject);
            std::string path;
            // In every other case path stays empty and the trace is only kept in memory.
            if (descriptor.destination == 1 && descriptor.outputLocation && !descriptor.outputLocation->empty())
            {
                path = descriptor.outputLocation->fileSystemPath();
                if (std::string reason = unwritable(path); !reason.empty())
                {
                    logRefusal(reason);
                    return false;
                }
            }
            if (!object)
            {
                logRefusal("The capture object is empty.");
                return false;
            }
            const std::lock_guard lock(held->mutex);
            // Tested under the same lock that sets the flag, so of two threads starting at once
            // only one succeeds.
            if (held->capturing)
            {
                logRefusal("A capture is already in progress.");
                return false;
            }
            held->capturing = true;
            held->target = target;
            held->object = std::move(object);
            held->outputPath = std::move(path);
            // The previous trace is kept until this point, so it can be read until a new capture
            // begins.
            held->trace.clear();
            return true;
        }
        catch (const std::exception& caught)
        {
            logRefusal(caught.what());
            return false;
        }
    }

    bool CaptureManager::isCapturing() const noexcept
    {
        if (!held)
            return false;
        const std::lock_guard lock(held->mutex);
        return held->capturing;
    }

    std::string CaptureManager::stopCapture() const
    {
        if (!held)
            return {};
        std::string trace;
        std::string path;
        {
            const std::lock_guard lock(held->mutex);
            // With no capture running, the trace of the last one is returned again and no file is
            // written.
            if (!held->capturing)
                return held->trace;
            held->capturing = false;
            held->target = Detail::CaptureManagerObject::Target::None;
            held->object.reset();
            // Copied, not moved, so that trace() and a repeated stopCapture still find the text.
            // The path is moved out because it serves one capture only.
            trace = held->trace;
            path = std::move(held->outputPath);
        }
        // Written after the lock is released, so slow file access does not hold up threads that
        // are committing buffers. A failed write is logged, and the trace is still returned.
        if (!path.empty())
            writeAtomically(path, trace);
        return trace;
    }

    std::string CaptureManager::trace() const
    {
        if (!held)
            return {};
        const std::lock_guard lock(held->mutex);
        return held->trace;
    }
} // namespace TarvoCore::Foundation::GPU::Software
