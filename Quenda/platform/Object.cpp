/*
 * Stores associated values by key address; an empty std::any erases the entry instead.
 */
#include "Quenda/platform/Object.hpp"

namespace Quenda::Platform {

void Object::setAssociatedValue(const void* key, std::any value) {
    if (!value.has_value()) {
        associated_.erase(key);
        return;
    }
    associated_[key] = std::move(value);
}

} // namespace Quenda::Platform
