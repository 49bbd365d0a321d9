/*
 * Builds documents in memory and turns them into the text that tests write to disk, so includes
 * are loaded from real files. Both the include layers and the red square are placed through one
 * helper, which sets position and size. Handing include layers to the document builder as extra
 * layers gives documents that include others, to whatever depth a test needs.
 */
#pragma once
// Shared pieces of the instance-pool tests and benchmarks: include layers,
// small documents with an opaque red square and their file text.

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <memory>
#include <string>
#include <vector>

namespace TarvoTest::Includes {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

[[nodiscard]] inline Data::PageLayer boxLayer(Data::PageLayerContentVariant content, double x, double y, double size) {
    Data::PageLayer layer;
    layer.name = "Layer";
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

// The default size of 4 equals the page size of smallDocument, so such a document is included at
// its own scale; a size of 2 would halve it. An empty page key leaves the choice of page to the
// pool, which takes the first.
[[nodiscard]] inline Data::PageLayer includeLayer(const std::string& path, double x = 0.0, double y = 0.0, double size = 4.0,
                                           Hash::Key page = {}) {
    Data::PageTarvoInclude include;
    include.path = Locator::URIFromEscapedString(path);
    include.imageFit = TarvoCore::Enum::ImageFit::Fill;
    include.pageKey = page;
    return boxLayer(std::move(include), x, y, size);
}

// A 4 x 4 document of one page holding an opaque red square, and whatever
// else.
[[nodiscard]] inline Data::Document smallDocument(std::vector<Data::PageLayer> extra = {}) {
    Data::Document document;
    document.size = {4.0, 4.0};
    Data::Material& red = document.materialList.append();
    red.name = "Red";
    red.layerList.append().content = Data::MaterialColorGenerator{.color = Data::makeColor(1.0, 0.0, 0.0, 1.0)};
    Data::Page& page = document.pageList.append();
    page.name = "Only";
    // The square is a child of the vector group because the group carries the material key. The
    // group keeps scale 1, so the square's own 4 fills the page.
    Data::PageLayer& group = page.layerList.append(boxLayer(Data::PageVectorGroup{.materialKey = red.key}, 0.0, 0.0, 1.0));
    group.layerList.append(boxLayer(Data::PageRectangleShape{}, 0.0, 0.0, 4.0));
    for (Data::PageLayer& layer : extra) {
        page.layerList.append(std::move(layer));
    }
    return document;
}

[[nodiscard]] inline std::string textOf(const Data::Document& document) {
    const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(document), {});
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace TarvoTest::Includes
