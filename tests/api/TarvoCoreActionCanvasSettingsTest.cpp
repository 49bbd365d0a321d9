// The client canvas's view, overlay and snapping settings: the limits the
// canvas applies when it stores them, the values as logged, the defaults of
// a new canvas, colours in and out, widths under a HUD scale, the export
// areas that the active inspector keeps, and the colour proofing the canvas
// texture shows.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "../graphics/canvas/RedSquareDocument.hpp"
#include "../graphics/canvas/TextureReadBack.hpp"
#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace TarvoTest::Canvas;
namespace Data = TarvoCore::Data;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// The value a getter answers after its setter was given a value.
template <typename T, typename Setter, typename Getter>
[[nodiscard]] T afterSetting(const std::shared_ptr<TarvoCoreActionCanvas>& canvas, Setter setter, Getter getter,
                             const T& value)
{
    (canvas.get()->*setter)(value);
    First<T> answer;
    (canvas.get()->*getter)(answer.callback());
    return answer.get();
}

[[nodiscard]] const TarvoCore::Foundation::Colorimetry::Profile& profileOf(const TarvoCoreColor& color)
{
    return color->colorSpace()->profile();
}

TEST(TarvoCoreActionCanvasSettings, DoublesAreKeptInTheCanvasesLimits)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    using C = TarvoCoreActionCanvas;
    struct Case {
        const char* name;
        void (C::*setter)(const double&);
        void (C::*getter)(std::function<void(double)>);
        double value;
        double expected;
    };
    const Case cases[] = {
        {"radius 1", &C::setSnappingRadius, &C::snappingRadiusWithCompletion, 1.0, 3.0},
        {"radius 12", &C::setSnappingRadius, &C::snappingRadiusWithCompletion, 12.0, 12.0},
        {"velocity -5", &C::setSnappingIndicatorVelocityLimit, &C::snappingIndicatorVelocityLimitWithCompletion, -5.0,
         0.0},
        {"resolution 0.7", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 0.7, 0.5},
        {"resolution 1.4", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 1.4, 1.0},
        {"resolution 0.75", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 0.75, 1.0},
        {"resolution 1.5", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 1.5, 2.0},
        {"resolution 3", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 3.0, 4.0},
        {"resolution 100", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 100.0, 4.0},
        {"resolution 0", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 0.0, 1.0 / 64.0},
        {"resolution -1", &C::setResolutionScale, &C::resolutionScaleWithCompletion, -1.0, 1.0 / 64.0},
        {"resolution 0.001", &C::setResolutionScale, &C::resolutionScaleWithCompletion, 0.001, 1.0 / 64.0},
        {"divider position 1.5", &C::setDividerPosition, &C::dividerPositionWithCompletion, 1.5, 1.5},
        {"guide width -1", &C::setGuideLineWidth, &C::guideLineWidthWithCompletion, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afterSetting(canvas, c.setter, c.getter, c.value), c.expected) << c.name;
    }
}

TEST(TarvoCoreActionCanvasSettings, CodesKeepTheirLowThirtyTwoBits)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    using C = TarvoCoreActionCanvas;
    struct Case {
        const char* name;
        void (C::*setter)(const NSUInteger&);
        void (C::*getter)(std::function<void(NSUInteger)>);
        NSUInteger value;
        NSUInteger expected;
    };
    const Case cases[] = {
        {"level 2^32 + 3", &C::setLevelOfDetail, &C::levelOfDetailWithCompletion, (NSUInteger{1} << 32) + 3, 3},
        {"level 7", &C::setLevelOfDetail, &C::levelOfDetailWithCompletion, 7, 7},
        {"orientation vertical", &C::setDividerOrientation, &C::dividerOrientationWithCompletion,
         TarvoCoreEnumDividerOrientationVertical, 1},
        {"inspector gradient", &C::setActiveInspector, &C::activeInspectorWithCompletion,
         TarvoCoreEnumActiveInspectorGradient, 2},
        {"orientation 5", &C::setDividerOrientation, &C::dividerOrientationWithCompletion, 5, 5},
        {"orientation 2^32 - 1", &C::setDividerOrientation, &C::dividerOrientationWithCompletion, 0xFFFF'FFFFu,
         std::numeric_limits<NSUInteger>::max()},
        {"inspector 9", &C::setActiveInspector, &C::activeInspectorWithCompletion, 9, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afterSetting(canvas, c.setter, c.getter, c.value), c.expected) << c.name;
    }
}

TEST(TarvoCoreActionCanvasSettings, SizesAndFlags)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    using C = TarvoCoreActionCanvas;
    const auto size = [&](TarvoCoreSize value) {
        return afterSetting(canvas, &C::setPixelSnappingSize, &C::pixelSnappingSizeWithCompletion, value);
    };
    EXPECT_EQ(size({1, 0.01}), (TarvoCoreSize{1, 0}));
    EXPECT_EQ(size({0.03125, 0.03125}), (TarvoCoreSize{0.03125, 0.03125}));
    EXPECT_EQ(afterSetting(canvas, &C::setCheckerSize, &C::checkerSizeWithCompletion, TarvoCoreSize{8, 32}),
              (TarvoCoreSize{8, 32}));
    EXPECT_FALSE(afterSetting(canvas, &C::setSnapToGuides, &C::snapToGuidesWithCompletion, false));
    EXPECT_TRUE(afterSetting(canvas, &C::setSnapToGuides, &C::snapToGuidesWithCompletion, true));
    EXPECT_TRUE(afterSetting(canvas, &C::setHoldsFrames, &C::holdsFramesWithCompletion, true));
    EXPECT_FALSE(afterSetting(canvas, &C::setHoldsFrames, &C::holdsFramesWithCompletion, false));
    EXPECT_FALSE(afterSetting(canvas, &C::setShowGuides, &C::showGuidesWithCompletion, false));
}

TEST(TarvoCoreActionCanvasSettings, ANewCanvasAnswersTheDefaults)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    First<TarvoCoreColor> outside;
    canvas->outsideColorWithCompletion(outside.callback());
    First<TarvoCoreColor> guide;
    canvas->guideColorWithCompletion(guide.callback());
    First<double> origin;
    canvas->guideOriginWidthWithCompletion(origin.callback());
    First<double> position;
    canvas->dividerPositionWithCompletion(position.callback());
    First<NSUInteger> orientation;
    canvas->dividerOrientationWithCompletion(orientation.callback());
    First<bool> slices;
    canvas->showSlicesWithCompletion(slices.callback());
    First<bool> includedGuides;
    canvas->showIncludedGuidesWithCompletion(includedGuides.callback());
    First<TarvoCoreSize> checker;
    canvas->checkerSizeWithCompletion(checker.callback());

    const TarvoCoreColor color = outside.get();
    ASSERT_TRUE(color && color->colorSpace());
    EXPECT_EQ(color->colorSpace()->name(), std::optional<std::string>(TarvoCoreColorSpaceName::extendedLinearSRGB));
    EXPECT_EQ(std::vector<double>(color->components().begin(), color->components().end()),
              (std::vector<double>{0.01, 0.01, 0.01, 0.5}));
    EXPECT_EQ(std::vector<double>(guide.get()->components().begin(), guide.get()->components().end()),
              (std::vector<double>{0.2159, 0.0958, 1.0862, 1}));
    EXPECT_EQ(origin.get(), 6.0);
    EXPECT_EQ(position.get(), 0.5);
    EXPECT_EQ(orientation.get(), NSUInteger{TarvoCoreEnumDividerOrientationVertical});
    EXPECT_TRUE(slices.get());
    EXPECT_FALSE(includedGuides.get());
    EXPECT_EQ(checker.get(), (TarvoCoreSize{16, 16}));
}

TEST(TarvoCoreActionCanvasSettings, ColoursAreStoredInTheirOwnSpace)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    using C = TarvoCoreActionCanvas;
    const double srgb[] = {0.2, 0.4, 0.6, 0.25};
    const auto translucent =
        TarvoCoreColorObject::create(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB), srgb);
    const TarvoCoreColor answered = afterSetting(canvas, &C::setSliceColor, &C::sliceColorWithCompletion, translucent);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->colorSpace()->name(), std::optional<std::string>(TarvoCoreColorSpaceName::sRGB));
    EXPECT_EQ(std::vector<double>(answered->components().begin(), answered->components().end()),
              (std::vector<double>{0.2, 0.4, 0.6, 0.25}));

    // A grey colour is stored as (grey, alpha, 0, alpha) with its space's profile.
    const double greyAlpha[] = {0.4, 0.7};
    const auto grey = TarvoCoreColorObject::create(
        TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::genericGrayGamma2_2), greyAlpha);
    ASSERT_TRUE(grey);
    canvas->setGuideColor(grey);
    auto stored = canvas->impl()->guideColor();
    ASSERT_EQ(stored.wait_for(kLimit), std::future_status::ready);
    const Data::Color core = stored.get();
    EXPECT_EQ((std::array<double, 4>{core.components[0], core.components[1], core.components[2], core.components[3]}),
              (std::array<double, 4>{0.4, 0.7, 0.0, 0.7}));
    EXPECT_EQ(core.profile.description(), profileOf(grey).description());
}

TEST(TarvoCoreActionCanvasSettings, SettersLogTheValueAsGivenAndWidthsStayUnderAHudScale)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const std::string log = logOf(canvas, [&] {
        canvas->setSnappingRadius(1.0);
        canvas->setLevelOfDetail((NSUInteger{1} << 32) + 3);
        canvas->setShowGuides(true);
        canvas->resolutionScaleWithCompletion([](double) {});
    });
    EXPECT_NE(log.find(" setSnappingRadius snappingRadius=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" setLevelOfDetail levelOfDetail=3\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" setShowGuides showGuides=true\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" resolutionScale\n"), std::string::npos) << log;

    canvas->setHudScale(2.0);
    First<double> width;
    canvas->guideLineWidthWithCompletion(width.callback());
    EXPECT_EQ(width.get(), 2.0);
    // A missing completion throws before anything is logged.
    const std::string refused = logOf(canvas, [&] {
        EXPECT_THROW(canvas->guideLineWidthWithCompletion(nullptr), std::invalid_argument);
        EXPECT_THROW(canvas->snapToGuidesWithCompletion(nullptr), std::invalid_argument);
        EXPECT_THROW(canvas->levelOfDetailWithCompletion(nullptr), std::invalid_argument);
    });
    EXPECT_EQ(refused, "");
}

TEST(TarvoCoreActionCanvasSettings, LeavingTheExportInspectorClearsTheExportAreasOnce)
{
    struct Heard {
        std::mutex mutex;
        std::vector<std::size_t> lists;
    };
    const auto heard = std::make_shared<Heard>();
    auto delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
    delegate->includesChangedForLayerKeys = [](auto) {};
    delegate->selectionDidChangeWithKeys = [](auto, NSUInteger) {};
    delegate->updatedCanvas = [](TarvoCoreTexture) {};
    delegate->exportAreasDidChange = [heard](TarvoCoreArray<TarvoCoreActionExportArea> areas) {
        std::lock_guard lock(heard->mutex);
        heard->lists.push_back(areas.size());
    };
    const auto canvas = TarvoCoreActionCanvas::initWithDocument(iconsDocument(), TarvoCoreURL{}, {256, 256}, 1.0,
                                                               delegate);
    const auto lists = [&] {
        settle(canvas);
        std::lock_guard lock(heard->mutex);
        return heard->lists;
    };
    canvas->setInteractionMode(6);
    canvas->showPagesAt({IndexPath{0}});
    canvas->selectKeys(keys({0xC101}));
    canvas->setActiveInspector(TarvoCoreEnumActiveInspectorExport);
    const auto shown = lists();
    ASSERT_FALSE(shown.empty());
    ASSERT_GT(shown.back(), 0u);

    // Measuring again may repeat the list while the inspector is Export;
    // leaving it sends one empty list, and leaving it again nothing.
    canvas->setActiveInspector(TarvoCoreEnumActiveInspectorNone);
    const auto left = lists();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.back(), 0u);
    EXPECT_EQ(std::count(left.begin(), left.end(), 0u), 1);
    canvas->setActiveInspector(TarvoCoreEnumActiveInspectorNone);
    EXPECT_EQ(lists(), left);
}

using Texel = std::array<double, 4>;

// The canvas texture's pixel at view point (x, y) of a 64 x 64 view (the
// view's y axis points up, the texture's rows run down), read on the canvas
// task queue once the GPU has run what the frames committed.
[[nodiscard]] Texel canvasPixel(const std::shared_ptr<TarvoCoreActionCanvas>& canvas, std::uint32_t x, std::uint32_t y)
{
    Texel texel{-1.0, -1.0, -1.0, -1.0};
    onQueue(canvas, [&](auto& controller) {
        texel = TarvoTest::Graphics::texelAt(controller.context->device, controller.view->canvasTexture, x, 63 - y);
    });
    return texel;
}

// The proofing value as the getter answers it, with the number of times its
// completion ran once the canvas has settled.
[[nodiscard]] std::pair<NSUInteger, int> proofingAnswer(const std::shared_ptr<TarvoCoreActionCanvas>& canvas)
{
    const auto calls = std::make_shared<std::atomic<int>>(0);
    First<NSUInteger> answer;
    canvas->colorProofingWithCompletion([calls, callback = answer.callback()](NSUInteger value) {
        calls->fetch_add(1);
        callback(value);
    });
    const NSUInteger value = answer.get();
    settle(canvas);
    return {value, calls->load()};
}

TEST(TarvoCoreActionCanvasSettings, ColorProofingReachesTheCanvasTexture)
{
    struct Updates {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<TarvoCoreTexture> textures;
    };
    const auto updates = std::make_shared<Updates>();
    auto delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
    delegate->includesChangedForLayerKeys = [](auto) {};
    delegate->selectionDidChangeWithKeys = [](auto, NSUInteger) {};
    delegate->updatedCanvas = [updates](TarvoCoreTexture texture) {
        const std::lock_guard lock(updates->mutex);
        updates->textures.push_back(texture);
        updates->changed.notify_all();
    };
    const auto canvas = TarvoCoreActionCanvas::initWithDocument(
        TarvoTest::Api::documentFromText(TarvoTest::Graphics::kRedSquareDocument), TarvoCoreURL{}, {64, 64}, 1.0,
        delegate);
    canvas->setInteractionMode(6);
    canvas->showPagesAt({IndexPath{0}});
    onQueue(canvas, [](auto& controller) {
        controller.messages->navigationChanged({{0.0, 0.0, 0.0}}, {{1.0, 1.0, 1.0}});
    });
    canvas->setLevelOfDetail(0);  // a full draw at zoom 1
    settle(canvas);
    EXPECT_EQ(proofingAnswer(canvas), std::make_pair(NSUInteger{TarvoCoreEnumColorProofingNone}, 1));
    const Texel red = canvasPixel(canvas, 3, 3);
    ASSERT_GT(red[0], 0.5);
    ASSERT_NEAR(red[3], 1.0, 2e-3);
    ASSERT_LT(red[1], 0.1);
    // The delegate is handed the texture these frames wrote.
    std::uint64_t written = 0;
    onQueue(canvas, [&written](auto& controller) {
        written = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(controller.view->canvasTexture.object()));
    });
    {
        std::unique_lock lock(updates->mutex);
        EXPECT_TRUE(updates->changed.wait_for(lock, kLimit, [&] {
            return std::find(updates->textures.begin(), updates->textures.end(), TarvoCoreTexture(written)) !=
                   updates->textures.end();
        }));
    }

    // Greyscale: three equal channels weighing the linear red.
    const std::string log = logOf(canvas, [&] { canvas->setColorProofing(TarvoCoreEnumColorProofingGreyscale); });
    EXPECT_NE(log.find(" setColorProofing colorProofing=9\n"), std::string::npos) << log;
    EXPECT_EQ(proofingAnswer(canvas), std::make_pair(NSUInteger{TarvoCoreEnumColorProofingGreyscale}, 1));
    const double grey = 0.2989 * red[0] + 0.5867 * red[1] + 0.1144 * red[2];
    const Texel proofed = canvasPixel(canvas, 3, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(proofed[i], grey, 2e-3) << "channel " << i;
    }
    EXPECT_NEAR(proofed[3], 1.0, 2e-3);

    // Values past the table are kept and show the colours unchanged; the
    // log and the getter read a 32-bit code with its sign.
    struct Case {
        NSUInteger value;
        const char* logged;
        NSUInteger answered;
    };
    const Case cases[] = {
        {17, " setColorProofing colorProofing=17\n", 17},
        {0xFFFF'FFFFu, " setColorProofing colorProofing=-1\n", std::numeric_limits<NSUInteger>::max()},
        {(NSUInteger{1} << 32) + 9, " setColorProofing colorProofing=9\n", 9},
    };
    for (const Case& c : cases) {
        const std::string line = logOf(canvas, [&] { canvas->setColorProofing(c.value); });
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        EXPECT_EQ(proofingAnswer(canvas), std::make_pair(c.answered, 1)) << c.logged;
        const Texel shown = canvasPixel(canvas, 3, 3);
        const Texel expected = c.answered == 9 ? Texel{grey, grey, grey, 1.0} : red;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(shown[i], expected[i], 2e-3) << c.logged << " channel " << i;
        }
    }
    EXPECT_THROW(canvas->colorProofingWithCompletion(nullptr), std::invalid_argument);
}

} // namespace
