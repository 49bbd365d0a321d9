/*
 * Looks the name up in the object's property table before calling the getter, so a missing name
 * never reaches the catch that reports an EncodeError.
 */
#include "TarvoCLI/json/PropertyReading.hpp"

#include "TarvoCLI/json/EncodeError.hpp"
#include "TarvoCore/api/TarvoCoreProperty.hpp"

#include <exception>

namespace TarvoCLI::JSON {

TarvoCoreValue readPropertyValue(TarvoCoreObject& object, std::string_view name, const std::string& errorClass,
                                 const std::string& errorProperty) {
    const TarvoCorePropertyTable* table = object.propertyTable();
    if (table == nullptr || table->find(name) == nullptr) {
        return TarvoCoreValue{};
    }
    try {
        return object.valueForKey(name);
    } catch (const std::exception&) {
        // The getter's own message is dropped here.
        throw EncodeError::unexpectedValue(errorClass, errorProperty);
    }
}

} // namespace TarvoCLI::JSON
