// The client canvas's debugging group: the log switch, the drawing switches
// and their draw requests, the instance cache, independent document copies,
// the tiles of one page and the selection dump of the Icons example.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest::Canvas;
namespace Debug = TarvoCore::Foundation::Debug;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// A page of 8 x 8 covered by a red square.
constexpr const char* kRedSquare = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>8 8</size>
    <materialList>
      <material id="A100">
        <name>Red</name>
        <layerList>
          <layer id="A101">
            <content xsi:type="Data.MaterialColorGenerator">
              <color xsi:type="Data.Color"><components>1 0 0 1</components></color>
              <noiseType>Uniform</noiseType>
            </content>
          </layer>
        </layerList>
      </material>
    </materialList>
    <pageList>
      <page id="C100">
        <name>Board</name>
        <layerList>
          <layer id="C101">
            <name>Square</name>
            <content xsi:type="Data.PageVectorGroup"><materialKey>A100</materialKey></content>
            <layerList>
              <layer id="C102">
                <name>Square Shape</name>
                <transform><scale><x>8</x><y>8</y><z>1</z></scale></transform>
                <content xsi:type="Data.PageRectangleShape"/>
              </layer>
            </layerList>
          </layer>
        </layerList>
      </page>
    </pageList>
  </document>
</tarvo>
)";

// The pixel of a 32-bit float RGBA image.
[[nodiscard]] std::array<float, 4> texelOf(const TarvoCoreImageObject& image, std::size_t x, std::size_t y)
{
    std::array<float, 4> texel{};
    std::memcpy(texel.data(), image.bytes().data() + y * image.bytesPerRow() + x * sizeof texel, sizeof texel);
    return texel;
}

[[nodiscard]] std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(TarvoCoreActionCanvasDebug, SwitchingTheLogOnWritesOneLineOfItsOwn)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    canvas->setLogEvents(true);
    canvas->setLogEvents(false);
    canvas->logLayerTree();   // logging off: nothing
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();

    const std::vector<std::string> lines = linesOf(stream.str());
    ASSERT_EQ(lines.size(), 2u) << stream.str();
    EXPECT_TRUE(lines[0].ends_with(" setLogEvents logEvents=true")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" setLogEvents logEvents=false")) << lines[1];
}

TEST(TarvoCoreActionCanvasDebug, EverySwitchSetterQueuesOneFullDrawAlsoForTheValueItHas)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->impl()->impl->stopRenderLoop();
    struct Case {
        const char* name;
        void (TarvoCoreActionCanvas::*setter)(bool);
        void (TarvoCoreActionCanvas::*getter)(TarvoCoreActionCanvas::BoolCompletion);
        bool initial;
    };
    const Case cases[] = {
        {"debugGPU", &TarvoCoreActionCanvas::setDebugGPU, &TarvoCoreActionCanvas::debugGPUWithCompletion, false},
        {"forceRedraw", &TarvoCoreActionCanvas::setForceRedraw, &TarvoCoreActionCanvas::forceRedrawWithCompletion,
         false},
        {"flattenLayers", &TarvoCoreActionCanvas::setFlattenLayers, &TarvoCoreActionCanvas::flattenLayersWithCompletion,
         true},
        {"forceCanvasCapture", &TarvoCoreActionCanvas::setForceCanvasCapture,
         &TarvoCoreActionCanvas::forceCanvasCaptureWithCompletion, false},
        {"forceDistanceTransform", &TarvoCoreActionCanvas::setForceDistanceTransform,
         &TarvoCoreActionCanvas::forceDistanceTransformWithCompletion, false},
        {"cacheInstances", &TarvoCoreActionCanvas::setCacheInstances,
         &TarvoCoreActionCanvas::cacheInstancesWithCompletion, true},
    };
    for (const Case& c : cases) {
        First<bool> before;
        (canvas.get()->*c.getter)(before.callback());
        EXPECT_EQ(before.get(), c.initial) << c.name;
        onQueue(canvas, [](auto& controller) { controller.events.clear(); });
        (canvas.get()->*c.setter)(c.initial);
        EXPECT_EQ(queuedDrawRequests(canvas), 1u) << c.name;
        (canvas.get()->*c.setter)(!c.initial);
        First<bool> after;
        (canvas.get()->*c.getter)(after.callback());
        EXPECT_EQ(after.get(), !c.initial) << c.name;
        EXPECT_EQ(queuedDrawRequests(canvas), 2u) << c.name;
    }
}

TEST(TarvoCoreActionCanvasDebug, TheSettersLogTheirValueAndTheDumpsTheirNames)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const std::string log = logOf(canvas, [&] {
        canvas->setCacheInstances(false);
        canvas->setFlattenLayers(true);
        canvas->captureDrawCanvasWorkload();
        canvas->logNodeTree();
        canvas->imageForPageTilesAt(IndexPath{0}, 2, [](auto) {});
    });
    // The interface's own entries: the node tree's dump, written when the
    // canvas's queue takes the call, may land inside the capture or after it.
    std::vector<std::string> lines;
    for (std::string& line : linesOf(log)) {
        if (line.find(" - Canvas[") != std::string::npos) {
            lines.push_back(std::move(line));
        }
    }
    const std::vector<std::string> endings = {" setCacheInstances cacheInstances=false",
                                              " setFlattenLayers flattenLayers=true", " captureDrawCanvasWorkload",
                                              " logNodeTree", " imageForPageTilesAt indexPath=[0] level=2"};
    ASSERT_EQ(lines.size(), endings.size()) << log;
    for (std::size_t i = 0; i < endings.size(); ++i) {
        EXPECT_TRUE(lines[i].ends_with(endings[i])) << lines[i];
    }
}

TEST(TarvoCoreActionCanvasDebug, TwoDocumentCopiesAroundAnEditAreIndependent)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->setDocument(iconsDocument());
    First<std::shared_ptr<TarvoCoreDataDocument>> first;
    canvas->documentWithCompletion(first.callback());
    canvas->deletePagesWithKeys(keys({0xC100}));
    First<std::shared_ptr<TarvoCoreDataDocument>> second;
    canvas->documentWithCompletion(second.callback());

    const auto before = first.get();
    const auto after = second.get();
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->impl(), after->impl());
    EXPECT_EQ(before->impl()->pageList.size(), 1u);
    EXPECT_EQ(after->impl()->pageList.size(), 0u);
    // Editing a copy reaches neither the other copy nor the canvas.
    before->impl()->pageList.clear();
    First<std::shared_ptr<TarvoCoreDataDocument>> third;
    canvas->documentWithCompletion(third.callback());
    EXPECT_EQ(third.get()->impl()->materialList.size(), 2u);
    EXPECT_EQ(after->impl()->materialList.size(), 2u);
}

TEST(TarvoCoreActionCanvasDebug, TheTilesOfAPageAtLevelZeroAreOneImage)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->setDocument(TarvoTest::Api::documentFromText(kRedSquare));
    canvas->showPagesAt({IndexPath{0}});
    First<TarvoCoreArray<const TarvoCoreImageObject>> tiles;
    canvas->imageForPageTilesAt(IndexPath{0}, 0, tiles.callback());

    const auto images = tiles.get();
    ASSERT_EQ(images.size(), 1u);
    const TarvoCoreImageObject& image = *images[0];
    ASSERT_EQ(image.bitsPerComponent(), 32u);
    ASSERT_GE(image.width(), 4u);
    ASSERT_GE(image.height(), 4u);
    const auto texel = texelOf(image, 3, 3);
    EXPECT_GT(texel[0], 0.5f);
    EXPECT_LT(texel[1], 0.15f);
    EXPECT_LT(texel[2], 0.15f);
    EXPECT_EQ(texel[3], 1.0f);
}

TEST(TarvoCoreActionCanvasDebug, TheSelectionDumpOfTheIconsSquare)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->setDocument(iconsDocument());
    canvas->setInteractionMode(6);
    canvas->showPagesAt({IndexPath{0}});
    settle(canvas);

    struct Case {
        std::vector<std::uint64_t> selected;
        std::string expected;
        bool whole;
    };
    const Case cases[] = {
        {{}, "selection:\n\t[none]\n", true},
        {{0xC101}, "selection:\n\tselectedKeys: [C101]\n\tselectedPaths: [0 0]\n", false},
    };
    for (const Case& c : cases) {
        TarvoCoreArray<TarvoCoreDataKey> selection;
        for (const std::uint64_t key : c.selected) {
            selection.push_back(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{key}));
        }
        canvas->selectKeys(selection);
        std::ostringstream stream;
        Debug::Log.redirect(&stream).get();
        canvas->logSelectionState();
        settle(canvas);
        Debug::Log.barrier().get();
        Debug::Log.redirect(nullptr).get();
        if (c.whole) {
            EXPECT_EQ(stream.str(), c.expected);
        } else {
            EXPECT_EQ(stream.str().substr(0, c.expected.size()), c.expected) << stream.str();
        }
    }
}

TEST(TarvoCoreActionCanvasDebug, InformationAndStatisticsAnswerOffTheCallersThread)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    First<TarvoCoreString> information;
    canvas->informationWithCompletion(information.callback());
    First<TarvoCoreActionFrameStatistics> statistics;
    canvas->frameStatisticsWithCompletion(statistics.callback());
    EXPECT_TRUE(information.get().has_value());
    (void)statistics.get();
    EXPECT_NE(*information.thread, std::this_thread::get_id());
    EXPECT_NE(*statistics.thread, std::this_thread::get_id());
    EXPECT_THROW(canvas->documentWithCompletion(nullptr), std::invalid_argument);
    EXPECT_THROW(canvas->imageForPageTilesAt(IndexPath{0}, 0, nullptr), std::invalid_argument);
}

} // namespace
