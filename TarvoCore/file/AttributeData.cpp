#include "TarvoCore/file/AttributeData.hpp"

namespace TarvoCore::Action::File::Tarvo::Common::AttributeData {

namespace XML {
const char* const encoding = "utf-8";
const char* const version = "1.0";
} // namespace XML

namespace XSI {
const char* const nameSpaceURI = "http://www.w3.org/2001/XMLSchema-instance";
const char* const schemaLocationURI = "https://dravik.com/tarvo/schema/tarvo.xsd";
} // namespace XSI

namespace Tarvo {
const char* const nameSpaceURI = "https://dravik.com/tarvo";
const char* const typePrefix = "Data.";
} // namespace Tarvo

} // namespace TarvoCore::Action::File::Tarvo::Common::AttributeData
