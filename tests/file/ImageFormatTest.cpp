// The file form of images: kinds, tiling, image data in Base64, and the
// omission of unused images.

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Enum = TarvoCore::Enum;

Data::Buffer bytesOf(std::string_view text) {
    // The view carries its length, so the terminating zero of a literal does not end up in the
    // buffer.
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    return Data::Buffer(data, data + text.size());
}

TEST(ImageFormat, WritesADefaultImageWithItsIdAndFilters) {
    // Passed as the variant, the image is written with its xsi:type. The key appears in
    // hexadecimal, 0x1D as "1D", and the tiling and content left at their defaults are not written
    // at all.
    Data::ImageVariant image = Data::ImageTexture{.key = Hash::Key{0x1D}};
    EXPECT_EQ(writeAs(image, "image"),
              R"(<image id="1D" xsi:type="Data.ImageTexture"><minFilter>LinearMipmapLinear</minFilter>)"
              R"(<magFilter>Linear</magFilter></image>)");
}

TEST(ImageFormat, EncodesBytesInBase64) {
    struct Case {
        const char* bytes;
        const char* expected;
    };
    // Three bytes are 24 bits and fill four characters of 6 bits. Two bytes need three characters
    // and one "=", a single byte two characters and "==".
    const Case cases[] = {{"Man", "<data>TWFu</data>"}, {"Ma", "<data>TWE=</data>"}, {"M", "<data>TQ==</data>"}};
    for (const Case& c : cases) {
        EXPECT_EQ(writeAs(bytesOf(c.bytes), "data"), c.expected);
    }
    Data::ImageTexture texture{.key = Hash::Key{1}};
    texture.content.mediaType = Enum::MediaType::PNG;
    texture.content.data = bytesOf("Man");
    EXPECT_EQ(writeAs(Data::ImageVariant{texture}, "image"),
              R"(<image id="1" xsi:type="Data.ImageTexture"><minFilter>LinearMipmapLinear</minFilter>)"
              R"(<magFilter>Linear</magFilter><content><mediaType>image/png</mediaType><data>TWFu</data></content></image>)");
    // Without bytes the data element is left out, while the media type stays.
    texture.content.data.clear();
    EXPECT_EQ(writeAs(texture.content, "content"), "<content><mediaType>image/png</mediaType></content>");
}

TEST(ImageFormat, DecodesBase64AndReportsBadText) {
    struct Case {
        const char* text;
        const char* expected;
        bool reported;
    };
    // Whitespace anywhere is skipped, and blank text is an empty value, not an error. On bad text
    // the complete groups before the fault are kept: "TWFuTQ=" gives "Man" and drops the
    // unfinished second group. In "TQ==TWFu" the padded group is itself at fault, as padding may
    // only end the text, so nothing is left.
    const Case cases[] = {
        {"<data>TWFu</data>", "Man", false},
        {"<data> T W\nFu\r\n\tTQ== </data>", "ManM", false},
        {"<data>TWFuTQ=</data>", "Man", true},
        {"<data>TQ==TWFu</data>", "", true},
        {"<data>TW*u</data>", "", true},
        {"<data>TWFu*WFu</data>", "Man", true},
        {"<data>TWFuT=Fu</data>", "Man", true},
        {"<data>   </data>", "", false},
    };
    for (const Case& c : cases) {
        ErrorLogCapture log;
        // The buffer starts out holding "old", so the empty results also show that reading
        // replaces the earlier bytes, even when decoding fails.
        const Data::Buffer bytes = readAs<Data::Buffer>(c.text, bytesOf("old"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), c.expected) << c.text;
        const std::string logged = log.text();
        // One bad text gives exactly one message, however much of the text follows the fault.
        EXPECT_EQ(countOf(logged, "error: Failed to decode Base64 sequence.\n"), c.reported ? 1u : 0u)
            << c.text << "\n" << logged;
        // The log entry names the reporting function by its full signature, compared here as text,
        // so changing that signature means changing this expectation.
        if (c.reported) {
            EXPECT_NE(logged.find("\tFunction: bool TarvoCore::Action::File::Tarvo::UnserialiserState::load(const "
                                  "xmlNodePtr, Data::Buffer &)\n"),
                      std::string::npos);
        }
    }
}

TEST(ImageFormat, WritesTilingWithXAndYAlways) {
    Data::ImageTiling tiling{.x = Enum::ImageTiling::ClampToEdge};
    // Once a tiling is written, y appears even at its default of Repeat, but z only after it has
    // been set, as below.
    EXPECT_EQ(writeAs(tiling, "tiling"), "<tiling><x>ClampToEdge</x><y>Repeat</y></tiling>");
    tiling.z = Enum::ImageTiling::MirrorRepeat;
    EXPECT_EQ(writeAs(tiling, "tiling"), "<tiling><x>ClampToEdge</x><y>Repeat</y><z>MirrorRepeat</z></tiling>");
    Data::ImageTexture texture{.key = Hash::Key{2}};
    texture.tiling.y = Enum::ImageTiling::MirrorClampToBorder;
    EXPECT_NE(writeAs(Data::ImageVariant{texture}, "image").find("<tiling><x>Repeat</x><y>MirrorClampToBorder</y></tiling>"),
              std::string::npos);
}

TEST(ImageFormat, ReadsImageLists) {
    using List = Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>;
    const List list = readAs<List>(R"(<imageList>
        <image id="A1" xsi:type="data.imagetexture"><minFilter>nearest</minFilter><magFilter>Bad</magFilter>
          <tiling><x>mirrorrepeat</x></tiling>
          <content><mediaType>IMAGE/PNG</mediaType><data>TWFu</data><path>images/a%20b.png</path></content></image>
        <image xsi:type="Data.Unknown"/>
        <image/>
        <picture xsi:type="Data.ImageTexture"/>
        <image id="A2" xsi:type="Data.ImageCubeFaces"><positiveZ><mediaType>image/unknown</mediaType><data>TQ==</data></positiveZ></image>
      </imageList>)");
    // Of the five children two remain. Left out are the image of an unknown type, the one without
    // a type and the element that is not named image; none of them stops the reading of the rest.
    ASSERT_EQ(list.size(), 2u);
    const auto& texture = std::get<Data::ImageTexture>(*list[0]);
    EXPECT_EQ(texture.key, Hash::Key{0xA1});
    // Value names match in any letter case, while the unknown name "Bad" leaves the magnification
    // filter at its default.
    EXPECT_EQ(texture.minFilter, Enum::ImageMinFilter::Nearest);
    EXPECT_EQ(texture.magFilter, Enum::ImageMagFilter::Linear);
    EXPECT_EQ(texture.tiling.x, Enum::ImageTiling::MirrorRepeat);
    EXPECT_EQ(texture.content.mediaType, Enum::MediaType::PNG);
    EXPECT_EQ(texture.content.data, bytesOf("Man"));
    // The percent escape is kept as written, not turned into a space.
    EXPECT_EQ(texture.content.path.string(), "images/a%20b.png");
    const auto& cube = std::get<Data::ImageCubeFaces>(*list[1]);
    // An unknown media type reads as None and does not keep the data beside it from being read.
    EXPECT_EQ(cube.positiveZ.mediaType, Enum::MediaType::None);
    EXPECT_EQ(cube.positiveZ.data, bytesOf("M"));
    EXPECT_TRUE(cube.negativeX.data.empty());
}

TEST(ImageFormat, OmitsUnusedImagesFromDocumentsOnly) {
    Data::Document document;
    Data::ImageTexture used{.key = Hash::Key{0x51}};
    Data::ImageTexture unused{.key = Hash::Key{0x52}};
    document.imageList.append(used);
    document.imageList.append(unused);
    Data::PageLayer& layer = document.pageList.append().layerList.append();
    // The light's image key is the only reference in the document, which makes 0x51 used and 0x52
    // unused.
    layer.content = Data::PageIrradianceLight{.imageKey = Hash::Key{0x51}};

    Data::SerialiserOptions options;
    options.omitUnusedImages = true;
    const std::string text = saveText(document, options);
    EXPECT_NE(text.find(R"(<image id="51")"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"(<image id="52")"), std::string::npos) << text;
    const std::string all = saveText(document);
    EXPECT_NE(all.find(R"(<image id="52")"), std::string::npos);

    // The same options leave a snippet's images alone, although nothing in the snippet refers to
    // this one.
    Data::Snippet snippet;
    snippet.imageList.append(unused);
    EXPECT_NE(saveText(snippet, options).find(R"(<image id="52")"), std::string::npos);
}

TEST(ImageFormat, WritesImageFitsAndMediaTypesByName) {
    EXPECT_EQ(writeAs(Enum::ImageFit::Custom, "imageFit"), "<imageFit>Custom</imageFit>");
    EXPECT_EQ(writeAs(Enum::MediaType::UTF8, "mediaType"), "<mediaType>text/plain;charset=UTF-8</mediaType>");
    EXPECT_EQ(readAs<Enum::ImageFit>("<f>COVER</f>"), Enum::ImageFit::Cover);
    // Letter case is ignored but a trailing space is not: "Cover " matches no name, so the value
    // passed in stays.
    EXPECT_EQ(readAs<Enum::ImageFit>("<f>Cover </f>", Enum::ImageFit::Native), Enum::ImageFit::Native);
}

} // namespace
