#pragma once
// Fixed attribute values of the document file: the XML declaration, the XML
// Schema instance namespace, the document namespace and the schema location
// written on the root. Readers compare none of the URIs.
// Constant-initialised, null-terminated.

namespace TarvoCore::Action::File::Tarvo::Common::AttributeData {

namespace XML {
extern const char* const encoding; // "utf-8"
extern const char* const version;  // "1.0"
} // namespace XML

namespace XSI {
extern const char* const nameSpaceURI;      // the W3C XML Schema instance namespace
extern const char* const schemaLocationURI; // where the document schema is published
} // namespace XSI

namespace Tarvo {
extern const char* const nameSpaceURI; // the default namespace of every element
// The prefix of the type names written in xsi:type ("Data.").
extern const char* const typePrefix;
} // namespace Tarvo

} // namespace TarvoCore::Action::File::Tarvo::Common::AttributeData
