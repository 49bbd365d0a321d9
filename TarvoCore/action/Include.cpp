/*
 * Creates the shared watcher and queue behind an Include, or adopts an implementation made
 * elsewhere.
 */
#include "TarvoCore/action/Include.hpp"

#include <string>
#include <utility>

namespace TarvoCore::Action {

Include::Impl::Impl() : events(), queue(std::string()) {}

Include::Include() : impl(std::make_shared<Impl>()) {}

Include::Include(std::shared_ptr<Impl> impl) noexcept : impl(std::move(impl)) {}

} // namespace TarvoCore::Action
