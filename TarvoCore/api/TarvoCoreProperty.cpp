#include "TarvoCore/api/TarvoCoreProperty.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

[[nodiscard]] const TarvoCoreProperty& findProperty(const TarvoCoreObject& object, std::string_view name)
{
    const TarvoCorePropertyTable* table = object.propertyTable();
    const TarvoCoreProperty* property = table != nullptr ? table->find(name) : nullptr;
    if (property == nullptr) {
        throw TarvoCoreUnknownKey(std::string(object.className()) + " has no property " + std::string(name));
    }
    return *property;
}

[[nodiscard]] std::string takenKind(const TarvoCoreProperty& property)
{
    if (property.className.empty()) {
        return std::string(TarvoCoreValueKindName(property.kind));
    }
    if (property.kind == TarvoCoreValueKind::list) {
        return "a list of " + std::string(property.className);
    }
    return "a " + std::string(property.className);
}

} // namespace

TarvoCorePropertyTable::TarvoCorePropertyTable(std::string_view className, std::vector<TarvoCoreProperty> properties)
    : className_(className), properties_(std::move(properties))
{
}

const TarvoCoreProperty* TarvoCorePropertyTable::find(std::string_view name) const noexcept
{
    for (const TarvoCoreProperty& property : properties_) {
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

TarvoCoreValue TarvoCoreObject::valueForKey(std::string_view name)
{
    return findProperty(*this, name).get(*this);
}

void TarvoCoreObject::setValueForKey(const TarvoCoreValue& value, std::string_view name)
{
    const TarvoCoreProperty& property = findProperty(*this, name);
    auto qualified = [&] { return std::string(className()) + "." + std::string(name); };
    if (property.isReadonly()) {
        if (TarvoCoreValueIsEqual(property.get(*this), value)) {
            return;
        }
        throw std::invalid_argument(qualified() + " is read-only");
    }
    if (!property.set(*this, value)) {
        throw std::invalid_argument(qualified() + " takes " + takenKind(property) + ", not " +
                                    TarvoCoreValueDescription(value));
    }
}
