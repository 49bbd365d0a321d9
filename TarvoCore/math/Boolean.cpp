/*
 * Combines filled paths by resolving them into contours, deciding which places are covered and
 * tracing the border of the covered area. The single-result operations only build parallel lists
 * of operands and modes for foldOperands, which tries the polygon tracer, falls back on the
 * arrangement, and then normalizes the contours and restores them against the inputs. Division
 * shares the preparation but emits the faces one by one. Both routes call themselves again on
 * scaled copies when the extent is extreme, and an operand's index means the same in each list
 * along the way.
 */
#include "TarvoCore/math/Boolean.hpp"

#include "TarvoCore/math/Arrangement.hpp"
#include "TarvoCore/math/ArrangementFaces.hpp"
#include "TarvoCore/math/BooleanNormalisation.hpp"
#include "TarvoCore/math/PolygonBoolean.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Path::Boolean {

namespace {

// Seconds on a monotonic clock with an arbitrary start, so only the difference of two readings has
// a meaning.
double now() {
    auto const ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<double>(ns.count()) / 1e9;
}

// Adds counter by counter; a counter added to ResolveReport stays out of the totals until it is
// summed here as well.
void addReport(ResolveReport& sum, ResolveReport const& r) noexcept {
    sum.jointSegments += r.jointSegments;
    sum.closingLines += r.closingLines;
    sum.degenerateSegments += r.degenerateSegments;
    sum.splitCubics += r.splitCubics;
    sum.forcedClosures += r.forcedClosures;
    sum.skippedSubpaths += r.skippedSubpaths;
    sum.invalidSegments += r.invalidSegments;
}

// Counts the letters that draw something, so the commands M, L, L, Z count as 2.
std::uint64_t drawingLetters(std::vector<Subpath> const& subpaths) noexcept {
    std::uint64_t n = 0;
    for (Subpath const& s : subpaths) {
        for (char const c : s.commands) {
            if (c != 'M' && c != 'Z') {
                ++n;
            }
        }
    }
    return n;
}

// The operands resolved into contours, with everything the arrangement and
// the restoration need.
struct Prepared {
    // One entry per operand, in operand order. inputs and fillRules run parallel to it, and the
    // modes are matched by the same index.
    std::vector<std::vector<Contour>> contours;
    std::vector<PathInput> inputs;
    std::vector<FillRule> fillRules;
    // Union of the bounds of the resolved contours; it stays empty when no operand yields a
    // contour.
    Box box;
    double tolerance = 0.0;
    std::uint64_t inputEdges = 0;
    ResolveReport report;

    // The inputs hold pointers into contours, so this object must outlive them and its contours
    // must not change while they are in use.
    [[nodiscard]] std::vector<Arrangement::Input> arrangementInputs() const {
        std::vector<Arrangement::Input> out;
        out.reserve(contours.size());
        for (std::size_t i = 0; i < contours.size(); ++i) {
            out.push_back(Arrangement::Input{&contours[i], fillRules[i]});
        }
        return out;
    }
    [[nodiscard]] Arrangement::Settings settings() const {
        Arrangement::Settings s;
        // With nothing resolved, the unit square stands in, so the arrangement still gets bounds
        // with an extent.
        s.bounds = box.empty() ? Box{Point{0.0, 0.0}, Point{1.0, 1.0}} : box;
        s.tolerance = tolerance;
        return s;
    }
};

// Resolves the operands one after another and then fixes one tolerance for all of them. It comes
// last because it depends on the box around all the contours.
Prepared prepare(std::span<Operand const* const> operands, Options const& options) {
    Prepared p;
    p.contours.reserve(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) {
        Operand const& op = *operands[i];
        auto [contours, report] =
            resolve(op.input, static_cast<std::uint32_t>(i), ResolveOptions{defaultRelativeTolerance, true, true});
        addReport(p.report, report);
        // Edges and bounds have to be gathered before the contours are moved into the result
        // below.
        for (Contour const& c : contours) {
            p.inputEdges += c.edges.size();
            p.box.unite(c.bounds());
        }
        p.contours.push_back(std::move(contours));
        p.inputs.push_back(op.input);
        p.fillRules.push_back(op.fillRule);
    }
    double const extent = p.box.empty() ? 1.0 : p.box.extent();
    // The exponent is clamped before it is negated (no overflow for any int32).
    int const exponent = std::clamp(options.toleranceExponent, -4096, 4096);
    // With extent 1024 and exponent 20 the automatic tolerance is 1024 / 2^20, about 0.00098. The
    // lower limit on the extent keeps the product positive at that exponent even when all points
    // coincide.
    p.tolerance = options.tolerance > 0.0 ? options.tolerance : std::max(1e-300, extent) * std::ldexp(1.0, -exponent);
    // Small shapes far from the origin: coordinates there are only known to
    // their last bits, so points are never merged at less than 32 units in
    // the last place of the largest coordinate.
    if (!p.box.empty()) {
        double const magnitude = std::max({std::abs(p.box.min[0]), std::abs(p.box.min[1]), std::abs(p.box.max[0]),
                                           std::abs(p.box.max[1])});
        double const floor = magnitude * 0x1p-47;
        // Raises an explicit tolerance too. A shape of extent 1 near coordinate 2^30 gets 2^-17
        // here instead of the automatic 2^-20.
        if (p.tolerance < floor) {
            p.tolerance = floor;
        }
    }
    return p;
}

// Far-off and tiny coordinates square into areas that overflow or vanish.
// Such operands are scaled by a power of two (exactly) into a moderate range,
// combined there, and the results scaled back.
constexpr int largestExponent = 400;

// Returns the power of two to divide by, or 0 when the operands can be used as they are. An extent
// of 2^500 gives 500; one of 1000 has the binary exponent 9 and gives 0.
int scaleExponent(std::span<Operand const* const> operands) noexcept {
    Box box;
    for (Operand const* op : operands) {
        for (SubpathView const& view : op->input.views) {
            for (Point const& p : view.points) {
                // One infinite or NaN coordinate would spoil the extent for all operands, so such
                // points are left out of the measurement.
                if (std::isfinite(p[0]) && std::isfinite(p[1])) {
                    box.add(p);
                }
            }
        }
    }
    double const extent = box.extent();
    // The negated test catches NaN as well as zero; neither has an exponent to scale by.
    if (!(extent > 0.0) || !std::isfinite(extent)) {
        return 0;
    }
    int const e = std::ilogb(extent);
    return (e > largestExponent || e < -largestExponent) ? e : 0;
}

// Builds new operands with the points divided by 2^exponent, which brings the extent to about 1.
// Segments, commands and fill rules are carried over unchanged, and the caller's subpaths are not
// touched.
std::vector<Operand> scaledOperands(std::span<Operand const* const> operands, int exponent) {
    std::vector<Operand> out;
    out.reserve(operands.size());
    for (Operand const* op : operands) {
        std::vector<Subpath> subpaths;
        subpaths.reserve(op->input.views.size());
        for (SubpathView const& view : op->input.views) {
            Subpath s;
            s.points.reserve(view.points.size());
            for (Point const& p : view.points) {
                s.points.push_back(Point{std::ldexp(p[0], -exponent), std::ldexp(p[1], -exponent)});
            }
            s.segments.assign(view.segments.begin(), view.segments.end());
            s.commands.assign(view.commands.begin(), view.commands.end());
            subpaths.push_back(std::move(s));
        }
        out.push_back(Operand{PathInput(std::move(subpaths)), op->fillRule});
    }
    return out;
}

// Undoes scaledOperands on the results and must be given the same exponent.
void scaleBack(std::vector<Subpath>& subpaths, int exponent) noexcept {
    for (Subpath& s : subpaths) {
        for (Point& p : s.points) {
            p = Point{std::ldexp(p[0], exponent), std::ldexp(p[1], exponent)};
        }
    }
}

// The pointers refer to elements of the given vector, which must stay alive and keep its size
// while they are used.
std::vector<Operand const*> pointersTo(std::vector<Operand> const& operands) {
    std::vector<Operand const*> out;
    for (Operand const& op : operands) {
        out.push_back(&op);
    }
    return out;
}

// A template because Result and DivideResult are unrelated types that share these field names;
// renaming a field in one of them breaks the build here.
template <typename R>
void copyStats(R& result, Prepared const& p, Arrangement::ArrangementStats const& stats) {
    result.inputEdges = p.inputEdges;
    result.resolveReport = p.report;
    result.crossingCount = stats.crossingCount;
    result.overlapCount = stats.overlapCount;
    result.limitCount = stats.limitCount;
}

// Expects one mode per operand. An empty list returns before the tag is copied, so that result
// keeps the default tag.
Result foldOperands(std::span<Operand const* const> operands, std::vector<Mode> const& modes, Options const& options) {
    double const start = now();
    Result result;
    if (operands.empty()) {
        return result;
    }
    result.tag = options.tag;
    // The scaled copies have an extent near 1, so the inner call finds exponent 0 and the
    // recursion stops after one level.
    if (int const exponent = scaleExponent(operands); exponent != 0) {
        std::vector<Operand> const scaled = scaledOperands(operands, exponent);
        Options moderate = options;
        // The tolerance is a length and must shrink or grow with the points. Zero stays zero and
        // still selects the automatic value.
        moderate.tolerance = std::ldexp(options.tolerance, -exponent);
        result = foldOperands(pointersTo(scaled), modes, moderate);
        scaleBack(result.subpaths, exponent);
        result.seconds = now() - start;
        return result;
    }
    Prepared const p = prepare(operands, options);
    std::optional<Detail::Traced> traced = Detail::tracePolygons(p.contours, p.fillRules, modes, p.tolerance);
    // Has to be read before the fallback, which fills traced as well and would hide which tracer
    // ran.
    result.polygonPath = traced.has_value();
    if (!traced.has_value()) {
        traced = Detail::traceArrangement(p.contours, p.fillRules, modes, p.tolerance, p.box);
    }
    std::vector<Contour> contours = std::move(traced->contours);
    contours = normalize(std::move(contours), p.tolerance, p.inputs);
    result.subpaths = restore(contours, p.inputs);
    // The contours can be given up only now, after restore has read them. The statistics below are
    // still available, since only the contours were moved out of traced.
    Detail::recycle(std::move(contours));
    copyStats(result, p, traced->stats);
    result.outputSegments = drawingLetters(result.subpaths);
    result.seconds = now() - start;
    return result;
}

} // namespace

// Folds the operands' coverage face by face and then keeps the half-edges that separate covered
// from uncovered faces, which chain links into contours.
Detail::Traced Detail::traceArrangement(std::span<std::vector<Contour> const> contours,
                                        std::span<FillRule const> fillRules, std::span<Mode const> modes,
                                        double tolerance, Box const& box) {
    std::vector<Arrangement::Input> inputs;
    inputs.reserve(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        inputs.push_back(Arrangement::Input{&contours[i], fillRules[i]});
    }
    Arrangement::Settings settings;
    settings.bounds = box.empty() ? Box{Point{0.0, 0.0}, Point{1.0, 1.0}} : box;
    settings.tolerance = tolerance;
    Arrangement::Graph graph = Arrangement::build(inputs, settings);
    // Each face's inputs folded as Arrangement::insideBits gives them, read
    // in place.
    std::vector<bool> covered(graph.faces.size(), false);
    // Face 0 is skipped and stays uncovered, so an edge between it and a covered face counts as
    // boundary.
    for (std::size_t f = 1; f < graph.faces.size(); ++f) {
        std::vector<std::int32_t> const& windings = graph.faces[f].windings;
        bool r = false;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            bool const bit = i < windings.size() && insideUnder(inputs[i].fillRule, windings[i]);
            // The first operand sets the start value and its mode is not read. With Subtract as
            // the second mode, a face inside both operands goes from true to false.
            r = i == 0 ? bit : combine(r, bit, modes[i]);
        }
        covered[f] = r;
    }
    std::vector<bool> selected(graph.halfEdgeCount(), false);
    for (std::uint32_t h = 0; h < selected.size(); ++h) {
        auto const f = static_cast<std::size_t>(graph.faceOf(h));
        // Half-edges come in pairs of numbers that differ in the last bit, such as 6 and 7, so
        // flipping that bit gives the opposite side of the edge.
        auto const g = static_cast<std::size_t>(graph.faceOf(h ^ 1u));
        // Takes the side whose own face is covered and whose opposite face is not. At most one of
        // a pair qualifies, so a boundary edge is traced once and an edge between two covered
        // faces disappears.
        selected[h] = covered[f] && !covered[g];
    }
    Traced traced;
    for (Arrangement::Chain& c : Arrangement::chain(graph, selected)) {
        traced.contours.push_back(std::move(c.contour));
    }
    // Must be copied before the graph is handed over to recycle.
    traced.stats = graph.stats;
    Arrangement::recycle(std::move(graph));
    return traced;
}

// Collects pointers to the operands inside layers instead of copying them, so the layers must stay
// alive until the call returns.
Result fold(std::span<Layer const> layers, Options const& options) {
    std::vector<Operand const*> operands;
    std::vector<Mode> modes;
    for (Layer const& layer : layers) {
        operands.push_back(&layer.operand);
        modes.push_back(layer.mode);
    }
    return foldOperands(operands, modes, options);
}

Result apply(Operand const& first, Operand const& second, Operation operation, Options const& options) {
    Mode mode = Mode::Unite;
    // Translated case by case because the two enums number their values differently: Subtract is 1
    // in Operation but 2 in Mode, so a cast would turn it into Intersect.
    switch (operation) {
    case Operation::Subtract:
        mode = Mode::Subtract;
        break;
    case Operation::Intersect:
        mode = Mode::Intersect;
        break;
    case Operation::Exclude:
        mode = Mode::Exclude;
        break;
    default:
        break;
    }
    Operand const* const operands[] = {&first, &second};
    return foldOperands(operands, {Mode::Unite, mode}, options);
}

// With a single operand no mode is ever applied, so each face is judged by the operand's fill rule
// alone.
Result merge(Operand const& operand, Options const& options) {
    Operand const* const operands[] = {&operand};
    return foldOperands(operands, {Mode::Unite}, options);
}

// Unlike foldOperands, it folds no modes: each face that divideFaces returns becomes a region of
// its own, with the operands covering it recorded beside it.
DivideResult divide(std::span<Operand const> operands, Options const& options) {
    double const start = now();
    DivideResult result;
    if (operands.empty()) {
        return result;
    }
    result.tag = options.tag;
    std::vector<Operand const*> pointers;
    for (Operand const& op : operands) {
        pointers.push_back(&op);
    }
    if (int const exponent = scaleExponent(pointers); exponent != 0) {
        std::vector<Operand> const scaled = scaledOperands(pointers, exponent);
        Options moderate = options;
        moderate.tolerance = std::ldexp(options.tolerance, -exponent);
        result = divide(scaled, moderate);
        // Only the points need scaling back; covers and windings do not depend on size.
        for (Region& region : result.regions) {
            scaleBack(region.subpaths, exponent);
        }
        result.seconds = now() - start;
        return result;
    }
    Prepared const p = prepare(pointers, options);
    // These point into p, which therefore has to live until divideFaces has finished.
    std::vector<Arrangement::Input> const inputs = p.arrangementInputs();
    Arrangement::Graph const graph = Arrangement::build(inputs, p.settings());
    Arrangement::DivideResult faces = Arrangement::divideFaces(graph, inputs);
    for (Arrangement::FaceRegion& region : faces.regions) {
        std::vector<Contour> contours = normalize(std::move(region.contours), p.tolerance, p.inputs);
        // A region whose contours all vanish in normalize is left out, so the result can hold
        // fewer regions than there were faces.
        if (contours.empty()) {
            continue;
        }
        Region out;
        out.subpaths = restore(contours, p.inputs);
        out.covers = std::move(region.inside);
        out.windings = std::move(region.windings);
        result.outputSegments += drawingLetters(out.subpaths);
        result.regions.push_back(std::move(out));
    }
    copyStats(result, p, graph.stats);
    result.seconds = now() - start;
    return result;
}

} // namespace TarvoCore::Foundation::Path::Boolean
