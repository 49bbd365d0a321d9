#pragma once
// Element names of the document file that are not member names: the root,
// the two document kinds and the item names of the lists. Member elements
// are named after their members (Data::Describe gives the names).
//
// The names are constant-initialised globals (null-terminated texts), valid
// before any static initialiser runs.

namespace TarvoCore::Action::File::Tarvo::Common::ElementName {

namespace XML {
extern const char* const tarvo;
} // namespace XML

namespace Tarvo {
extern const char* const document;
extern const char* const snippet;
extern const char* const content;
extern const char* const userNote;
extern const char* const constant;
extern const char* const image;
extern const char* const material;
extern const char* const category;
extern const char* const group;
extern const char* const task;
extern const char* const output;
extern const char* const page;
extern const char* const source;
extern const char* const transform;
extern const char* const tiling;
} // namespace Tarvo

} // namespace TarvoCore::Action::File::Tarvo::Common::ElementName
