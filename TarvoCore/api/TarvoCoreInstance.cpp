/*
 * Forwards the client's calls to the core it wraps. Every method fetches the core first, so an
 * object without one fails there before doing anything else.
 */
#include "TarvoCore/api/TarvoCoreInstance.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <stdexcept>
#include <utility>

namespace Action = TarvoCore::Action;

// The core is fetched first, so a missing core is reported in preference to the copy failure.
void TarvoCoreInstance::copy() const
{
    (void)impl();
    throw std::runtime_error("Deep copy failed, C++ object is not copy constructible.");
}

std::shared_ptr<TarvoCoreActionBuild> TarvoCoreInstance::build()
{
    const std::shared_ptr<Action::Core> core = impl();
    // The build object points at a member of the core, so the core's own pointer is passed along
    // to keep that memory alive.
    return TarvoCoreWrapAliasWithCache<TarvoCoreActionBuild>(cache(), core, &core->build);
}

TarvoCoreDataVersion TarvoCoreInstance::version() const
{
    const auto& v = impl()->version;
    return {v[0], v[1], v[2]};
}

void TarvoCoreInstance::runScratchpad()
{
    // The task holds its own share of the core, so the instance may go away before it runs.
    std::shared_ptr<Action::Core> core = impl()->shared_from_this();
    // The task's future is dropped: nothing waits for the empty entry point.
    (void)TarvoCore::Foundation::Concurrency::Async(
        [core = std::move(core)]() { Action::Scratchpad::Main(core); });
}

void TarvoCoreInstance::logCoreInfo() const
{
    impl()->logCoreInfo();
}

void TarvoCoreInstance::prepareRendererWithCompletion(std::function<void()> completion)
{
    impl()->prepareRenderer(std::move(completion));
}

bool TarvoCoreInstance::isRendererPrepared() const
{
    return impl()->isRendererPrepared();
}

const TarvoCorePropertyTable& TarvoCoreInstance::properties()
{
    using C = TarvoCoreInstance;
    // Built once, on the first call, and shared by all instances.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::build>("build"),
        TarvoCoreProperty::make<&C::version>("version"),
        TarvoCoreProperty::make<&C::isRendererPrepared>("rendererPrepared"),
    });
    return table;
}
