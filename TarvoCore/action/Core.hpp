#pragma once
// The library-side object behind each client core instance: it writes the
// core information to the interface log, prepares the renderer in the
// background (the GPU device and its shared render context), and holds the
// build action and the include information bound to the core.
//
//   auto core = std::make_shared<Action::Core>();
//   core->logCoreInfo();                              // twelve entries to Debug::Log
//   core->prepareRenderer([] { ... });                // returns at once
//   core->isRendererPrepared();                       // true once the context is stored
//   std::shared_ptr<Action::Build> build(core, &core->build);   // keeps the core alive
//
// A core lives as long as anything holds it: the client instance, actions
// made from it and running preparation tasks. Its destruction releases the
// render context, then the include and build actions.

#include "TarvoCore/action/Build.hpp"
#include "TarvoCore/action/Include.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace TarvoCore::Action {

class Core : public std::enable_shared_from_this<Core> {
public:
    using RenderContext = Graphics::Renderer::Context<Foundation::GPU::DefaultBackend>;

    /// The core version of the library (TarvoCoreVersion), a new build
    /// action and a new include action; unprepared. Throws std::bad_alloc.
    Core();
    /// Another core version, for tests. Throws std::bad_alloc.
    explicit Core(const std::array<int, 3>& version);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core() = default;

    /// Major, minor and patch, copied when the core was made.
    const std::array<int, 3> version;
    /// The build action of the core, with its own implementation.
    Build build;
    /// The include information's home: a file watcher and a task queue.
    Include include;

    /// Writes the twelve core-information entries to the interface log on
    /// the caller's thread; the log prints them later, in order. Fails only
    /// for exhausted memory.
    void logCoreInfo() const;

    /// Starts a task on the global queue (user-initiated) that makes the
    /// default GPU device, asks for its shared render context with the UInt16
    /// colour surface type, stores it and then calls the completion on that
    /// thread. Returns at once; nothing waits for the task. A missing device
    /// is logged by the backend and the preparation goes on. An exception
    /// inside the task ends it without a call of the completion, leaving the
    /// core as it was. An empty completion prepares without notice. Throws
    /// std::bad_weak_ptr when the core is not held by a std::shared_ptr, and
    /// std::bad_alloc.
    void prepareRenderer(std::function<void()> completion);

    /// True once a preparation has stored its render context. Never throws.
    [[nodiscard]] bool isRendererPrepared() const noexcept;
    /// The stored render context; null while unprepared. Never throws.
    [[nodiscard]] std::shared_ptr<RenderContext> renderContext() const noexcept;

private:
    mutable std::mutex mutex;
    std::shared_ptr<RenderContext> context;
};

namespace Scratchpad {
/// An empty entry point for experiments; does nothing. Never throws.
void Main(const std::shared_ptr<Core>& core) noexcept;
} // namespace Scratchpad

} // namespace TarvoCore::Action
