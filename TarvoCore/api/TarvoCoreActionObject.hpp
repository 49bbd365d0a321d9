#pragma once
// The frame of the action classes: shared ownership of one core action
// object, and the cache of the client objects the action hands out.
//
//   class TarvoCoreActionDocument final : public TarvoCoreActionObject<TarvoCoreActionDocument, Action::Document> {...};
//   auto action = TarvoCoreActionDocument::init();            // a new default core object
//   auto shared = TarvoCoreActionDocument::initWithImpl(ptr); // shares it; an empty pointer is kept
//   action->impl();       // throws "Implementation pointer was null." when empty
//
// Failure contract: only `impl` throws, for an empty pointer.

#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <memory>

template <typename Derived, typename Core>
class TarvoCoreActionObject : public TarvoCoreObject, public TarvoCoreCacheHolder {
public:
    using ImplType = Core;

    TarvoCoreActionObject() noexcept = default;

    [[nodiscard]] static std::shared_ptr<Derived> init() { return initWithImpl(std::make_shared<Core>()); }

    [[nodiscard]] static std::shared_ptr<Derived> initWithImpl(const std::shared_ptr<Core>& impl)
    {
        auto object = std::make_shared<Derived>();
        object->impl_ = impl;
        return object;
    }

    [[nodiscard]] std::shared_ptr<Core> impl() const
    {
        if (!impl_) {
            Detail::throwNullImplementation();
        }
        return impl_;
    }

private:
    std::shared_ptr<Core> impl_{};
};
