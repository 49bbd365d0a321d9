#include "TarvoCore/geometry/outline/TextOutline.hpp"

#include "TarvoCore/geometry/outline/LayerOutline.hpp"

#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/text/TextLayout.hpp"
#include "TarvoCore/text/TextSource.hpp"

#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Path = TarvoCore::Foundation::Path;
namespace Math = TarvoCore::Foundation::Math;
namespace Text = TarvoCore::Foundation::Text;

using Subpaths = std::vector<Path::Subpath>;

// Liberation Sans at 12 points: 2048 units per em, ascender 1854, descender
// -434: a line is 13.40625 points high with its baseline 10.86328125 below
// its top. Underline thickness 150 units, position -142 units. "x" advances
// 1024 units.
constexpr double unit = 12.0 / 2048.0;
constexpr double lineHeight = 13.40625;
constexpr double ascent = 10.86328125;
constexpr double underlineThickness = 150 * unit;
constexpr double underlineTop = ascent + 142 * unit - 75 * unit; // below a first baseline at the top

// RTF in Liberation Sans at the given size in half points.
std::string rtf(std::string const& body, int halfPoints = 24) {
    return "{\\rtf1{\\fonttbl\\f0 LiberationSans;}\\f0\\fs" + std::to_string(halfPoints) + " " + body + "}";
}

Data::PageTextShape textShape(std::string text, Enum::MediaType mediaType = Enum::MediaType::RTF) {
    Data::PageTextShape shape;
    shape.mediaType = mediaType;
    shape.text = Data::CDATA(std::move(text));
    return shape;
}

void setPadding(Data::PageTextShape& shape, double left, double top, double right, double bottom) {
    shape.padding.left = Data::makeExpression(left);
    shape.padding.top = Data::makeExpression(top);
    shape.padding.right = Data::makeExpression(right);
    shape.padding.bottom = Data::makeExpression(bottom);
}

Action::ConstantList constants(std::vector<Data::ConstantVariant> items) {
    Action::ConstantList list;
    for (auto& item : items) {
        list.append(std::move(item));
    }
    return list;
}

// The outline in parent units (unit space scaled back by the frame).
Subpaths outline(Data::PageTextShape const& shape, Math::double2 frame, Action::ConstantList const& list = {}) {
    Action::ExpressionSolver expressions;
    expressions.setConstants(list, Math::double2{1920.0, 1080.0});
    Action::TextSolver texts;
    texts.setConstants(list);
    Subpaths s = Action::textOutline(shape, frame, expressions, texts);
    for (Path::Subpath& p : s) {
        for (Path::Point& q : p.points) {
            q = Path::Point{q[0] * std::fabs(frame[0]), q[1] * std::fabs(frame[1])};
        }
    }
    return s;
}

Subpaths unitOutline(Data::PageTextShape const& shape, Math::double2 frame) {
    Action::ExpressionSolver expressions;
    Action::TextSolver texts;
    return Action::textOutline(shape, frame, expressions, texts);
}

// ---- independent measures: flattening, winding numbers, areas ----

using Polygon = std::vector<Path::Point>;

Path::Point bezierAt(std::vector<Path::Point> p, double t) {
    for (std::size_t n = p.size(); n > 1; --n) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            p[i] = Path::Point{p[i][0] + (p[i + 1][0] - p[i][0]) * t, p[i][1] + (p[i + 1][1] - p[i][1]) * t};
        }
    }
    return p[0];
}

// Each subpath as a closed polygon, curves cut into 64 chords.
std::vector<Polygon> flatten(Subpaths const& subpaths) {
    std::vector<Polygon> out;
    for (Path::Subpath const& s : subpaths) {
        Polygon poly;
        std::size_t const n = std::min(s.commands.size(), s.segments.size());
        for (std::size_t i = 0; i < n; ++i) {
            Path::PointRange const r = s.segments[i];
            if (s.commands[i] == 'Z' || r.end > s.points.size() || r.size() == 0) {
                continue;
            }
            if (r.size() == 1) {
                poly.push_back(s.points[r.begin]);
                continue;
            }
            std::vector<Path::Point> const control(s.points.begin() + r.begin, s.points.begin() + r.end);
            int const steps = r.size() == 2 ? 1 : 64;
            for (int k = 1; k <= steps; ++k) {
                poly.push_back(bezierAt(control, static_cast<double>(k) / steps));
            }
        }
        if (poly.size() >= 3) {
            out.push_back(std::move(poly));
        }
    }
    return out;
}

// The winding number around the point, y down or up alike (sign by orientation).
int winding(std::vector<Polygon> const& polygons, Path::Point p) {
    int w = 0;
    for (Polygon const& poly : polygons) {
        for (std::size_t i = 0; i < poly.size(); ++i) {
            Path::Point const a = poly[i];
            Path::Point const b = poly[(i + 1) % poly.size()];
            double const cross = (b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1]);
            if (a[1] <= p[1] && b[1] > p[1] && cross > 0) {
                ++w;
            } else if (a[1] > p[1] && b[1] <= p[1] && cross < 0) {
                --w;
            }
        }
    }
    return w;
}

double signedArea(Polygon const& poly) {
    double a = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Path::Point const p = poly[i];
        Path::Point const q = poly[(i + 1) % poly.size()];
        a += p[0] * q[1] - q[0] * p[1];
    }
    return 0.5 * a;
}

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
};

Box boundsOf(Polygon const& poly) {
    Box b;
    for (Path::Point const& p : poly) {
        b.minX = std::min(b.minX, p[0]);
        b.minY = std::min(b.minY, p[1]);
        b.maxX = std::max(b.maxX, p[0]);
        b.maxY = std::max(b.maxY, p[1]);
    }
    return b;
}

Box boundsOf(Subpaths const& subpaths) {
    Box b;
    for (Polygon const& poly : flatten(subpaths)) {
        Box const c = boundsOf(poly);
        b = Box{std::min(b.minX, c.minX), std::min(b.minY, c.minY), std::max(b.maxX, c.maxX),
                std::max(b.maxY, c.maxY)};
    }
    return b;
}

// The glyphs and bars of a text as the text layer lays them out, unmerged.
Subpaths rawOutline(std::string const& rtfText, double width) {
    std::optional<Text::AttributedString> const s = Text::makeAttributedString(rtfText, Text::TextFormat::rtf);
    Text::TextLayout const layout = Text::makeTextLayout(*s, {width, Text::unboundedHeight});
    Subpaths raw = layout.glyphOutlines();
    for (Text::TextRect const& bar : layout.underlineRects()) {
        Text::appendRectangle(raw, bar);
    }
    return raw;
}

// ---- tests ----

TEST(TextOutline, WrappedTextLiesInsideThePaddedFrame) {
    // At a padded width of 80 "The quick brown" (88.04 pt) does not fit: two
    // lines, "The quick " and "brown fox".
    Data::PageTextShape shape = textShape(rtf("The quick brown fox"));
    setPadding(shape, 5.0, 7.0, 15.0, 3.0);
    Subpaths const s = outline(shape, {100.0, 80.0});
    ASSERT_FALSE(s.empty());
    Box const b = boundsOf(s);
    EXPECT_GE(b.minX, 5.0);
    EXPECT_LE(b.maxX, 85.0);
    EXPECT_GE(b.minY, 7.0);
    EXPECT_LE(b.maxY, 7.0 + 2 * lineHeight);
    // The second line's glyphs reach its baseline.
    EXPECT_GT(b.maxY, 7.0 + lineHeight + ascent - 0.5);
    // The wider first line ends past 45 points ("The quick" is 52.02 pt).
    EXPECT_GT(b.maxX, 5.0 + 45.0);

    // In unit space everything lies in the square.
    Box const u = boundsOf(unitOutline(shape, {100.0, 80.0}));
    EXPECT_GE(u.minX, 0.0);
    EXPECT_GE(u.minY, 0.0);
    EXPECT_LE(u.maxX, 1.0);
    EXPECT_LE(u.maxY, 1.0);
}

TEST(TextOutline, IsLaidOutAtTheFrameSizeWhateverItsSign) {
    // The same text keeps its point size in a larger frame: in parent units
    // the outlines agree; the sign of the scale is ignored.
    Data::PageTextShape shape = textShape(rtf("Tarvo"));
    setPadding(shape, 4.0, 6.0, 0.0, 0.0);
    Box const small = boundsOf(outline(shape, {200.0, 50.0}));
    Box const large = boundsOf(outline(shape, {400.0, 100.0}));
    Box const mirrored = boundsOf(outline(shape, {-200.0, -50.0}));
    for (Box const& b : {large, mirrored}) {
        EXPECT_NEAR(b.minX, small.minX, 1e-9);
        EXPECT_NEAR(b.minY, small.minY, 1e-9);
        EXPECT_NEAR(b.maxX, small.maxX, 1e-9);
        EXPECT_NEAR(b.maxY, small.maxY, 1e-9);
    }
    EXPECT_EQ(unitOutline(shape, {-200.0, -50.0}), unitOutline(shape, {200.0, 50.0}));
}

TEST(TextOutline, VerticalAlignmentMovesTheTextByTheFreeHeight) {
    // One line (13.40625 high) in a box 100 high with padding 10 above and
    // 20 below: 56.59375 of free height.
    struct Case {
        std::uint32_t alignment;
        double shift;
    };
    Case const cases[] = {{0, 0.0}, {1, 28.296875}, {2, 56.59375}, {7, 0.0}};
    Data::PageTextShape shape = textShape(rtf("xx"));
    setPadding(shape, 0.0, 10.0, 0.0, 20.0);
    Box const top = boundsOf(outline(shape, {100.0, 100.0}));
    // The top of "x" lies its x-height (1082 units) above the first baseline.
    EXPECT_NEAR(top.minY, 10.0 + ascent - 1082 * unit, 0.05);
    for (Case const& c : cases) {
        shape.verticalAlignment = static_cast<Enum::PageTextVerticalAlignment>(c.alignment);
        Box const b = boundsOf(outline(shape, {100.0, 100.0}));
        EXPECT_NEAR(b.minY - top.minY, c.shift, 1e-9) << c.alignment;
        EXPECT_NEAR(b.maxY - top.maxY, c.shift, 1e-9) << c.alignment;
        EXPECT_NEAR(b.minX, top.minX, 1e-9) << c.alignment;
    }
}

TEST(TextOutline, TextTallerThanTheBoxRisesAboveItWhenBottomAligned) {
    // Three lines (40.21875) in a box 20 high: the text's top lies 20.21875
    // above the box.
    Data::PageTextShape shape = textShape(rtf("xx\\par xx\\par xx"));
    shape.verticalAlignment = Enum::PageTextVerticalAlignment::Bottom;
    Box const b = boundsOf(outline(shape, {100.0, 20.0}));
    EXPECT_NEAR(b.minY, 20.0 - 3 * lineHeight + ascent - 1082 * unit, 0.05);
    EXPECT_NEAR(b.maxY, 20.0 - lineHeight + ascent, 0.05);
}

TEST(TextOutline, UnderlinesBecomeBarsBelowTheBaseline) {
    constexpr double t = underlineThickness;
    struct Bar {
        double top;
        double bottom;
    };
    struct Case {
        std::string body;
        std::vector<Bar> bars;
    };
    Case const cases[] = {
        {"xx", {}},
        {"\\ul xx", {{underlineTop, underlineTop + t}}},
        {"\\ulth xx", {{underlineTop, underlineTop + 2 * t}}},
        {"\\uldb xx", {{underlineTop, underlineTop + t}, {underlineTop + 2 * t, underlineTop + 3 * t}}},
        {"\\strike xx", {}},
    };
    // The padding moves the bars with the glyphs.
    constexpr double left = 3.0;
    constexpr double top = 5.0;
    for (Case const& c : cases) {
        Data::PageTextShape shape = textShape(rtf(c.body));
        setPadding(shape, left, top, 0.0, 0.0);
        Subpaths const s = outline(shape, {200.0, 50.0});
        std::vector<Box> bars;
        for (Polygon const& poly : flatten(s)) {
            Box const b = boundsOf(poly);
            if (b.minY > top + ascent + 0.1) { // "x" stands on the baseline; bars lie below it
                bars.push_back(b);
            }
        }
        std::sort(bars.begin(), bars.end(), [](Box const& a, Box const& b) { return a.minY < b.minY; });
        ASSERT_EQ(bars.size(), c.bars.size()) << c.body;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].minY, top + c.bars[i].top, 1e-9) << c.body;
            EXPECT_NEAR(bars[i].maxY, top + c.bars[i].bottom, 1e-9) << c.body;
            EXPECT_NEAR(bars[i].minX, left, 1e-9) << c.body;
            EXPECT_NEAR(bars[i].maxX, left + 2 * 1024 * unit, 0.3) << c.body; // kerning may move it slightly
        }
    }
    // A strikethrough adds nothing at all.
    EXPECT_EQ(outline(textShape(rtf("\\strike xx")), {200.0, 50.0}), outline(textShape(rtf("xx")), {200.0, 50.0}));
}

// Checks on a grid that the outline covers exactly what the raw glyphs and
// bars cover under the non-zero rule, that no place is covered twice, and
// that its area is the area of that union.
void expectMergedUnion(std::string const& rtfText, std::size_t outerContours) {
    SCOPED_TRACE(rtfText);
    Subpaths const merged = outline(textShape(rtfText), {400.0, 200.0});
    Subpaths const raw = rawOutline(rtfText, 400.0);
    ASSERT_FALSE(merged.empty());
    std::vector<Polygon> const m = flatten(merged);
    std::vector<Polygon> const r = flatten(raw);
    Box const box = boundsOf(raw);
    double const step = 0.4;
    std::size_t covered = 0;
    std::size_t twice = 0;
    std::size_t mismatched = 0;
    std::size_t overlappedRaw = 0;
    for (double y = box.minY - 1.0 + step * 0.3183; y < box.maxY + 1.0; y += step) {
        for (double x = box.minX - 1.0 + step * 0.2718; x < box.maxX + 1.0; x += step) {
            int const wr = winding(r, {x, y});
            int const wm = winding(m, {x, y});
            overlappedRaw += std::abs(wr) >= 2 ? 1 : 0;
            twice += std::abs(wm) >= 2 ? 1 : 0;
            covered += wr != 0 ? 1 : 0;
            mismatched += (wr != 0) != (wm != 0) ? 1 : 0;
        }
    }
    EXPECT_GT(overlappedRaw, 100u); // the case does overlap
    EXPECT_EQ(twice, 0u);
    EXPECT_LT(static_cast<double>(mismatched), 0.002 * static_cast<double>(covered));

    // Signed areas: outer contours one way, holes the other.
    double area = 0.0;
    double largest = 0.0;
    for (Polygon const& poly : m) {
        double const a = signedArea(poly);
        area += a;
        largest = std::fabs(a) > std::fabs(largest) ? a : largest;
    }
    double const unionArea = static_cast<double>(covered) * step * step;
    EXPECT_NEAR(std::fabs(area), unionArea, 0.01 * unionArea);
    // Outer contours share the orientation of the largest one.
    std::size_t outer = 0;
    for (Polygon const& poly : m) {
        outer += (signedArea(poly) > 0.0) == (largest > 0.0) ? 1 : 0;
    }
    EXPECT_EQ(outer, outerContours);
    // The same area through the path engine's own contours of the result.
    auto const [contours, report] = Path::resolve(Path::PathInput(merged), 0, Path::ResolveOptions{});
    double engineArea = 0.0;
    for (Path::Contour const& c : contours) {
        engineArea += c.area();
    }
    EXPECT_NEAR(std::fabs(engineArea), unionArea, 0.01 * unionArea);
}

TEST(TextOutline, OverlappingGlyphsAreMergedIntoOneRegion) {
    // At 100 points an "o" advances 55.6; a kern of -30 points makes the two
    // rings overlap.
    expectMergedUnion(rtf("\\expndtw-600 oo", 200), 1);
}

TEST(TextOutline, AnUnderlineCrossingDescendersJoinsThem) {
    // The bar crosses the descenders of "g" and "y": one region.
    expectMergedUnion(rtf("\\ul gy", 200), 1);
}

TEST(TextOutline, TextWithoutOutlineGivesAnEmptyList) {
    struct Case {
        char const* what;
        Data::PageTextShape shape;
        Math::double2 frame;
    };
    auto padded = [](double left, double right) {
        Data::PageTextShape s = textShape(rtf("xx"));
        setPadding(s, left, 0.0, right, 0.0);
        return s;
    };
    Data::PageTextShape notANumber = textShape(rtf("xx"));
    notANumber.padding.top = Data::makeExpression(std::numeric_limits<double>::quiet_NaN());
    double const inf = std::numeric_limits<double>::infinity();
    Case const cases[] = {
        {"empty RTF text", textShape(rtf("")), {100.0, 50.0}},
        {"empty plain text", textShape("", Enum::MediaType::UTF8), {100.0, 50.0}},
        {"blank text", textShape(rtf("   \\par  \\tab ")), {100.0, 50.0}},
        {"RTF that is not RTF", textShape("xx"), {100.0, 50.0}},
        {"media type PNG", textShape("xx", Enum::MediaType::PNG), {100.0, 50.0}},
        {"media type None", textShape("xx", Enum::MediaType::None), {100.0, 50.0}},
        {"padding equal to the width", padded(60.0, 40.0), {100.0, 50.0}},
        {"padding wider than the width", padded(80.0, 40.0), {100.0, 50.0}},
        {"zero width", textShape(rtf("xx")), {0.0, 50.0}},
        {"zero height", textShape(rtf("xx")), {100.0, 0.0}},
        {"infinite width", textShape(rtf("xx")), {inf, 50.0}},
        {"padding not a number", notANumber, {100.0, 50.0}},
    };
    for (Case const& c : cases) {
        EXPECT_TRUE(unitOutline(c.shape, c.frame).empty()) << c.what;
    }
    // Padding that leaves a little width still gives glyphs (wrapped).
    EXPECT_FALSE(unitOutline(padded(60.0, 39.0), {100.0, 50.0}).empty());
}

TEST(TextOutline, ConstantReferencesAreReplacedBeforeLayout) {
    Action::ConstantList const list = constants({
        Data::ConstantString{.name = "word", .string = "HI"},
        Data::ConstantString{.name = "blank", .string = ""},
        Data::ConstantValue{.name = "inset", .value = 12.0},
    });
    Math::double2 const frame{200.0, 50.0};
    // Plain text and RTF.
    EXPECT_EQ(outline(textShape("{WORD}!", Enum::MediaType::UTF8), frame, list),
              outline(textShape("HI!", Enum::MediaType::UTF8), frame));
    EXPECT_EQ(outline(textShape(rtf("\\{word\\}")), frame, list), outline(textShape(rtf("HI")), frame));
    // An unknown reference stays as written.
    EXPECT_EQ(outline(textShape("{nope}", Enum::MediaType::UTF8), frame, list),
              outline(textShape("{nope}", Enum::MediaType::UTF8), frame));
    // A reference to an empty text leaves nothing to outline.
    EXPECT_TRUE(outline(textShape("{blank}", Enum::MediaType::UTF8), frame, list).empty());
    // Padding equations use the constants.
    Data::PageTextShape byEquation = textShape(rtf("xx"));
    byEquation.padding.left = Data::makeEquation("inset");
    Data::PageTextShape byValue = textShape(rtf("xx"));
    byValue.padding.left = Data::makeExpression(12.0);
    EXPECT_EQ(outline(byEquation, frame, list), outline(byValue, frame));
}

TEST(TextOutline, IsTheOutlineOfATextLayer) {
    // The layer's scale is its frame; its outline carries the same regions.
    Data::PageLayer layer;
    layer.content = textShape(rtf("\\ul gy Tarvo"));
    layer.transform.scale.x = Data::makeExpression(200.0);
    layer.transform.scale.y = Data::makeExpression(50.0);
    Data::Document const document;
    std::optional<Data::GeometryPath> const o = Action::outlineOfLayer(layer, document, Action::OutlineSpace::Unit);
    ASSERT_TRUE(o);
    Subpaths const direct = unitOutline(std::get<Data::PageTextShape>(layer.content), {200.0, 50.0});
    ASSERT_FALSE(direct.empty());
    EXPECT_EQ(o->subpaths.size(), direct.size());
}

TEST(TextOutline, TextsOfOtherScriptsAndCodePagesHaveOutlines) {
    // Right-to-left, joined, mirrored and conjunct texts, and 8-bit text in a
    // Cyrillic code page: the installed fonts draw all of them.
    struct Case {
        char const* name;
        std::string body;
    };
    Case const cases[] = {
        {"Arabic", "\\uc0\\u1576\\u1610\\u1578"},
        {"mixed", "\\uc0 abc \\u1488\\u1489\\u1490 def"},
        {"brackets", "\\uc0\\u1488\\u1489 (\\u1491)"},
        {"Devanagari", "\\uc0\\u2325\\u2381\\u2359"},
        {"code page", "\\'e0\\'e1"},
    };
    for (Case const& c : cases) {
        std::string const text = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl\\f0 LiberationSans;}\\f0\\fs24 " + c.body + "}";
        Subpaths const s = outline(textShape(text), {200.0, 40.0});
        EXPECT_FALSE(s.empty()) << c.name;
        for (Path::Subpath const& p : s) {
            for (Path::Point const& q : p.points) {
                ASSERT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1])) << c.name;
            }
        }
    }
}

} // namespace
