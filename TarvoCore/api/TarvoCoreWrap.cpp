/*
 * Out-of-line throw helpers for the wrapping templates; none of them returns to its caller.
 */
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include "TarvoCore/foundation/Debug.hpp"

namespace Detail {

void throwNullImplementation()
{
    throw std::runtime_error("Implementation pointer was null.");
}

void throwArgumentRequired(std::string_view name)
{
    // The view is copied into a std::string first so that it can be joined with the literals.
    throw std::invalid_argument("The " + std::string(name) + " argument is required.");
}

void throwUnwrapFailure(const char* function, const TarvoCoreObject* object)
{
    namespace Debug = TarvoCore::Foundation::Debug;
    const std::string name(TarvoCoreClassName(object));
    // The routine's name goes into the information record, not into the message text.
    throw Debug::Exception(Debug::makeInformation(Debug::Level::critical, function),
                           "Failed to unwrap object, because the type ", name, " is not supported.");
}

} // namespace Detail
