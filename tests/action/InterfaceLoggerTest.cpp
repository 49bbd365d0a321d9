/*
 * Pins down the exact text of the interface log, from single values up to whole entries. The
 * static Logger::format overloads are tested alone first, and then debug joins a prefix, a call
 * name and value texts into entries. LogCapture points the shared Debug::Log at a string stream
 * while it lives, and strips the time stamps so that entries can be compared literally.
 */
#include "TarvoCore/action/InterfaceLogger.hpp"

#include "TarvoCore/action/CanvasThreadName.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
using Logger = Action::InterfaceLogger;

// The interface log's entries, with their time stamps cut off, written
// while the capture lives.
class LogCapture {
public:
    // Waiting on the returned future makes sure the redirection is in force before the first entry
    // is logged.
    LogCapture() { Debug::Log.redirect(&stream).get(); }
    // The wait matters here: the stream member is destroyed right after this body, and the log
    // must have let go of it by then.
    ~LogCapture() { Debug::Log.redirect(nullptr).get(); }
    // The log holds the address of the stream member, so a copy would carry a stream that nothing
    // writes to.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Waits until the entries logged so far are written, then goes through the text line by line
    // and drops each leading time stamp.
    [[nodiscard]] std::string text() {
        Debug::Log.barrier().get();
        std::string all = stream.str();
        // Every entry starts "YYYY-MM-DD HH:MM:SS.uuuuuu - " (29 characters).
        std::string result;
        std::size_t at = 0;
        while (at < all.size()) {
            // The stamp is 26 characters long, so " - " at offset 26 marks the start of an entry.
            // Continuation lines, such as those starting with a tab, don't match and are kept
            // whole.
            if (all.size() - at > 29 && all.compare(at + 26, 3, " - ") == 0) {
                at += 29;
            }
            const std::size_t next = all.find('\n', at);
            // The line feed stays part of the line; a last line without one runs to the end of the
            // text.
            const std::size_t end = next == std::string::npos ? all.size() : next + 1;
            result.append(all, at, end - at);
            at = end;
        }
        return result;
    }

private:
    std::ostringstream stream;
};

// The key has no leading zeros and no 0x, and key 0 leaves the brackets empty.
TEST(CanvasThreadNameTest, LabelThenKeyInUpperCaseHexadecimal) {
    EXPECT_EQ(Action::Detail::makeCanvasThreadName("TarvoCore::Action::Canvas", Key{0x1F03}),
              "TarvoCore::Action::Canvas[1F03]");
    EXPECT_EQ(Action::Detail::makeCanvasThreadName("Canvas", Key{0}), "Canvas[]");
    EXPECT_EQ(Action::Detail::makeCanvasThreadName("x", Key{0xFFFFFFFFFFFFFFFFull}), "x[FFFFFFFFFFFFFFFF]");
}

// Numbers within a path are separated by blanks, and paths within a list by a comma and a blank.
// An empty list gives "[]", while a list holding one empty path gives "[[]]".
TEST(InterfaceLoggerTest, ValueTextsOfPathsVectorsAndTransforms) {
    EXPECT_EQ(Logger::format(IndexPathList{{0, 1}, {2}}), "[[0 1], [2]]");
    EXPECT_EQ(Logger::format(IndexPathList{}), "[]");
    EXPECT_EQ(Logger::format(IndexPathList{IndexPath{}}), "[[]]");
    EXPECT_EQ(Logger::format(IndexPath{}), "[]");
    EXPECT_EQ(Logger::format(IndexPath{3, 0, 12}), "[3 0 12]");

    // Vector components are written out in full from 0.000001 to 1e20 and switch to an exponent
    // beyond that, as 1e-7 and 1e21 show. Negative zero keeps its sign.
    const struct {
        double value;
        const char* text;
    } components[] = {
        {1.0, "1"},           {0.000001, "0.000001"}, {1e-7, "1e-7"}, {1e20, "100000000000000000000"},
        {1e21, "1e21"},       {-0.0, "-0"},           {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"}, {0.5, "0.5"},
    };
    for (const auto& c : components) {
        EXPECT_EQ(Logger::format(Logger::Vector2{c.value, 2.0}), "[" + std::string(c.text) + " 2]") << c.text;
    }
    EXPECT_EQ(Logger::format(Logger::Vector3{1.0, -2.5, 0.0}), "[1 -2.5 0]");

    TarvoCore::Foundation::Math::Matrix::AffineTransform<double> transform;
    transform.rotate.axis = {0.0, 0.0, 1.0};
    EXPECT_EQ(Logger::format(transform),
              "[scale:[1 1 1], shear:[0 0 0 0 0 0], rotate.axis:[0 0 1], rotate.angle:0, translate:[0 0 0], "
              "origin:[0 0 0]]");
}

TEST(InterfaceLoggerTest, ProfilesColoursAndModelValues) {
    // A named profile never shows its primaries or white point.
    Colorimetry::ProfileDescriptor named;
    // Space and intent appear as enumerator numbers, so RGB reads 2 and Perceptual reads 1. The
    // curve differs from the sRGB name on purpose of the check: it doesn't show in either text.
    named.space = Colorimetry::ProfileSpace::RGB;
    named.gamut = Colorimetry::Gamut::sRGB;
    named.curve = Colorimetry::Curve::DisplayP3;
    named.intent = Colorimetry::Intent::Perceptual;
    named.name = Colorimetry::Name::sRGB;
    EXPECT_EQ(Logger::format(Colorimetry::Profile(named)), "[name:\"sRGB\", space:2, intent:1]");
    // Without a name: the primaries and white point as the profile reports them, at precision 4.
    named.name = Colorimetry::Name::Unspecified;
    // Precision 4 counts significant digits, not decimals, which is why 0.06605 has five decimals.
    EXPECT_EQ(Logger::format(Colorimetry::Profile(named)),
              "[gamutRed:[0.6484, 0.3309], gamutGreen:[0.3212, 0.5979], gamutBlue:[0.1559, 0.06605], "
              "whitePoint:[0.3457, 0.3585], space:2, intent:1]");
    EXPECT_EQ(Logger::format(Colorimetry::Profile{}), "none");

    Data::Color color;
    color.profile = Colorimetry::Profile{};
    color.components = {1.0, 0.5, 0.0, 1.0};
    EXPECT_EQ(Logger::format(color), "[profile:none, rgba:[1 0.5 0 1]]");

    Data::PageLayer layer;
    layer.key = Key{0xAB};
    // The quotes inside the name come out unescaped between the quotes that enclose it.
    layer.name = "Say \"hi\"";
    EXPECT_EQ(Logger::format(layer), "[key:AB, content:PageGroup, name:\"Say \"hi\"\"]");
    layer.content = Data::PagePathShape{};
    layer.key = Key{0};
    // The first 32 characters end just inside "name", enough to show the empty text of key 0 and
    // the changed content type.
    EXPECT_EQ(Logger::format(layer).substr(0, 32), "[key:, content:PagePathShape, na");

    Data::Page page;
    page.key = Key{0x10};
    page.name = "Icons";
    EXPECT_EQ(Logger::format(page), "[key:10, name:\"Icons\"]");

    Data::Document document;
    // A document is shown by its key alone, however much it holds.
    document.key = Key{0x2F0A};
    EXPECT_EQ(Logger::format(document), "[key:2F0A]");
}

TEST(InterfaceLoggerTest, ListsOfColoursAndTextsOneElementALine) {
    Data::Color color;
    color.profile = Colorimetry::Profile{};
    color.components = {1.0, 0.5, 0.0, 1.0};
    // An empty list stays on one line; otherwise each element starts on a new line after a tab,
    // with the comma at the end of the line before.
    EXPECT_EQ(Logger::format(std::vector<Data::Color>{}), "[]");
    EXPECT_EQ(Logger::format(std::vector<Data::Color>{color, color}),
              "[\n\t[profile:none, rgba:[1 0.5 0 1]], \n\t[profile:none, rgba:[1 0.5 0 1]]]");

    const std::string sixtyFour(64, 'x');
    const struct {
        const char* name;
        std::string data;
        std::string text;
    } texts[] = {
        {"empty", "", "[data:\"\", size:0]"},
        {"line feeds as blanks", "{\\rtf1\na\n}", "[data:\"{\\rtf1 a }\", size:10]"},
        {"other control bytes escaped", "a\r\tb", "[data:\"a\\x0D\\tb\", size:4]"},
        {"64 bytes whole", sixtyFour, "[data:\"" + sixtyFour + "\", size:64]"},
        {"65 bytes cut", sixtyFour + "\n", "[data:\"" + sixtyFour + "...\", size:65]"},
    };
    for (const auto& c : texts) {
        EXPECT_EQ(Logger::format(std::vector<Data::CDATA>{Data::CDATA(c.data)}), "[\n\t" + c.text + "]") << c.name;
    }
    EXPECT_EQ(Logger::format(std::vector<Data::CDATA>{Data::CDATA("a"), Data::CDATA("b")}),
              "[\n\t[data:\"a\", size:1], \n\t[data:\"b\", size:1]]");
}

TEST(InterfaceLoggerTest, EntriesFollowTheSwitchAndEscapeValueTexts) {
    LogCapture capture;
    Logger logger;
    logger.prefix = Action::Detail::makeCanvasThreadName("Canvas", Key{0x2F0A});
    // The switch is off by default, so this call must leave no trace in the expected text.
    logger.debug("setShowGuides", " showGuides=", false);  // off: nothing
    logger.enabled = true;
    logger.debug("setShowGuides", " showGuides=", false);
    logger.debug("logLayerTree");
    // A bare number takes another form than a vector component: 2000000.0 is logged as 2e+06 here,
    // while 2e6 inside the vector below reads 2000000.
    logger.debug("setSnappingRadius", " snappingRadius=", 2000000.0);
    logger.debug("zoomViewIn", " location=", std::optional<Logger::Vector3>{});
    logger.debug("zoomViewTo", " location=", std::optional<Logger::Vector3>{Logger::Vector3{2e6, 0.5, 1.0}},
                 " scale=", 0.00001);
    Data::PageLayer layer;
    layer.key = Key{0x5};
    // The name imitates a line break followed by a complete entry. Written raw, it would look like
    // a second call in the log, and text() would strip its stamp. Escaped, it stays on one line
    // with the stamp still visible.
    layer.name = "evil\n2026-01-01 00:00:00.000000 - Canvas[1] deleteDocument\t\x01";
    // Line breaks in the labels are kept and lay out the entry, while those inside the values are
    // escaped.
    logger.debug("modifyPageLayer", "\n\tlayer=", layer, "\n\tname=", layer.name);
    // Switching off takes effect at once, so "draw" doesn't appear below.
    logger.enabled = false;
    logger.debug("draw");

    EXPECT_EQ(capture.text(),
              "Canvas[2F0A] setShowGuides showGuides=false\n"
              "Canvas[2F0A] logLayerTree\n"
              "Canvas[2F0A] setSnappingRadius snappingRadius=2e+06\n"
              "Canvas[2F0A] zoomViewIn location=none\n"
              "Canvas[2F0A] zoomViewTo location=[2000000 0.5 1] scale=1e-05\n"
              "Canvas[2F0A] modifyPageLayer\n"
              "\tlayer=[key:5, content:PageGroup, name:\"evil\\n2026-01-01 00:00:00.000000 - Canvas[1] "
              "deleteDocument\\t\\x01\"]\n"
              "\tname=evil\\n2026-01-01 00:00:00.000000 - Canvas[1] deleteDocument\\t\\x01\n");
}

} // namespace
