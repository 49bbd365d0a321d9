// Writes the images of the kit's resource bundle and the application's
// cursor image into a resource folder:
//
//   tarvo_quenda_assets <resource-dir>
//
// <resource-dir>/Quenda_Quenda.bundle/Images/<name>.png and <name>@2x.png
//     the 53 catalogue images, RGBA8, drawn from simple shapes (rounded
//     boxes, check marks, bars, triangles, stars, checkers) at 1 and 2
//     pixels per point; none is a template image;
// <resource-dir>/cursor-cycle.png   the cycle cursor, 16 x 16.
//
// The bundle's colours ("Colors.json") are a file of resources/. Each image
// is written beside its destination and renamed into place. Exit status 0
// on success, 1 with a message on standard error otherwise.

#include "Quenda/NamedAssets.hpp"

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace PNG = TarvoCore::Foundation::FileFormat::PNG;

using RGBA = std::array<double, 4>;

// The shape drawn over an asset's box. lookFor picks one from the asset's name, glyphCovers turns
// it into a yes-or-no coverage test, and render samples that test to build the pixels that
// writePNG stores. A new enumerator therefore needs a case in glyphCovers and a branch in lookFor
// that selects it.
enum class Glyph { none, check, bar, triangleRight, triangleDown, star, starOutline, plus, dots, arrowLeft, checker, circle, cycle };

// What one asset looks like, independent of pixel scale. Lengths are in points and colours are
// straight RGBA from 0 to 1. The defaults give a plain grey box of 24 x 22, and lookFor overrides
// just what differs.
struct AssetLook {
    double width = 24;
    double height = 22;
    RGBA fill{0.30, 0.30, 0.30, 1};
    RGBA border{0.20, 0.20, 0.20, 1};
    double radius = 4;
    Glyph glyph = Glyph::none;
    RGBA glyphColor{0.85, 0.85, 0.85, 1};
    // When false, neither border nor fill is drawn, and what the glyph leaves uncovered stays
    // transparent. The checker is the exception, as it paints its whole area.
    bool box = true;
};

[[nodiscard]] bool has(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

// The size test must come first: for a shorter name the subtraction would wrap around and substr
// would throw.
[[nodiscard]] bool endsWith(std::string_view name, std::string_view tail) {
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
}

// Works in two stages. State suffixes first set fill and border for any name, then the first
// matching branch of the chain sets size, shape and glyph and may replace those colours. A name
// that fits no branch keeps the default box with its state colours.
[[nodiscard]] AssetLook lookFor(std::string_view name) {
    AssetLook s;
    const RGBA highlight{0.184, 0.435, 0.922, 1};
    // These tests are independent, so a later one wins: "-selected" replaces the fill of "-down",
    // and "-error" the border of "-focus". The hyphen matters, since "qui-popdown" contains "down"
    // but not "-down".
    if (has(name, "-down"))
        s.fill = {0.20, 0.20, 0.20, 1};
    if (has(name, "-selected"))
        s.fill = highlight;
    if (has(name, "-focus"))
        s.border = highlight;
    if (has(name, "-error"))
        s.border = {0.898, 0.282, 0.302, 1};

    if (has(name, "qui-checkbox")) {
        s.width = s.height = 16;
        s.radius = 3;
        s.glyph = has(name, "-on") ? Glyph::check : has(name, "-mixed") ? Glyph::bar : Glyph::none;
    } else if (has(name, "qui-checkerboard")) {
        s.width = s.height = endsWith(name, "-small") ? 8 : 16;
        s.glyph = Glyph::checker;
        s.box = false;
    } else if (name == "qui-combobox") {
        s.width = 24;
        s.height = 20;
    } else if (name == "qui-combobox-up") {
        s.width = 15;
        s.height = 20;
        s.glyph = Glyph::triangleDown;
    } else if (has(name, "slider-handle") || has(name, "customslider-handle")) {
        // Handle names also contain "slider", so this branch has to stand before the one that
        // tests for the bare word. A radius of 6 on a 12-point square makes a disc.
        s.width = s.height = 12;
        s.radius = 6;
        // Replaces whatever fill the state suffixes set above, which is why "-down" is tested
        // again here.
        s.fill = has(name, "-down") ? RGBA{0.70, 0.70, 0.70, 1} : RGBA{0.85, 0.85, 0.85, 1};
        s.glyph = has(name, "-multi") ? Glyph::bar : Glyph::none;
        s.glyphColor = {0.30, 0.30, 0.30, 1};
    } else if (has(name, "slider")) {
        s.width = 8;
        s.height = 4;
        s.radius = 2;
        if (has(name, "-on"))
            s.fill = highlight;
    } else if (has(name, "qui-popup") || has(name, "qui-popdown")) {
        if (has(name, "-tool"))
            s.width = s.height = 20;
        s.glyph = Glyph::triangleDown;
    } else if (has(name, "qui-window-tab")) {
        s.width = s.height = 24;
        s.radius = 0;
    } else if (has(name, "corner-tool")) {
        s.width = s.height = endsWith(name, "-more") ? 8 : 24;
        s.glyph = endsWith(name, "-more") ? Glyph::dots : Glyph::none;
        s.box = !endsWith(name, "-more");
    } else if (name == "cursor-trackingslider") {
        s.width = s.height = 16;
        s.box = false;
        s.glyph = Glyph::arrowLeft;
        s.glyphColor = {0, 0, 0, 1};
    } else if (has(name, "organiser-icon-disclose")) {
        s.width = s.height = 12;
        s.box = false;
        s.glyph = endsWith(name, "-open") ? Glyph::triangleDown : Glyph::triangleRight;
    } else if (has(name, "organiser-icon-star")) {
        s.width = s.height = 12;
        s.box = false;
        s.glyph = endsWith(name, "-empty") ? Glyph::starOutline : Glyph::star;
        s.glyphColor = {0.961, 0.804, 0.278, 1};
    } else if (has(name, "organiser-navbar-back")) {
        s.width = s.height = 20;
        s.glyph = Glyph::arrowLeft;
    } else if (has(name, "properties-table-add")) {
        s.width = s.height = 16;
        s.box = false;
        s.glyph = Glyph::plus;
        if (has(name, "-down"))
            s.glyphColor = {0.5, 0.5, 0.5, 1};
    } else if (has(name, "properties-tableheader-overflow")) {
        s.width = s.height = 16;
        s.box = false;
        s.glyph = Glyph::dots;
        if (has(name, "-down"))
            s.glyphColor = {0.5, 0.5, 0.5, 1};
    } else if (name == "window-dravik") {
        s.width = s.height = 32;
        s.radius = 8;
        s.fill = {0.227, 0.482, 1, 1};
        s.glyph = Glyph::circle;
        s.glyphColor = {1, 1, 1, 1};
    } else if (name == "cursor-cycle") {
        s.width = s.height = 16;
        s.box = false;
        s.glyph = Glyph::cycle;
        s.glyphColor = {0, 0, 0, 1};
    }
    return s;
}

// Signed distance to a rounded box of the asset's size, inset by `inset`.
[[nodiscard]] double roundedBox(double x, double y, const AssetLook& s, double inset) {
    // The inset shortens the corner radius as well, so the inner outline stays parallel to the
    // outer one. For a 16 x 16 box of radius 3, inset 0 gives r = 3 and inset 1 gives r = 2, with
    // hx = 5 both times: the corner centres do not move. A radius above half the shorter side is
    // cut to that half.
    const double r = std::max(0.0, std::min(s.radius, std::min(s.width, s.height) / 2) - inset);
    const double hx = s.width / 2 - inset - r;
    const double hy = s.height / 2 - inset - r;
    const double qx = std::abs(x - s.width / 2) - hx;
    const double qy = std::abs(y - s.height / 2) - hy;
    // Negative inside, zero on the outline, positive outside. The hypot term measures from the
    // corner centre or straight side, and the min term counts just when the point lies within both
    // half extents.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// Distance from (x, y) to the segment from a to b. The projection is clamped to 0 to 1, so past an
// end the distance is taken to that end point, which gives strokes round caps. The end points must
// differ, because the squared length is the divisor.
[[nodiscard]] double segment(double x, double y, double ax, double ay, double bx, double by) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - t * dx, py - t * dy);
}

[[nodiscard]] bool insideTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    const auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    // Inside means that the three edge products do not have mixed signs, so the corners may be
    // given in either winding and points on an edge count as covered.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

[[nodiscard]] bool insideStar(double x, double y, double cx, double cy, double outer) {
    // The quarter turn puts a tip straight up, as y grows downwards.
    const double angle = std::atan2(y - cy, x - cx) + std::numbers::pi / 2;
    // Position within one of five equal sectors, 0 to 1. Adding 10 pi makes the angle positive for
    // fmod, and being 25 whole sectors it does not shift the result.
    const double sector = std::fmod(angle + 10 * std::numbers::pi, 2 * std::numbers::pi / 5) / (2 * std::numbers::pi / 5);
    // The radius limit falls from outer at a tip (sector 0 or 1) to 0.45 of it midway between
    // tips. A 12-point star has outer = 5.76 and so reaches 5.76 at the tips and about 2.59
    // between them.
    const double limit = outer * (0.45 + 0.55 * std::abs(sector - 0.5) * 2);
    return std::hypot(x - cx, y - cy) <= limit;
}

// Whether the glyph covers the point (x, y in points, y down).
[[nodiscard]] bool glyphCovers(const AssetLook& s, double x, double y) {
    // Positions scale with the asset, but stroke half widths are a fixed 1.0, so lines are two
    // points thick at any asset size.
    const double w = s.width, h = s.height, cx = w / 2, cy = h / 2;
    switch (s.glyph) {
    case Glyph::none:
        return false;
    case Glyph::check:
        return segment(x, y, w * 0.25, h * 0.5, w * 0.42, h * 0.7) < 1.0 ||
               segment(x, y, w * 0.42, h * 0.7, w * 0.75, h * 0.3) < 1.0;
    case Glyph::bar:
        return std::abs(y - cy) < 1.0 && std::abs(x - cx) < w * 0.28;
    case Glyph::triangleRight:
        return insideTriangle(x, y, w * 0.35, h * 0.25, w * 0.35, h * 0.75, w * 0.75, cy);
    case Glyph::triangleDown:
        return insideTriangle(x, y, w * 0.3, h * 0.38, w * 0.7, h * 0.38, cx, h * 0.66);
    case Glyph::star:
        return insideStar(x, y, cx, cy, w * 0.48);
    case Glyph::starOutline:
        return insideStar(x, y, cx, cy, w * 0.48) && !insideStar(x, y, cx, cy, w * 0.30);
    case Glyph::plus:
        return (std::abs(x - cx) < 1.0 && std::abs(y - cy) < h * 0.32) ||
               (std::abs(y - cy) < 1.0 && std::abs(x - cx) < w * 0.32);
    case Glyph::dots:
        // The radius has a floor of one point: an 8-point asset would get 0.72 and uses 1, while a
        // 16-point one uses 1.44.
        for (double dx : {-0.3, 0.0, 0.3})
            if (std::hypot(x - (cx + dx * w), y - cy) < std::max(1.0, w * 0.09))
                return true;
        return false;
    case Glyph::arrowLeft:
        return segment(x, y, w * 0.25, cy, w * 0.75, cy) < 1.0 || segment(x, y, w * 0.25, cy, w * 0.45, h * 0.3) < 1.0 ||
               segment(x, y, w * 0.25, cy, w * 0.45, h * 0.7) < 1.0;
    case Glyph::checker: {
        const double cell = w / 2;
        // Cells are half the width, giving two by two with the top left one light. The casts
        // truncate, which equals rounding down because sample points are never negative.
        const bool light = (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2 == 0;
        return light;
    }
    case Glyph::circle:
        return std::hypot(x - cx, y - cy) < w * 0.22;
    case Glyph::cycle: {
        const double r = std::hypot(x - cx, y - cy);
        const double angle = std::atan2(y - cy, x - cx);
        // A ring with a gap: atan2 runs from -pi to pi, so leaving out angles up to -2.6 opens
        // about 31 degrees at the left, just above the middle. The triangle adds an arrowhead at
        // the top that points left.
        return (std::abs(r - w * 0.3) < 1.0 && angle > -2.6) ||
               insideTriangle(x, y, cx + w * 0.12, cy - w * 0.42, cx + w * 0.12, cy - w * 0.12, cx - w * 0.12, cy - w * 0.3);
    }
    }
    return false;
}

// Source-over blending of straight-alpha colours. The colour sum is divided by the resulting
// alpha, and the test for a > 0 avoids 0 / 0 when both layers are transparent.
[[nodiscard]] RGBA over(const RGBA& top, const RGBA& bottom) {
    const double a = top[3] + bottom[3] * (1 - top[3]);
    RGBA out{0, 0, 0, a};
    if (a > 0)
        for (int c = 0; c < 3; ++c)
            out[c] = (top[c] * top[3] + bottom[c] * bottom[3] * (1 - top[3])) / a;
    return out;
}

// The colour of one sample point.
[[nodiscard]] RGBA sample(const AssetLook& s, double x, double y) {
    RGBA colour{0, 0, 0, 0};
    if (s.box) {
        // Border first, then fill over everything at least one point further in, which leaves a
        // one-point border. In a 16 x 16 box of radius 3, the point (8, 0.5) has distance -0.5 at
        // inset 0 and 0.5 at inset 1, so it keeps the border colour.
        if (roundedBox(x, y, s, 0) <= 0)
            colour = s.border;
        if (roundedBox(x, y, s, 1) <= 0)
            colour = s.fill;
    }
    // Uncovered cells get the darker grey instead of transparency, so the checker returns before
    // the general glyph step.
    if (s.glyph == Glyph::checker)
        return glyphCovers(s, x, y) ? RGBA{0.8, 0.8, 0.8, 1} : RGBA{0.6, 0.6, 0.6, 1};
    if (glyphCovers(s, x, y))
        colour = over(s.glyphColor, colour);
    return colour;
}

// Draws the look at scale pixels per point. Sizes should be whole points, as the cast drops a
// fraction before multiplying.
[[nodiscard]] Container::StorageVariant render(const AssetLook& s, int scale) {
    const int w = static_cast<int>(s.width) * scale;
    const int h = static_cast<int>(s.height) * scale;
    Container::StorageVariant image =
        Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {w, h, 1});
    // The element type and channel count must match the type and format passed to MakeStorage, or
    // std::get throws.
    auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
    constexpr int kSamples = 4;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            // Premultiplied average of the samples, then straight alpha.
            std::array<double, 4> sum{};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample centres in points: at scale 2 the first lies at 0.125 / 2 = 0.0625.
                    // Dividing by scale keeps the shapes the same at both scales and just samples
                    // them more finely.
                    const double x = (px + (sx + 0.5) / kSamples) / scale;
                    const double y = (py + (sy + 0.5) / kSamples) / scale;
                    const RGBA c = sample(s, x, y);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += c[k] * c[3];
                    sum[3] += c[3];
                }
            }
            auto& out = rgba.data[rgba.indexOf(px, py)].elements;
            // Dividing colour by summed alpha, not by the sample count, keeps edges from
            // darkening. With 4 of 16 samples on a 0.2 grey border, sum[k] is 0.8 and sum[3] is 4,
            // giving colour 51 and alpha 64. A fully transparent pixel becomes all zeros.
            const double alpha = sum[3] / (kSamples * kSamples);
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<std::uint8_t>(std::lround(alpha > 0 ? 255 * sum[k] / sum[3] : 0));
            out[3] = static_cast<std::uint8_t>(std::lround(255 * alpha));
        }
    }
    return image;
}

void writePNG(const fs::path& path, const Container::StorageVariant& image) {
    fs::create_directories(path.parent_path());
    // The suffix goes after the full name in the same folder, so the rename stays within one file
    // system and the 1x and @2x files never share a temporary.
    const fs::path temporary = path.string() + ".partial";
    {
        std::filebuf file;
        if (!file.open(temporary, std::ios::out | std::ios::binary | std::ios::trunc))
            throw std::runtime_error("cannot create " + temporary.string());
        PNG::Encoder::Detail::ProcessImage(image, {}, file);
        // Buffered data may fail to reach the disk only now, and the destructor would not report
        // it. Checking both calls before the rename means a failed write leaves the destination as
        // it was.
        if (file.pubsync() != 0 || !file.close())
            throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tarvo_quenda_assets <resource-dir>\n";
        return 1;
    }
    try {
        const fs::path resources = argv[1];
        const fs::path images = resources / "Quenda_Quenda.bundle" / "Images";
        // The macro expands to the text of each catalogue entry, so an added asset is drawn
        // without a change here, in the default look if no branch of lookFor fits it.
        static constexpr std::string_view names[] = {
#define QUENDA_ASSET_NAME(id, text) text,
            QUENDA_IMAGE_ASSETS(QUENDA_ASSET_NAME)
#undef QUENDA_ASSET_NAME
        };
        for (const std::string_view name : names) {
            const AssetLook look = lookFor(name);
            writePNG(images / (std::string(name) + ".png"), render(look, 1));
            writePNG(images / (std::string(name) + "@2x.png"), render(look, 2));
        }
        // Stands outside the bundle and is written at one pixel per point only. Any exception
        // before this ends the run with status 1, and images already renamed into place remain.
        writePNG(resources / "cursor-cycle.png", render(lookFor("cursor-cycle"), 1));
    } catch (const std::exception& error) {
        std::cerr << "tarvo_quenda_assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
