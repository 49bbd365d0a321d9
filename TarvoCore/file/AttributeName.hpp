#pragma once
// Attribute names of the document file: the node id and the three names of
// the XML Schema instance namespace that the root and variant elements use.
// Constant-initialised, null-terminated.

namespace TarvoCore::Action::File::Tarvo::Common::AttributeName {

namespace XSI {
extern const char* const xsiPrefix;      // "xsi"
extern const char* const type;           // "type"
extern const char* const schemaLocation; // "schemaLocation"
} // namespace XSI

namespace Common {
extern const char* const key; // "id"
} // namespace Common

} // namespace TarvoCore::Action::File::Tarvo::Common::AttributeName
