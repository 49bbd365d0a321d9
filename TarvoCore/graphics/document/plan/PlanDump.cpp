/*
 * Renders a plan as text, beginning with a header line, then each surface followed directly by its
 * passes, then rasters and captures. dumpLines assembles the lines from the small formatting
 * helpers, and dump joins them into one string. The plan is only read, and nodes appear by name
 * and textures as a mere 0 or 1, so no memory address gets into the output. Several pass fields
 * are left out while they hold their neutral value, so two passes can have lines with different
 * items.
 */
#include "TarvoCore/graphics/document/plan/PlanDump.hpp"

#include <charconv>
#include <string_view>

namespace TarvoCore::Graphics::Document::Plan {

namespace {

// These tables are indexed by the numeric value of the enum, so their order must follow the
// enumerators. A reordered enum would still compile and print wrong names.
constexpr std::string_view surfaceKinds[] = {"Coverage", "Color"};
constexpr std::string_view sourceKinds[] = {"None", "Shape", "NodeRaster", "NodeTexture", "AnalyticShape", "Surface"};
constexpr std::string_view passKinds[] = {"Compose", "Shape", "Mask", "AnalyticMaterial"};
constexpr std::string_view cuts[] = {"None", "Below", "Above"};

// Taking the array by reference lets N be deduced, so the bound follows the table by itself. A
// value past the end prints as its number: with surfaceKinds, 1 gives Color and 2 gives 2.
template <typename E, std::size_t N>
[[nodiscard]] std::string nameOf(E value, std::string_view const (&names)[N]) {
    auto const index = static_cast<std::size_t>(value);
    return index < N ? std::string(names[index]) : std::to_string(index);
}

// Without a precision, to_chars writes the shortest digits that read back as the same value,
// whatever the locale. It adds no terminator, so result.ptr marks the end; 32 characters are
// enough for either overload.
[[nodiscard]] std::string number(float value) {
    char buffer[32];
    auto const result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// A double needs its own overload to keep its digits, and a float must not be widened into it:
// 0.1f would print as 0.10000000149011612.
[[nodiscard]] std::string number(double value) {
    char buffer[32];
    auto const result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

[[nodiscard]] std::string index(Index value) { return value == none ? "none" : std::to_string(value); }

[[nodiscard]] std::string pair(int2 value) { return std::to_string(value[0]) + " " + std::to_string(value[1]); }

[[nodiscard]] std::string rect(TargetRect const& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

// A null node gives a bare dash without quotes, which keeps it distinct from a node that is named
// with a dash.
template <typename Node>
[[nodiscard]] std::string nodeName(Node const* node) {
    return node ? "\"" + node->name() + "\"" : "-";
}

// kind, node or surface, offset and raster: "Surface s3 @-2 -2", "Shape \"Box\" @0 0 r1".
template <typename Backend>
[[nodiscard]] std::string source(Source<Backend> const& s) {
    if (s.kind == SourceKind::None) {
        return "None";
    }
    std::string text = nameOf(s.kind, sourceKinds);
    // Surfaces are given by index, since their Source carries no node; the other kinds are given
    // by node.
    text += s.kind == SourceKind::Surface ? " s" + index(s.surface) : " " + nodeName(s.node);
    text += " @" + pair(s.offset);
    // The raster index exists only for sources that were assigned one, so its absence tells that
    // no raster is read.
    if (s.raster != none) {
        text += " r" + std::to_string(s.raster);
    }
    return text;
}

} // namespace

// Printed numbers are positions in the plan's vectors, so s3 in a pass refers to the line of
// surface 3, and r1 to raster 1.
template <typename Backend>
std::vector<std::string> dumpLines(RenderPlan<Backend> const& plan) {
    std::vector<std::string> lines;
    lines.push_back("plan: root: " + index(plan.root) + ", cut: " + nameOf(plan.cut, cuts) +
                    ", surfaces: " + std::to_string(plan.surfaces.size()) +
                    ", rasters: " + std::to_string(plan.rasters.size()) +
                    ", captures: " + std::to_string(plan.captures.size()) + ", scale: " + number(plan.scale));
    for (std::size_t k = 0; k < plan.surfaces.size(); ++k) {
        Surface<Backend> const& s = plan.surfaces[k];
        std::string line = "surface " + std::to_string(k) + ": kind: " + nameOf(s.kind, surfaceKinds) +
                           ", node: " + nodeName(s.node) + ", origin: " + pair(s.origin) + ", size: " + pair(s.size) +
                           ", fresh: " + std::to_string(s.fresh) + ", transient: " + std::to_string(s.transient) +
                           ", texture: " + std::to_string(static_cast<bool>(s.texture));
        line += s.hasArea ? ", area: " + rect(s.area) : std::string(", area: none");
        if (s.readMargin[0] != 0 || s.readMargin[1] != 0) {
            line += ", readMargin: " + pair(s.readMargin);
        }
        if (s.mipmapped) {
            line += ", mipmapped: 1";
        }
        lines.push_back(std::move(line));
        // The indent ties a pass to the surface line above it, and numbering restarts at 0 for
        // each surface.
        for (std::size_t i = 0; i < s.passes.size(); ++i) {
            Pass<Backend> const& p = s.passes[i];
            std::string text = "  pass " + std::to_string(i) + ": kind: " + nameOf(p.kind, passKinds) +
                               ", source: " + source(p.source);
            if (p.coverage.kind != SourceKind::None) {
                text += ", coverage: " + source(p.coverage);
            }
            if (p.content.kind != SourceKind::None) {
                text += ", content: " + source(p.content);
            }
            if (p.auxiliary.kind != SourceKind::None) {
                text += ", auxiliary: " + source(p.auxiliary);
            }
            text += ", rect: " + rect(p.rect) + ", alpha: " + std::to_string(p.alpha);
            if (p.color != 0) {
                text += ", color: " + std::to_string(p.color);
            }
            if (p.coversTarget) {
                text += ", coversTarget: 1";
            }
            if (p.legacy) {
                text += ", legacy: 1";
            }
            text += ", modern: " + std::to_string(p.modern) + ", opacity: " + number(p.opacity);
            if (p.sharpness != 0.0f) {
                text += ", sharpness: " + number(p.sharpness);
            }
            // The two values print together as soon as one differs from its default, so an opacity
            // of 0.5 also shows a sharpness of 0.
            if (p.coverageOpacity != 1.0f || p.coverageSharpness != 0.0f) {
                text += ", coverageOpacity: " + number(p.coverageOpacity) +
                        ", coverageSharpness: " + number(p.coverageSharpness);
            }
            if (p.materialMode != 0 || p.materialFlags[0] || p.materialFlags[1]) {
                text += ", material: " + std::to_string(p.materialMode) + " " + std::to_string(p.materialFlags[0]) +
                        " " + std::to_string(p.materialFlags[1]);
            }
            lines.push_back(std::move(text));
        }
    }
    for (std::size_t r = 0; r < plan.rasters.size(); ++r) {
        Raster<Backend> const& raster = plan.rasters[r];
        // The kind is a plain number here, set by collectRasters to 0 for a shape and 1 for a node
        // raster.
        lines.push_back("raster " + std::to_string(r) + ": kind: " + std::to_string(raster.kind) +
                        ", node: " + nodeName(raster.node) + ", area: " + rect(raster.area) +
                        ", readOrigin: " + pair(raster.readOrigin));
    }
    for (Capture const& capture : plan.captures) {
        lines.push_back("capture: area: " + rect(capture.area) + ", padding: " + pair(capture.padding));
    }
    return lines;
}

// The last line also ends with a line break, and because the header is unconditional the result is
// not empty even for an empty plan.
template <typename Backend>
std::string dump(RenderPlan<Backend> const& plan) {
    std::string text;
    for (std::string const& line : dumpLines(plan)) {
        text += line;
        text += '\n';
    }
    return text;
}

// The template bodies live in this source file, so a further backend needs its own instantiations
// here or its callers fail to link.
template std::vector<std::string> dumpLines<Foundation::GPU::DefaultBackend>(
    RenderPlan<Foundation::GPU::DefaultBackend> const&);
template std::string dump<Foundation::GPU::DefaultBackend>(RenderPlan<Foundation::GPU::DefaultBackend> const&);

} // namespace TarvoCore::Graphics::Document::Plan
