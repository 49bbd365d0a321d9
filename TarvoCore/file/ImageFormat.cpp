// The file form of images: the image list (with the omission of unused
// images), tiling, and image bytes in Base64. Image kinds, image data,
// media types, filters and fits go through the generic record rules.

#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/foundation/Base64.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"

namespace TarvoCore::Action::File::Tarvo {

namespace Codec = TarvoCore::Foundation::Codec;
namespace Debug = TarvoCore::Foundation::Debug;
using namespace Common;

XMLElementNodePtr SerialiserState::save(const Data::Buffer& bytes, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), Codec::base64Encode(bytes));
    return element;
}

XMLElementNodePtr SerialiserState::save(const Data::ImageTiling& tiling, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    if (options_.saveAllKeys) {
        setAttributeID(tiling.key, element.get());
    }
    ChildElementInserter children(element.get());
    children += save(tiling.x, "x");
    children += save(tiling.y, "y");
    if (options_.saveAllNodes || tiling.z != Enum::ImageTiling::Repeat) {
        children += save(tiling.z, "z");
    }
    return element;
}

XMLElementNodePtr SerialiserState::save(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list,
                                        std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    if (options_.saveAllKeys) {
        setAttributeID(list.key, element.get());
    }
    ChildElementInserter children(element.get());
    for (const auto& image : list) {
        if (image && writesImage(Data::keyOf(*image))) {
            children += save(*image, ElementName::Tarvo::image);
        }
    }
    return element;
}

void UnserialiserState::load(Element element, Data::Buffer& bytes) {
    const std::string_view text = getElementContent(element);
    if (!Codec::base64Decode(text, bytes)) {
        Debug::Error(Debug::makeInformation(
                         Debug::Level::error,
                         "bool TarvoCore::Action::File::Tarvo::UnserialiserState::load(const xmlNodePtr, Data::Buffer &)"),
                     "Failed to decode Base64 sequence.\n");
    }
}

} // namespace TarvoCore::Action::File::Tarvo
