#include "TarvoCore/file/AttributeName.hpp"

namespace TarvoCore::Action::File::Tarvo::Common::AttributeName {

namespace XSI {
const char* const xsiPrefix = "xsi";
const char* const type = "type";
const char* const schemaLocation = "schemaLocation";
} // namespace XSI

namespace Common {
const char* const key = "id";
} // namespace Common

} // namespace TarvoCore::Action::File::Tarvo::Common::AttributeName
