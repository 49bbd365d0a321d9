// The client canvas's interaction mode query and creation defaults: the
// defaults of a new canvas, colours and texts in and out, the create-name
// provider, the shape defaults' counts, the values as logged, and the
// required arguments.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/text/RTFReader.hpp"
#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TarvoTest::Canvas;
namespace Data = TarvoCore::Data;
namespace Settings = TarvoCore::Graphics::Settings;
namespace Text = TarvoCore::Foundation::Text;

// Copies the components, alpha last, into a vector that can be compared and printed as a whole.
// The colour must not be null. Begin and end come from two calls, so components() has to refer to
// the same storage both times.
[[nodiscard]] std::vector<double> componentsOf(const TarvoCoreColor& color)
{
    return {color->components().begin(), color->components().end()};
}

// Sets the font and leaves the other attributes at their defaults, so that callers add just what
// their case needs.
[[nodiscard]] Text::TextAttributes fontOf(const char* name, double size)
{
    Text::TextAttributes attributes;
    attributes.font = Text::FontSpec{name, size};
    return attributes;
}

// What the canvas's settings hold for the creation defaults.
[[nodiscard]] Settings::SettingsController::Create storedDefaults(const std::shared_ptr<TarvoCoreActionCanvas>& canvas)
{
    Settings::SettingsController::Create stored;
    // The settings are read on the canvas's queue. The lambda writes to a local, so onQueue has to
    // finish before this function returns; the copy can then be compared on the test's thread.
    onQueue(canvas, [&stored](auto& controller) { stored = controller.settings->create; });
    return stored;
}

TEST(TarvoCoreActionCanvasCreation, ANewCanvasAnswersTheWheelsColoursAndFourVerdanaTexts)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    First<TarvoCoreArray<const TarvoCoreColorObject>> colors;
    canvas->defaultMaterialColorsWithCompletion(colors.callback());
    First<std::vector<TarvoCoreAttributedString>> texts;
    canvas->defaultAttributedStringsWithCompletion(texts.callback());
    First<TarvoCoreEnumInteractionMode> mode;
    canvas->interactionModeWithCompletion(mode.callback());

    // Twelve hues in steps of 30 degrees, starting at red. Each entry with a half lies between two
    // full ones, as {1, 0.5, 0, 1} does between red and yellow. 0, 0.5 and 1 are exact in binary,
    // so the components can be compared without a tolerance.
    const std::vector<std::vector<double>> wheel = {
        {1, 0, 0, 1},   {1, 0.5, 0, 1}, {1, 1, 0, 1},   {0.5, 1, 0, 1}, {0, 1, 0, 1},   {0, 1, 0.5, 1},
        {0, 1, 1, 1},   {0, 0.5, 1, 1}, {0, 0, 1, 1},   {0.5, 0, 1, 1}, {1, 0, 1, 1},   {1, 0, 0.5, 1},
    };
    const auto answered = colors.get();
    // ASSERT and not EXPECT, because the loop below indexes the answer by the expected size.
    ASSERT_EQ(answered.size(), wheel.size());
    for (std::size_t i = 0; i < wheel.size(); ++i) {
        ASSERT_TRUE(answered[i] && answered[i]->colorSpace()) << i;
        EXPECT_EQ(answered[i]->colorSpace()->name(),
                  std::optional<std::string>(TarvoCoreColorSpaceName::extendedLinearSRGB))
            << i;
        EXPECT_EQ(componentsOf(answered[i]), wheel[i]) << i;
    }

    const auto read = texts.get();
    ASSERT_EQ(read.size(), 4u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_TRUE(read[i]) << i;
        // The texts are numbered from 1, so index 0 holds "Text 1".
        EXPECT_EQ(read[i]->utf8(), "Text " + std::to_string(i + 1));
        ASSERT_EQ(read[i]->runs().size(), 1u) << i;
        EXPECT_EQ(read[i]->runs()[0].attributes.font, (Text::FontSpec{"Verdana", 24.0})) << i;
    }
    EXPECT_EQ(mode.get(), TarvoCoreEnumInteractionModeViewSinglePage);

    const auto stored = storedDefaults(canvas);
    // The settings keep RTF and not attributed strings. RTF gives font sizes in half-points, so 24
    // points are stored as \fs48.
    EXPECT_EQ(stored.defaultAttributedStrings[0],
              "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\\f0\\fs48 Text 1}");
    // The values are the rectangle corner radius, the polygon points and the star points, in that
    // order.
    EXPECT_EQ(stored.createShapeDefaults, (Settings::CreateShapeDefaults{0.0, 5, 5}));
    EXPECT_TRUE(stored.defaultColorFormat.empty());
}

TEST(TarvoCoreActionCanvasCreation, TextsSetAreAnsweredWithTheirAttributesAndNilGivesAnEmptyEntry)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    // 15.5 points are 31 half-points, a whole number in RTF, so the size survives the way through
    // the stored text unchanged.
    Text::TextAttributes accent = fontOf("LiberationSerif-Bold", 15.5);
    accent.foreground = Text::TextColor{1.0, 0.5, 0.25, 1.0};
    accent.underline = Text::UnderlineStyle::doubleLine;
    accent.paragraph = Text::ParagraphStyle{};
    accent.paragraph->alignment = Text::TextAlignment::center;
    Text::TextAttributes plain = fontOf("Verdana", 12.0);
    plain.paragraph = Text::ParagraphStyle{};
    Text::AttributedString mixed;
    // Each paragraph has one paragraph style.
    mixed.append(u"caf\u00E9\n", plain);
    // The character lies outside the Basic Multilingual Plane and takes two UTF-16 units. Together
    // with the accented letter above, it checks that text beyond ASCII comes back whole.
    mixed.append(u"\U0001F408 bold", accent);
    // The nil entry stands in the middle, so that dropping it moves the text behind it: given[2]
    // is answered as read[1].
    const std::vector<TarvoCoreAttributedString> given = {
        std::make_shared<const Text::AttributedString>(mixed),
        nullptr,
        TarvoCoreAttributedStringWithString("Second", plain),
    };
    canvas->setDefaultAttributedStrings(given);
    First<std::vector<TarvoCoreAttributedString>> texts;
    canvas->defaultAttributedStringsWithCompletion(texts.callback());

    // The nil element is stored as an empty entry, which does not read back.
    const auto read = texts.get();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(*read[0], mixed);
    EXPECT_EQ(*read[1], *given[2]);
    const auto stored = storedDefaults(canvas);
    // The settings still hold three entries. The empty one is left out when the texts are read for
    // the answer, not when they are set.
    ASSERT_EQ(stored.defaultAttributedStrings.size(), 3u);
    EXPECT_TRUE(stored.defaultAttributedStrings[1].empty());
    EXPECT_TRUE(Text::isRTF(stored.defaultAttributedStrings[0]));

    // An empty list stays empty, and a new text shape then takes the one
    // built-in character.
    canvas->setDefaultAttributedStrings({});
    First<std::vector<TarvoCoreAttributedString>> none;
    canvas->defaultAttributedStringsWithCompletion(none.callback());
    EXPECT_TRUE(none.get().empty());
    Data::CDATA picked;
    // Picked on the queue, like every other access to the controller's settings in these tests.
    // With an empty list the pick returns RTF for the built-in character and not an empty string.
    onQueue(canvas, [&picked](auto& controller) { picked = controller.settings->create.pickAttributedString(); });
    const auto character = Text::readRTF(picked);
    ASSERT_TRUE(character.has_value()) << picked;
    EXPECT_EQ(character->string(), u"\U0001F408");
    EXPECT_EQ(character->attributesAt(0).font, (Text::FontSpec{"Verdana", 80.0}));
}

TEST(TarvoCoreActionCanvasCreation, ColoursKeepTheirSpacesAndEmptyHandlesAreSkipped)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const double orange[] = {1.0, 0.5, 0.0, 0.75};
    // A grey colour space has one component, so with alpha there are two values. The count must
    // follow the space and isn't fixed at four.
    const double grey[] = {0.4, 0.7};
    const TarvoCoreArray<const TarvoCoreColorObject> given = {
        TarvoCoreColorObject::create(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB), orange),
        nullptr,
        TarvoCoreColorObject::create(
            TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::genericGrayGamma2_2), grey),
    };
    // Creating a colour can give null. Checking here keeps a failed creation from being mistaken
    // for the null entry that is put between them on purpose.
    ASSERT_TRUE(given[0] && given[2]);
    canvas->setDefaultMaterialColors(given);
    First<TarvoCoreArray<const TarvoCoreColorObject>> colors;
    canvas->defaultMaterialColorsWithCompletion(colors.callback());
    const auto answered = colors.get();
    // Three handles go in and two colours come out, so answered[1] is the grey one, given[2].
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[0]->colorSpace()->name(), std::optional<std::string>(TarvoCoreColorSpaceName::sRGB));
    EXPECT_EQ(componentsOf(answered[0]), (std::vector<double>{1.0, 0.5, 0.0, 0.75}));
    // The comparison is exact. 0.4 and 0.7 would differ if they had passed through float on the
    // way, so this also checks that components stay doubles.
    EXPECT_EQ(componentsOf(answered[1]), (std::vector<double>{0.4, 0.7}));

    // An empty list is a valid setting: the canvas answers it as empty and doesn't go back to the
    // colours of the wheel.
    canvas->setDefaultMaterialColors({});
    First<TarvoCoreArray<const TarvoCoreColorObject>> none;
    canvas->defaultMaterialColorsWithCompletion(none.callback());
    EXPECT_TRUE(none.get().empty());

    canvas->setDefaultColorFormat(TarvoCoreString("#RRGGBB"));
    EXPECT_EQ(storedDefaults(canvas).defaultColorFormat, "#RRGGBB");
    // Nil and the empty string are stored alike, so passing nil clears the format.
    canvas->setDefaultColorFormat(std::nullopt);
    EXPECT_TRUE(storedDefaults(canvas).defaultColorFormat.empty());
}

TEST(TarvoCoreActionCanvasCreation, TheProviderIsAskedForEveryKindInOrderBeforeTheCallReturns)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    std::vector<NSInteger> asked;
    std::vector<std::thread::id> threads;
    std::string logBeforeLastAnswer;
    const std::string log = logOf(canvas, [&] {
        // The lambda captures locals by reference. That works because the provider is called
        // during setCreateNamesWithProvider and isn't kept for later.
        canvas->setCreateNamesWithProvider([&](NSInteger kind) -> TarvoCoreString {
            asked.push_back(kind);
            threads.push_back(std::this_thread::get_id());
            // One kind is answered with nil, to see what is stored for it. Kind 3 is the
            // superellipse, checked below.
            if (kind == 3) {
                return std::nullopt;
            }
            return "Kind " + std::to_string(kind);
        });
        // Nothing of the call is left for the provider to do once it returns.
        EXPECT_EQ(asked.size(), 15u);
    });
    std::vector<NSInteger> expected(15);
    for (NSInteger kind = 0; kind < 15; ++kind) {
        expected[static_cast<std::size_t>(kind)] = kind;
    }
    // Comparing the whole list covers the order as well as a kind that is skipped or asked for
    // twice.
    EXPECT_EQ(asked, expected);
    for (const std::thread::id& thread : threads) {
        // The provider runs on the caller's thread and not on the canvas's queue, so client code
        // in it needs no locking of its own against the caller.
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    EXPECT_NE(log.find(" setCreateNames\n"), std::string::npos) << log;

    const auto names = storedDefaults(canvas).createNames;
    // The kind answered with nil still has its entry, with an empty name, so at() finds all
    // fifteen.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names.at(Settings::CreateName::Superellipse), "");
    // These three pin the numbers clients see to the enumerators: 0 is Material, 5 is Star and 14
    // is Component.
    EXPECT_EQ(names.at(Settings::CreateName::Material), "Kind 0");
    EXPECT_EQ(names.at(Settings::CreateName::Star), "Kind 5");
    EXPECT_EQ(names.at(Settings::CreateName::Component), "Kind 14");
}

TEST(TarvoCoreActionCanvasCreation, ShapeCountsKeepTheirLowThirtyTwoBitsAndModesTheirs)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    struct Case {
        const char* name;
        double radius;
        NSInteger polygonPoints;
        NSInteger starPoints;
        Settings::CreateShapeDefaults expected;
    };
    // Counts are cut to their low 32 bits and read as signed. 2^32 + 6 leaves 6, -2^32 - 2 leaves
    // -2, 2^31 becomes the smallest 32-bit value, and the largest 64-bit value, with its low bits
    // all set, becomes -1. Nothing is limited to a sensible range: a radius of -3 and a polygon of
    // 2 points are stored as given.
    const Case cases[] = {
        {"2^32 + 6", 2.5, (NSInteger{1} << 32) + 6, 7, {2.5, 6, 7}},
        {"stored unclamped", -3.0, 2, 40, {-3.0, 2, 40}},
        {"negative", 500.0, -1, -(NSInteger{1} << 32) - 2, {500.0, -1, -2}},
        {"2^31", 0.0, NSInteger{1} << 31, std::numeric_limits<NSInteger>::max(),
         {0.0, std::numeric_limits<std::int32_t>::min(), -1}},
    };
    for (const Case& c : cases) {
        canvas->setCreateShapeDefaultsWithRectangleCornerRadius(c.radius, c.polygonPoints, c.starPoints);
        EXPECT_EQ(storedDefaults(canvas).createShapeDefaults, c.expected) << c.name;
    }

    // Sets a mode, lets a frame pass and asks for the mode. Without the wait, the query could
    // still answer the mode from before.
    const auto modeAfter = [&](NSUInteger value) {
        canvas->setInteractionMode(value);
        settle(canvas);   // the next frame switches the mode
        First<TarvoCoreEnumInteractionMode> mode;
        canvas->interactionModeWithCompletion(mode.callback());
        return mode.get();
    };
    // The mode is cut to 32 bits like the counts: 2^32 + 6 is taken as 6, the move tool.
    EXPECT_EQ(modeAfter((NSUInteger{1} << 32) + 6), TarvoCoreEnumInteractionModeMoveTool);
    // After 22 the canvas still answers the move tool, the mode it was already in.
    EXPECT_EQ(modeAfter(22), TarvoCoreEnumInteractionModeMoveTool);
    EXPECT_EQ(modeAfter(TarvoCoreEnumInteractionModeCreateTextShape), TarvoCoreEnumInteractionModeCreateTextShape);
    settle(canvas);
}

TEST(TarvoCoreActionCanvasCreation, DefaultsAreLoggedWithTheirValues)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const double red[] = {1.0, 0.0, 0.0, 1.0};
    const auto srgb = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    const std::string longText(70, 'a');
    const std::string log = logOf(canvas, [&] {
        // The completions ignore their answers, since just the log lines of the queries matter
        // here.
        canvas->interactionModeWithCompletion([](TarvoCoreEnumInteractionMode) {});
        canvas->defaultMaterialColorsWithCompletion([](const TarvoCoreArray<const TarvoCoreColorObject>&) {});
        canvas->defaultAttributedStringsWithCompletion([](const std::vector<TarvoCoreAttributedString>&) {});
        // The null handle between the two colours leaves no trace in the log: the expected line
        // lists two colours.
        canvas->setDefaultMaterialColors({TarvoCoreColorObject::create(srgb, red), nullptr,
                                          TarvoCoreColorObject::create(srgb, red)});
        canvas->setDefaultMaterialColors({});
        // A nil text is logged, unlike a null colour, as an entry with no data and size 0, because
        // it is stored as an empty entry.
        canvas->setDefaultAttributedStrings({TarvoCoreAttributedStringWithString("a\nb"), nullptr});
        canvas->setDefaultColorFormat(TarvoCoreString("#RGB"));
        // In doubles 0.1 + 0.2 is slightly more than 0.3, and the log must show the rounded 0.3.
        // The polygon count is logged after it was cut, so 2^32 + 6 appears as 6.
        canvas->setCreateShapeDefaultsWithRectangleCornerRadius(0.1 + 0.2, (NSInteger{1} << 32) + 6, -1);
    });
    const std::string stored = storedDefaults(canvas).defaultAttributedStrings[0];
    // The log shows the first 64 characters and then "...", so the stored RTF has to be longer
    // than that for the expected line to be right.
    ASSERT_GT(stored.size(), 64u);
    std::string preview = stored.substr(0, 64);
    for (char& c : preview) {
        // Line breaks in the preview are logged as spaces, which keeps each text on one line. The
        // size that follows is that of the whole stored text, not of the preview.
        c = c == '\n' ? ' ' : c;
    }
    const std::string color = "[profile:[name:\"sRGB\", space:2, intent:2], rgba:[1 0 0 1]]";
    // Each line is searched for on its own, so other log output between them does no harm. The
    // plain literals are wrapped in std::string because the elements of a braced list in a
    // range-for need one common type.
    for (const std::string& line : {
             std::string(" interactionMode\n"),
             std::string(" defaultMaterialColors\n"),
             std::string(" defaultAttributedStrings\n"),
             " setDefaultMaterialColors materialColors=[\n\t" + color + ", \n\t" + color + "]\n",
             std::string(" setDefaultMaterialColors materialColors=[]\n"),
             " setDefaultAttributedStrings attributedStrings=[\n\t[data:\"" + preview + "...\", size:" +
                 std::to_string(stored.size()) + "], \n\t[data:\"\", size:0]]\n",
             std::string(" setDefaultColorFormat colorFormat=#RGB\n"),
             std::string(" setCreateShapeDefaults defaults.rectangleCornerRadius=0.3 defaults.polygonPoints=6 "
                         "defaults.starPoints=-1\n"),
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(preview.find('\n'), std::string::npos);
}

TEST(TarvoCoreActionCanvasCreation, MissingCompletionsAndProvidersThrowBeforeAnythingIsLogged)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const std::string log = logOf(canvas, [&] {
        EXPECT_THROW(canvas->interactionModeWithCompletion(nullptr), std::invalid_argument);
        EXPECT_THROW(canvas->defaultMaterialColorsWithCompletion(nullptr), std::invalid_argument);
        EXPECT_THROW(canvas->defaultAttributedStringsWithCompletion(nullptr), std::invalid_argument);
        EXPECT_THROW(canvas->setCreateNamesWithProvider(nullptr), std::invalid_argument);
    });
    // An empty log means that the arguments are checked first: a refused call leaves no line that
    // looks as if it had been made.
    EXPECT_EQ(log, "");
    // What a provider throws leaves the names as they were.
    EXPECT_THROW(canvas->setCreateNamesWithProvider([](NSInteger kind) -> TarvoCoreString {
        // By kind 7 the provider has already answered "Changed" for kinds 0 to 6. The names must
        // therefore be collected completely before they are stored, or those seven would have
        // changed when the exception reaches the caller.
        if (kind == 7) {
            throw std::runtime_error("no name");
        }
        return "Changed";
    }),
                 std::runtime_error);
    EXPECT_EQ(storedDefaults(canvas).createNames, Settings::SettingsController::Create::defaultNames);
}

} // namespace
