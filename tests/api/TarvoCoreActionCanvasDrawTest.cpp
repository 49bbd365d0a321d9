// The client canvas's drawing group and its by-key layer images and
// colours: the keyed answers, the short forms, the page-image options as the
// log shows them, the working profile of a nil colour space, a query
// answered by `draw`, and the colour pixel format.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest::Canvas;
using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using ColorEntries = TarvoCoreKeyedObjects<const TarvoCoreColorObject>;
using ImageEntries = TarvoCoreKeyedObjects<const TarvoCoreImageObject>;

[[nodiscard]] std::shared_ptr<TarvoCoreActionCanvas> iconsCanvas()
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->setDocument(iconsDocument());
    canvas->showPagesAt({IndexPath{0}});
    return canvas;
}

[[nodiscard]] std::vector<Key> keysOf(const auto& entries)
{
    std::vector<Key> result;
    for (const auto& [key, object] : entries) {
        result.push_back(key->impl());
    }
    return result;
}

[[nodiscard]] bool samePixels(const TarvoCoreImageObject& a, const TarvoCoreImageObject& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.bytes().size() == b.bytes().size() &&
           std::memcmp(a.bytes().data(), b.bytes().data(), a.bytes().size()) == 0;
}

TEST(TarvoCoreActionCanvasDraw, KeyedObjectsPairKeysWithObjectsOnce)
{
    const auto red = TarvoCoreToCGColor(TarvoCore::Data::makeColor(1, 0, 0, 1));
    const auto blue = TarvoCoreToCGColor(TarvoCore::Data::makeColor(0, 0, 1, 1));
    struct Case {
        const char* name;
        std::vector<Key> keys;
        TarvoCoreArray<const TarvoCoreColorObject> objects;
        std::vector<Key> expectedKeys;
        TarvoCoreArray<const TarvoCoreColorObject> expectedObjects;
    };
    const std::vector<Case> cases = {
        {"pairs", {Key{1}, Key{2}}, {red, blue}, {Key{1}, Key{2}}, {red, blue}},
        {"extra keys", {Key{1}, Key{2}, Key{3}}, {red}, {Key{1}}, {red}},
        {"extra objects", {Key{1}}, {red, blue}, {Key{1}}, {red}},
        {"a later equal key replaces", {Key{1}, Key{1}}, {red, blue}, {Key{1}}, {blue}},
        {"nothing", {}, {red}, {}, {}},
    };
    for (const Case& c : cases) {
        const ColorEntries entries = TarvoCoreToKeyedObjects(c.keys, c.objects);
        EXPECT_EQ(keysOf(entries), c.expectedKeys) << c.name;
        ASSERT_EQ(entries.size(), c.expectedObjects.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].second, c.expectedObjects[i]) << c.name;
        }
    }
}

TEST(TarvoCoreActionCanvasDraw, KeysThatNameNothingOrComeTwiceGiveOneEntry)
{
    const auto canvas = iconsCanvas();
    struct Case {
        const char* name;
        std::vector<std::uint64_t> asked;
        std::vector<Key> answered;
    };
    const Case cases[] = {
        {"a known and an unknown key", {0xA101, 0xDEAD}, {Key{0xA101}}},
        {"one key twice", {0xA201, 0xA201}, {Key{0xA201}}},
        {"a page layer's key", {0xC101}, {}},
        {"no keys", {}, {}},
    };
    for (const Case& c : cases) {
        TarvoCoreArray<TarvoCoreDataKey> asked;
        for (const std::uint64_t key : c.asked) {
            asked.push_back(TarvoCoreDataKey::initWithImpl(Key{key}));
        }
        First<ColorEntries> colors;
        canvas->colorForMaterialLayersWithKeys(asked, false, nullptr, colors.callback());
        First<ImageEntries> images;
        canvas->imageForMaterialLayersWithKeys(asked, {8, 8}, images.callback());
        EXPECT_EQ(keysOf(colors.get()), c.answered) << c.name;
        EXPECT_EQ(keysOf(images.get()), c.answered) << c.name;
    }
}

TEST(TarvoCoreActionCanvasDraw, ShortFormsAnswerAsTheirLongForms)
{
    const auto canvas = iconsCanvas();
    const auto asked = keys({0xA101, 0xA201});
    First<ColorEntries> shortColors;
    canvas->colorForMaterialLayersWithKeys(asked, true, nullptr, shortColors.callback());
    First<ColorEntries> longColors;
    canvas->colorForMaterialLayersWithKeys(asked, 0.0, true, nullptr, longColors.callback());
    First<ImageEntries> shortImages;
    canvas->imageForMaterialLayersWithKeys(asked, {16, 8}, shortImages.callback());
    First<ImageEntries> longImages;
    canvas->imageForMaterialLayersWithKeys(asked, {16, 8}, 0.0, 0.0, longImages.callback());

    const auto a = shortColors.get();
    const auto b = longColors.get();
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first->impl(), b[i].first->impl());
        EXPECT_TRUE(TarvoCoreColorEqualToColor(a[i].second, b[i].second)) << i;
    }
    const auto c = shortImages.get();
    const auto d = longImages.get();
    ASSERT_EQ(c.size(), 2u);
    ASSERT_EQ(d.size(), 2u);
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].first->impl(), d[i].first->impl());
        EXPECT_TRUE(samePixels(*c[i].second, *d[i].second)) << i;
    }
}

TEST(TarvoCoreActionCanvasDraw, ThePageMethodsLogTheirOptions)
{
    const auto canvas = iconsCanvas();
    const auto asked = keys({0xC101});
    const std::string log = logOf(canvas, [&] {
        canvas->thumbnailForPageLayersWithKeys(asked, {32, 16}, nullptr, [](auto) {});
        canvas->imageForPageLayersWithKeys(asked, 2.0, false, true, false, nullptr, 5, 0, [](auto) {});
        canvas->imageForMaterialLayersWithKeys(keys({0xA101}), {8, 8}, 3.0, 4.0, [](auto) {});
    });
    const std::string thumbnail = " imageForPageLayersWithKeys\n\toptions.size=[32 16]\n\toptions.imageFit=2\n"
                                  "\toptions.cropToDocument=true\n\toptions.forceVisible=false\n"
                                  "\toptions.forceOpaque=false\n\toptions.colorProfile=none\n\toptions.colorType=0\n"
                                  "\toptions.ditherFilter=0\n";
    const std::string scaled = " imageForPageLayersWithKeys\n\toptions.size=none\n\toptions.imageFit=0\n"
                               "\toptions.cropToDocument=false\n\toptions.forceVisible=true\n"
                               "\toptions.forceOpaque=false\n\toptions.colorProfile=none\n\toptions.colorType=5\n"
                               "\toptions.ditherFilter=0\n";
    const std::string material = " imageForMaterialLayersWithKeys\n\toptions.size=[8 8]\n\toptions.forceVisible=false\n"
                                 "\toptions.forceOpaque=false\n\toptions.colorProfile=none\n\toptions.colorType=0\n"
                                 "\toptions.ditherFilter=0\n";
    EXPECT_NE(log.find(thumbnail), std::string::npos) << log;
    EXPECT_NE(log.find(scaled), std::string::npos) << log;
    EXPECT_NE(log.find(material), std::string::npos) << log;
}

TEST(TarvoCoreActionCanvasDraw, ANilColorSpaceAnswersInTheWorkingProfile)
{
    const auto canvas = iconsCanvas();
    First<TarvoCoreColorSpace> working;
    canvas->colorSpaceWithCompletion(working.callback());
    First<ImageEntries> thumbnails;
    canvas->thumbnailForPageLayersWithKeys(keys({0xC101}), {16, 16}, nullptr, thumbnails.callback());
    First<ColorEntries> colors;
    canvas->colorForMaterialLayersWithKeys(keys({0xA101}), false, nullptr, colors.callback());

    const auto profile = TarvoCoreToColorProfile(working.get()).description();
    const auto images = thumbnails.get();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].first->impl(), Key{0xC101});
    EXPECT_EQ(TarvoCoreToColorProfile(images[0].second->colorSpace()).description(), profile);
    EXPECT_NE(*thumbnails.thread, std::this_thread::get_id());
    const auto answered = colors.get();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(TarvoCoreToColorProfile(answered[0].second->colorSpace()).description(), profile);
}

TEST(TarvoCoreActionCanvasDraw, AQueryFollowedByDrawIsAnsweredByThatFrame)
{
    const auto canvas = iconsCanvas();
    settle(canvas);
    canvas->impl()->impl->stopRenderLoop();
    First<ImageEntries> images;
    canvas->imageForPageLayersWithKeys(keys({0xC101}), {8, 8}, 2, true, false, false, nullptr, 0, 0,
                                       images.callback());
    canvas->draw();
    const auto answered = images.get();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].second->width(), 8u);
}

TEST(TarvoCoreActionCanvasDraw, TheColorPixelFormatIsTheColorLayersFormat)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    First<TarvoCore::Foundation::GPU::Common::PixelFormat> format;
    const std::string log = logOf(canvas, [&] { canvas->colorPixelFormatWithCompletion(format.callback()); });
    const auto answered = format.get();
    EXPECT_EQ(answered.type, TarvoCore::Foundation::Image::Channel::Type::UInt16);
    EXPECT_TRUE(log.ends_with(" colorPixelFormat\n")) << log;
    EXPECT_THROW(canvas->colorPixelFormatWithCompletion(nullptr), std::invalid_argument);
}

} // namespace
