/*
 * Defines the storage for the element names, each a constant pointer to a string literal. The
 * header must stay included here: its extern declarations give these const objects external
 * linkage, and without them other sources that use the names would not link.
 */
#include "TarvoCore/file/ElementName.hpp"

namespace TarvoCore::Action::File::Tarvo::Common::ElementName {

namespace XML {
const char* const tarvo = "tarvo";
} // namespace XML

namespace Tarvo {
const char* const document = "document";
const char* const snippet = "snippet";
const char* const content = "content";
const char* const userNote = "userNote";
const char* const constant = "constant";
const char* const image = "image";
const char* const material = "material";
const char* const category = "category";
const char* const group = "group";
const char* const task = "task";
const char* const output = "output";
const char* const page = "page";
const char* const source = "source";
const char* const transform = "transform";
const char* const tiling = "tiling";
} // namespace Tarvo

} // namespace TarvoCore::Action::File::Tarvo::Common::ElementName
