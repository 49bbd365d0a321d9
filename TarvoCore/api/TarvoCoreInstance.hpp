#pragma once
// The client object of the library core itself: the library version, the
// core information in the log, the renderer prepared ahead of first use,
// and a build action bound to the core.
//
//   auto instance = TarvoCoreInstance::init();      // a new core: unprepared
//   instance->version();                           // the library version, as documents carry it
//   instance->logCoreInfo();                       // twelve lines to the interface log
//   instance->prepareRendererWithCompletion([] { ... });   // returns at once; the callback runs on a worker
//   instance->isRendererPrepared();                // true once the context is stored
//   auto build = instance->build();                // the same object on every call; keeps the core alive
//
// Not a data class: it has no key, and `copy` always throws. The core lives
// as long as the instance, its build object or a running task holds it.
//
// Failure contract: an object without a core throws std::runtime_error
// "Implementation pointer was null."; `copy` throws std::runtime_error
// "Deep copy failed, C++ object is not copy constructible.". A failing
// preparation is silent: no callback, `isRendererPrepared` unchanged. An
// empty callback prepares and calls nothing.

#include "TarvoCore/action/Core.hpp"
#include "TarvoCore/api/TarvoCoreActionBuild.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreProperty.hpp"

#include <functional>
#include <memory>

class TarvoCoreInstance final : public TarvoCoreActionObject<TarvoCoreInstance, TarvoCore::Action::Core> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreInstance";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::string_view className() const noexcept override { return kClassName; }
    [[nodiscard]] const TarvoCorePropertyTable* propertyTable() const noexcept override { return &properties(); }

    // Never returns: the core cannot be copied.
    [[noreturn]] void copy() const;

    // Method group Action.
    [[nodiscard]] std::shared_ptr<TarvoCoreActionBuild> build();

    [[nodiscard]] TarvoCoreDataVersion version() const;
    // Runs the empty scratchpad entry point with the core on the global
    // queue; returns at once.
    void runScratchpad();
    void logCoreInfo() const;
    void prepareRendererWithCompletion(std::function<void()> completion);
    [[nodiscard]] bool isRendererPrepared() const;
};
