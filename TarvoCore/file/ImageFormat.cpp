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

void SerialiserState::write(const Data::Buffer& bytes, std::string_view name) const {
    open(name);
    writeText(Codec::base64Encode(bytes));
    close();
}

void SerialiserState::write(const Data::ImageTiling& tiling, std::string_view name) const {
    open(name);
    if (options_.saveAllKeys) {
        writeID(tiling.key);
    }
    write(tiling.x, "x");
    write(tiling.y, "y");
    if (options_.saveAllNodes || tiling.z != Enum::ImageTiling::Repeat) {
        write(tiling.z, "z");
    }
    close();
}

void SerialiserState::write(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list,
                            std::string_view name) const {
    open(name);
    if (options_.saveAllKeys) {
        writeID(list.key);
    }
    for (const auto& image : list) {
        if (image && writesImage(Data::keyOf(*image))) {
            write(*image, ElementName::Tarvo::image);
        }
    }
    close();
}

void UnserialiserState::load(Element element, Data::Buffer& bytes) {
    const std::string_view text = getElementContent(element);
    if (!Codec::base64Decode(text, bytes)) {
        report(Debug::Message(
            Debug::makeInformation(
                Debug::Level::error,
                "bool TarvoCore::Action::File::Tarvo::UnserialiserState::load(const xmlNodePtr, Data::Buffer &)"),
            "Failed to decode Base64 sequence.\n"));
    }
}

} // namespace TarvoCore::Action::File::Tarvo
