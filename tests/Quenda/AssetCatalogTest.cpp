#include "Quenda/AssetCatalog.hpp"

#include "TemporaryFolder.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace Debug = TarvoCore::Foundation::Debug;
using Quenda::AssetCatalog;
using Quenda::Color;

namespace {

// The error log's entries while it lives.
struct ErrorLog {
    ErrorLog() { Debug::Error.redirect(&stream).get(); }
    ~ErrorLog() { Debug::Error.redirect(nullptr).get(); }
    std::string text() {
        Debug::Error.barrier().get();
        return stream.str();
    }
    std::ostringstream stream;
};

// A 1 x 1 opaque white RGBA8 PNG.
std::string whitePixelPNG() {
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    Container::StorageVariant image =
        Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {1, 1, 1});
    std::get<Container::Storage<std::uint8_t, 4>>(image.base()).data[0] = {255, 255, 255, 255};
    std::string bytes;
    {
        auto stream = TarvoCore::Foundation::Stream::MakeContainerOutStreambuf(bytes);
        TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail::ProcessImage(image, {}, *stream);
    }
    return bytes;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(AssetCatalog, ParsesOnlyHashRRGGBBAA) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    const Case cases[] = {
        {"#FF800000", Color::sRGB(1, 128 / 255.0, 0, 0)},
        {"#33333380", Color::sRGB(0.2, 0.2, 0.2, 128 / 255.0)},
        {"#ff8000ff", Color::sRGB(1, 128 / 255.0, 0, 1)},
        {"#FF8000", std::nullopt},
        {"FF8000FF0", std::nullopt},
        {"#GG8000FF", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetCatalog::parseColor(c.text), c.expected) << c.text;
}

TEST(AssetCatalog, MissingNamesAndUnreadableImagesGiveClearEmptyValuesAndOneWarning) {
    QuendaTest::TemporaryFolder root;
    root.write("Colors.json", R"({"Grey 50%": "#808080FF", "Bad": 3})");
    root.write("Images/broken.png", "not a png");
    root.write("Images/white@2x.png", whitePixelPNG());
    AssetCatalog catalog(*Quenda::Platform::Bundle::open(root.path()));
    ErrorLog log;
    EXPECT_EQ(catalog.color("Grey 50%"), Color::sRGB(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
    EXPECT_EQ(catalog.color("grey 50%"), *Quenda::SystemColors::clear());  // names are case-sensitive
    EXPECT_EQ(catalog.color("grey 50%"), *Quenda::SystemColors::clear());
    EXPECT_EQ(catalog.color("Bad"), *Quenda::SystemColors::clear());
    const auto broken = catalog.image("broken");
    EXPECT_TRUE(broken->isEmpty());
    EXPECT_TRUE(broken->representations().empty());
    EXPECT_TRUE(catalog.image("absent")->isEmpty());
    // Only the double-resolution file: half its pixels in points.
    const auto white = catalog.image("white");
    EXPECT_EQ(white->size(), (Quenda::Size{0.5, 0.5}));
    EXPECT_FALSE(white->isTemplate());
    const std::string text = log.text();
    EXPECT_EQ(occurrences(text, "warning: The asset catalogue has no colour named \"grey 50%\".\n"), 1u) << text;
    EXPECT_EQ(occurrences(text, "warning: The asset catalogue has no colour named \"Bad\".\n"), 1u);
    EXPECT_EQ(occurrences(text, "warning: The asset catalogue has no readable image named \"broken\".\n"), 1u);
    EXPECT_EQ(occurrences(text, "warning: The asset catalogue has no readable image named \"absent\".\n"), 1u);
    EXPECT_EQ(occurrences(text, "The asset catalogue has no"), 4u);
}

TEST(AssetCatalog, TheApplicationsCycleCursorLiesInTheMainResources) {
    const auto cursor = AssetCatalog::application().image("cursor-cycle");
    EXPECT_EQ(cursor->size(), (Quenda::Size{16, 16}));
    EXPECT_EQ(cursor->representations().size(), 1u);
    EXPECT_EQ(&AssetCatalog::application(), &AssetCatalog::application());
}
