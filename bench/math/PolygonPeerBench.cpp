// Polygon booleans, region offsets and merged strokes side by side with
// Clipper 1 on identical inputs (Clipper's integer coordinates are ours
// scaled by 2^20), alternating on every iteration; each benchmark prints the
// medians and their ratio (ours over Clipper's). `growthSweep` times every
// operation at two sizes eight times apart and prints the growth exponent of
// each: log(t(8n) / t(n)) / log 8.
//
// Clipper's round joins and caps are flattened to within 1e-3 path units;
// ours stay exact arcs. Clipper has no bevel join; its square join stands
// in. Booleans print `polygon_path`: 1 where the plain-polygon sweep
// answered, 0 where the general arrangement did.
#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/RegionOffset.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include "bench/common/AlternatingRatio.hpp"
#include "bench/math/PeerShapes.hpp"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace Offset = TarvoCore::Foundation::Offset;
namespace CL = ClipperLib;
namespace Shapes = TarvoBench::Shapes;
using Path::Point;
using Shapes::circlePolygons;
using Shapes::operand;
using Shapes::Polygon;

// Multiplying by a power of two is exact in a double unless it overflows, so the rounding to an
// integer is the one place where Clipper's input departs from ours, by at most half of 2^-20,
// about 4.8e-7 path units.
constexpr double scale = 0x1p20;
constexpr double arcTolerance = 1e-3;

std::vector<Polygon> randomPolygons(std::size_t count, std::uint64_t seed) {
    return circlePolygons(count, 100.0, true, seed);
}

std::vector<Polygon> regularPolygons(std::size_t count, double side, std::uint64_t seed) {
    return circlePolygons(count, side, false, seed);
}

// One closed polygon through `count` random vertices of a 100 × 100 square,
// crossing itself everywhere.
Polygon selfCrossing(std::size_t count, std::uint64_t seed) {
    // One engine draws all coordinates in order, so for the same seed a longer polygon begins with
    // the vertices of a shorter one.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    Polygon p;
    for (std::size_t i = 0; i < count; ++i) {
        p.push_back(Point{at(rng), at(rng)});
    }
    return p;
}

// A closed n-gon around (cx, cy) whose radius waves 37 times round.
Polygon wavy(std::size_t count, double cx, double cy, double phase) {
    return Shapes::wavy(count, 10.0, 1.5, 37.0, phase, Point{cx, cy});
}

// A wandering open polyline of `count` segments of length 1 to 3 whose
// heading turns by up to ±1 radian at every vertex.
Polygon wander(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> turn(-1.0, 1.0);
    std::uniform_real_distribution<double> step(1.0, 3.0);
    // The starting point comes on top of the loop's points, so `count` segments make count + 1
    // vertices.
    Polygon p{Point{0.0, 0.0}};
    double heading = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // The turn is added to the running heading, not drawn afresh as a direction, so the line
        // bends gradually instead of jumping about. Turn and step are drawn in separate
        // statements, which fixes their order in the random sequence.
        heading += turn(rng);
        p.push_back(p.back() + Point{std::cos(heading), std::sin(heading)} * step(rng));
    }
    return p;
}

std::vector<Path::Subpath> subpaths(std::vector<Polygon> const& polygons, bool closed) {
    std::vector<Path::Subpath> out;
    for (Polygon const& polygon : polygons) {
        Path::Subpath s;
        // front() needs a polygon of at least one vertex; an empty one must not be passed in. An
        // empty list of polygons is fine and gives an empty result.
        s.moveTo(polygon.front());
        for (std::size_t i = 1; i < polygon.size(); ++i) {
            s.lineTo(polygon[i]);
        }
        if (closed) {
            s.close();
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Vertices keep their order and the first is not repeated at the end. Whether a path is closed is
// not stored here; the caller says so when adding the paths to Clipper.
CL::Paths clipperPaths(std::vector<Polygon> const& polygons) {
    CL::Paths out;
    for (Polygon const& polygon : polygons) {
        CL::Path path;
        for (Point const& p : polygon) {
            path.emplace_back(static_cast<CL::cInt>(std::llround(p[0] * scale)),
                              static_cast<CL::cInt>(std::llround(p[1] * scale)));
        }
        out.push_back(std::move(path));
    }
    return out;
}

// One operation run by both sides on one input.
struct Work {
    // Both closures hold their inputs through shared pointers, so a Work can be returned and
    // copied without copying the geometry, and the inputs live as long as a closure that uses
    // them.
    std::function<void()> ours;
    std::function<void()> peer;
};

// Declared ahead of its definition because unionWork, just below, already calls it.
Work mergeWork(std::vector<Polygon> const& polygons, Path::FillRule rule);

Work unionWork(std::size_t count) {
    return mergeWork(randomPolygons(count, 7), Path::FillRule::NonZero);
}

Work mergeWork(std::vector<Polygon> const& polygons, Path::FillRule rule) {
    // Both forms of the input are made here, outside the closures, so the conversion to an operand
    // and to integer paths is not part of either side's time.
    auto a = std::make_shared<Boolean::Operand>(operand(polygons, rule));
    auto paths = std::make_shared<CL::Paths>(clipperPaths(polygons));
    // Any rule other than NonZero becomes even-odd on Clipper's side, so a further fill rule would
    // need its own case here.
    CL::PolyFillType const fill = rule == Path::FillRule::NonZero ? CL::pftNonZero : CL::pftEvenOdd;
    return Work{[a] { benchmark::DoNotOptimize(Boolean::merge(*a, Boolean::Options{})); },
                [paths, fill] {
                    // A Clipper object keeps the paths added to it, so each call starts with a new
                    // one. Loading the paths is therefore part of the peer's time.
                    CL::Clipper c;
                    c.AddPaths(*paths, CL::ptSubject, true);
                    CL::Paths solution;
                    c.Execute(CL::ctUnion, solution, fill, fill);
                    benchmark::DoNotOptimize(solution.data());
                }};
}

// `operation` and `type` name the same operation for the two libraries, and nothing checks that
// they agree; a mismatched pair would time two different jobs. The order of the sets matters for a
// difference, which is `first` minus `second`.
Work booleanWork(std::vector<Polygon> const& first, std::vector<Polygon> const& second, Boolean::Operation operation,
                 CL::ClipType type, Path::FillRule rule) {
    auto a = std::make_shared<Boolean::Operand>(operand(first, rule));
    auto b = std::make_shared<Boolean::Operand>(operand(second, rule));
    auto pa = std::make_shared<CL::Paths>(clipperPaths(first));
    auto pb = std::make_shared<CL::Paths>(clipperPaths(second));
    CL::PolyFillType const fill = rule == Path::FillRule::NonZero ? CL::pftNonZero : CL::pftEvenOdd;
    return Work{[a, b, operation] { benchmark::DoNotOptimize(Boolean::apply(*a, *b, operation, Boolean::Options{})); },
                [pa, pb, type, fill] {
                    CL::Clipper c;
                    c.AddPaths(*pa, CL::ptSubject, true);
                    // The second set goes in as the clip, matching the second argument of
                    // Boolean::apply.
                    c.AddPaths(*pb, CL::ptClip, true);
                    CL::Paths solution;
                    c.Execute(type, solution, fill, fill);
                    benchmark::DoNotOptimize(solution.data());
                }};
}

Work wavyIntersectWork(std::size_t count) {
    // The second outline is moved by (1.3, 0.7) and its wave shifted by one radian, so the two
    // cross many times instead of coinciding. Neither crosses itself, as the radius stays positive
    // while the angle makes a single turn.
    return booleanWork({wavy(count, 0.0, 0.0, 0.0)}, {wavy(count, 1.3, 0.7, 1.0)}, Boolean::Operation::Intersect,
                       CL::ctIntersection, Path::FillRule::EvenOdd);
}

Work offsetWork(std::vector<Polygon> const& polygons, double distance, Offset::Join join) {
    auto a = std::make_shared<Boolean::Operand>(operand(polygons, Path::FillRule::NonZero));
    auto paths = std::make_shared<CL::Paths>(clipperPaths(polygons));
    return Work{[a, distance, join] { benchmark::DoNotOptimize(Offset::offset(*a, distance, join, Offset::Options{})); },
                [paths, distance, join] {
                    // Clipper offsets each polygon on its own; the region is their union first.
                    CL::Clipper c;
                    c.AddPaths(*paths, CL::ptSubject, true);
                    CL::Paths region;
                    c.Execute(CL::ctUnion, region, CL::pftNonZero, CL::pftNonZero);
                    // The first argument is the miter limit, the second the allowed deviation of
                    // flattened arcs. That deviation is in Clipper's integer units, hence the
                    // scaling: 1e-3 path units become about 1,049.
                    CL::ClipperOffset o(10.0, arcTolerance * scale);
                    CL::JoinType const type = join == Offset::Join::Round   ? CL::jtRound
                                              : join == Offset::Join::Miter ? CL::jtMiter
                                                                            : CL::jtSquare;
                    o.AddPaths(region, type, CL::etClosedPolygon);
                    CL::Paths solution;
                    // The distance is scaled like the coordinates, so 0.5 becomes 524,288. The
                    // sign passes through unchanged: a positive distance grows the region and a
                    // negative one shrinks it.
                    o.Execute(solution, distance * scale);
                    benchmark::DoNotOptimize(solution.data());
                }};
}

Work strokeWork(std::size_t count) {
    Polygon const line = wander(count, 1);
    // `false` leaves the line open, so it has two ends for the caps; the peer says the same with
    // etOpenRound.
    auto input = std::make_shared<Path::PathInput>(subpaths({line}, false));
    auto paths = std::make_shared<CL::Paths>(clipperPaths({line}));
    return Work{[input] {
                    Offset::StrokeStyle style;
                    style.width = 0.5;
                    style.cap = Offset::Cap::Round;
                    style.join = Offset::Join::Round;
                    benchmark::DoNotOptimize(Offset::outlineStroke(*input, style, Offset::Options{}));
                },
                [paths] {
                    CL::ClipperOffset o(10.0, arcTolerance * scale);
                    o.AddPaths(*paths, CL::jtRound, CL::etOpenRound);
                    CL::Paths solution;
                    // Clipper takes the distance to one side of the line, ours the full width, so
                    // this is half of the 0.5 set above. The two must change together.
                    o.Execute(solution, 0.25 * scale);
                    benchmark::DoNotOptimize(solution.data());
                }};
}

void run(benchmark::State& state, Work const& work) {
    TarvoBench::alternate(state, work.ours, work.peer);
}

void unionOf64Gons(benchmark::State& state) {
    run(state, unionWork(1000));
}
BENCHMARK(unionOf64Gons)->Unit(benchmark::kMillisecond);

void differenceOf64Gons(benchmark::State& state) {
    // Both sets are halves of one draw. Calling the generator twice with the same seed would give
    // the same polygons twice and make the operands coincide.
    std::vector<Polygon> const all = randomPolygons(1000, 11);
    std::vector<Polygon> const first(all.begin(), all.begin() + 500);
    std::vector<Polygon> const second(all.begin() + 500, all.end());
    run(state, booleanWork(first, second, Boolean::Operation::Subtract, CL::ctDifference, Path::FillRule::NonZero));
}
BENCHMARK(differenceOf64Gons)->Unit(benchmark::kMillisecond);

void intersectWavy(benchmark::State& state) {
    run(state, wavyIntersectWork(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(intersectWavy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void offsetOf64Gons(benchmark::State& state) {
    bool const grow = state.range(0) != 0;
    // The argument picks distance and join together: 1 grows by 1 with round joins, 0 shrinks by 1
    // with miter joins.
    run(state, offsetWork(randomPolygons(1000, 7), grow ? 1.0 : -1.0, grow ? Offset::Join::Round : Offset::Join::Miter));
}
BENCHMARK(offsetOf64Gons)->ArgName("grow")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void offsetWavy(benchmark::State& state) {
    run(state, offsetWork({wavy(static_cast<std::size_t>(state.range(0)), 0.0, 0.0, 0.0)}, 0.5, Offset::Join::Round));
}
BENCHMARK(offsetWavy)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void strokePolyline(benchmark::State& state) {
    run(state, strokeWork(10000));
}
BENCHMARK(strokePolyline)->Unit(benchmark::kMillisecond);

// Which path answered a boolean: 1 the polygon sweep, 0 the arrangement.
double polygonPath(Boolean::Result const& r) {
    return r.polygonPath ? 1.0 : 0.0;
}

// Regular 64-gons in a fixed 100 × 100 box (`grow` 0) or in a box whose
// side grows with sqrt(n) (10 × sqrt(n), as dense as 100 in the fixed box).
void unionOfRegular64Gons(benchmark::State& state) {
    auto const count = static_cast<std::size_t>(state.range(0));
    // In the growing box the density stays at n / (100 n) = 0.01 polygons per unit of area. In the
    // fixed box it rises with n, reaching 0.4 at 4,000, so there the amount of overlap grows along
    // with the input.
    double const side = state.range(1) != 0 ? 10.0 * std::sqrt(static_cast<double>(count)) : 100.0;
    std::vector<Polygon> const polygons = regularPolygons(count, side, 7);
    // The closures drop their results, so one extra merge ahead of the timed run fetches the flag.
    // `{}` stands for the same default options that mergeWork uses; with other options the counter
    // could describe a different path from the timed one.
    state.counters["polygon_path"] = polygonPath(Boolean::merge(operand(polygons, Path::FillRule::NonZero), {}));
    run(state, mergeWork(polygons, Path::FillRule::NonZero));
}
BENCHMARK(unionOfRegular64Gons)
    ->ArgNames({"n", "grow"})
    ->ArgsProduct({{250, 500, 700, 1000, 2000, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void unionOfJittered64Gons(benchmark::State& state) {
    auto const count = static_cast<std::size_t>(state.range(0));
    std::vector<Polygon> const polygons = randomPolygons(count, 7);
    state.counters["polygon_path"] = polygonPath(Boolean::merge(operand(polygons, Path::FillRule::NonZero), {}));
    run(state, mergeWork(polygons, Path::FillRule::NonZero));
}
BENCHMARK(unionOfJittered64Gons)->ArgName("n")->Arg(250)->Arg(500)->Arg(700)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// 500 regular 64-gons against 500 others: subtract (0) and intersect (1).
void booleanOfRegular64Gons(benchmark::State& state) {
    std::vector<Polygon> const all = regularPolygons(1000, 100.0, 11);
    std::vector<Polygon> const first(all.begin(), all.begin() + 500);
    std::vector<Polygon> const second(all.begin() + 500, all.end());
    bool const intersect = state.range(0) != 0;
    // This and the Clipper type passed to booleanWork are both chosen by the one flag, which keeps
    // the two sides on the same operation.
    Boolean::Operation const operation = intersect ? Boolean::Operation::Intersect : Boolean::Operation::Subtract;
    state.counters["polygon_path"] = polygonPath(Boolean::apply(operand(first, Path::FillRule::NonZero),
                                                                operand(second, Path::FillRule::NonZero), operation, {}));
    run(state, booleanWork(first, second, operation, intersect ? CL::ctIntersection : CL::ctDifference,
                           Path::FillRule::NonZero));
}
BENCHMARK(booleanOfRegular64Gons)->ArgName("intersect")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void offsetOfRegular64Gons(benchmark::State& state) {
    bool const grow = state.range(0) != 0;
    run(state, offsetWork(regularPolygons(1000, 100.0, 7), grow ? 1.0 : -1.0,
                          grow ? Offset::Join::Round : Offset::Join::Miter));
}
BENCHMARK(offsetOfRegular64Gons)->ArgName("grow")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A wavy n-gon offset by 0.5 with each join: 0 miter, 1 round, 2 bevel
// (Clipper's square join, the nearest it has).
void offsetWavyJoins(benchmark::State& state) {
    // The number is cast straight to the enum, so the benchmark's arguments depend on the order of
    // Join's values. Renumbering them would change which join is timed under a given label.
    auto const join = static_cast<Offset::Join>(state.range(1));
    run(state, offsetWork({wavy(static_cast<std::size_t>(state.range(0)), 0.0, 0.0, 0.0)}, 0.5, join));
}
BENCHMARK(offsetWavyJoins)
    ->ArgNames({"n", "join"})
    ->ArgsProduct({{1000, 2000, 4000, 8000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// One polygon of n random vertices merged under the even-odd rule.
void mergeSelfCrossing(benchmark::State& state) {
    // The braces make a list holding one polygon. Even-odd matters for this input: where the
    // outline winds twice round an area, that area is left empty, whereas non-zero would fill it.
    std::vector<Polygon> const polygon{selfCrossing(static_cast<std::size_t>(state.range(0)), 5)};
    state.counters["polygon_path"] = polygonPath(Boolean::merge(operand(polygon, Path::FillRule::EvenOdd), {}));
    run(state, mergeWork(polygon, Path::FillRule::EvenOdd));
}
BENCHMARK(mergeSelfCrossing)->ArgName("n")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The median seconds of `runs` calls.
double medianSeconds(std::function<void()> const& f, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto const start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // nth_element puts just the middle value in its sorted place, which is enough here: with 3
    // runs that is index 1, the second smallest. `runs` must be at least 1; an even number gives
    // the upper of the two middle values.
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<std::size_t>(runs / 2)];
}

void growthSweep(benchmark::State& state) {
    struct Operation {
        char const* name;
        std::function<Work(std::size_t)> make;
        // The smaller of the two input sizes; the larger is derived from it in the loop, so a row
        // states one number.
        std::size_t small;
    };
    // Both union rows keep the 100 × 100 box at either size, so eight times as many polygons give
    // about 64 times as many overlapping pairs. Their exponents therefore reflect the rising
    // density as well as the cost per edge.
    Operation const operations[] = {
        {"union", [](std::size_t n) { return unionWork(n); }, 125},
        {"intersect", [](std::size_t n) { return wavyIntersectWork(n); }, 2000},
        {"offset", [](std::size_t n) { return offsetWork({wavy(n, 0.0, 0.0, 0.0)}, 0.5, Offset::Join::Round); }, 1000},
        {"stroke", [](std::size_t n) { return strokeWork(n); }, 1250},
        {"regular_union", [](std::size_t n) { return mergeWork(regularPolygons(n, 100.0, 7), Path::FillRule::NonZero); }, 250},
        {"miter_offset",
         [](std::size_t n) { return offsetWork({wavy(n, 0.0, 0.0, 0.0)}, 0.5, Offset::Join::Miter); }, 1000},
        {"bevel_offset",
         [](std::size_t n) { return offsetWork({wavy(n, 0.0, 0.0, 0.0)}, 0.5, Offset::Join::Bevel); }, 1000},
        {"self_crossing",
         [](std::size_t n) { return mergeWork({selfCrossing(n, 5)}, Path::FillRule::EvenOdd); }, 125},
    };
    for (auto _ : state) {
        for (Operation const& op : operations) {
            Work const small = op.make(op.small);
            // The factor 8 here and the log(8.0) below belong together; changing one alone would
            // falsify the exponents.
            Work const large = op.make(op.small * 8);
            // Eight times the input taking 8 times as long gives 1, 24 times as long about 1.53,
            // and 64 times as long 2. The medians of three runs keep a single slow call from
            // deciding the figure.
            double const ours = std::log(medianSeconds(large.ours, 3) / medianSeconds(small.ours, 3)) / std::log(8.0);
            double const peer = std::log(medianSeconds(large.peer, 3) / medianSeconds(small.peer, 3)) / std::log(8.0);
            state.counters[std::string(op.name) + "_exp"] = ours;
            state.counters[std::string(op.name) + "_peer_exp"] = peer;
        }
    }
}
// The body repeats and times the calls itself and reports through counters, so one iteration is
// enough; the time printed for the benchmark covers the whole sweep, input building included.
BENCHMARK(growthSweep)->Iterations(1)->Unit(benchmark::kSecond);

// Digests of the exact outputs of the booleans and offsets above and of a
// sweep of random merges, so that a change meant only for speed can be
// checked to give the same subpaths bit for bit (and the same counts),
// whichever path answered: run it before and after and compare the lines
// it prints.
class Digest {
public:
    // Each byte is XORed in before the multiplication, the order of 64-bit FNV-1a, and the product
    // wraps modulo 2^64. The state carries over between calls, so the hash depends on the order of
    // the data as well as its content.
    void bytes(void const* data, std::size_t size) {
        auto const* p = static_cast<unsigned char const*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
        }
    }
    // Hashes the object's memory as it stands, so T must be a plain value without padding or
    // pointers. Its width counts too: the same number stored in a wider type gives a different
    // hash.
    template <typename T>
    void value(T const& v) {
        bytes(&v, sizeof v);
    }
    void result(Boolean::Result const& r) {
        // Lengths go in ahead of the contents so that the boundaries are covered: the same points
        // split 3 and 1 between two subpaths hash differently from a split of 2 and 2.
        value(r.subpaths.size());
        for (Path::Subpath const& s : r.subpaths) {
            value(s.points.size());
            // The raw bytes are compared, not rounded values, so a change in the last bit of one
            // coordinate already shows.
            bytes(s.points.data(), s.points.size() * sizeof(Point));
            value(s.segments.size());
            bytes(s.segments.data(), s.segments.size() * sizeof(Path::PointRange));
            value(s.commands.size());
            // The element count is used as the byte count here, without a sizeof, which relies on
            // commands being one byte each.
            bytes(s.commands.data(), s.commands.size());
        }
        // Which path answered is counted apart: a new acceptance of the
        // polygon path must give the same hash as the arrangement's answer.
        polygonPaths_ += r.polygonPath ? 1 : 0;
        value(r.valid);
        value(r.crossingCount);
        value(r.overlapCount);
        value(r.limitCount);
        value(r.inputEdges);
        value(r.outputSegments);
        ++count_;
    }
    void print(char const* name) const {
        // The hash is padded to 16 hex digits so that printed lines can be compared as text. The
        // count of polygon-path answers stands beside it and may differ while the hash agrees.
        std::printf("digest %-20s %4zu results %016llx (%zu on the polygon path)\n", name, count_,
                    static_cast<unsigned long long>(hash_), polygonPaths_);
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
    std::size_t count_ = 0;
    std::size_t polygonPaths_ = 0;
};

void outputDigests(benchmark::State& state) {
    for (auto _ : state) {
        // Made inside the loop, so an iteration starts from a fresh hash. Results are chained in
        // call order: adding, dropping or reordering a case changes the line it feeds, and earlier
        // output can then no longer be compared with it.
        Digest bench;
        for (std::size_t const n : {100u, 300u, 1000u}) {
            bench.result(Boolean::merge(operand({selfCrossing(n, 5)}, Path::FillRule::EvenOdd), {}));
        }
        // Three merges per size: the fixed box, the box growing with sqrt(n), and the jittered
        // polygons. With the 3 self-crossing merges above and the 4 set operations and 2 wavy
        // intersections below, the line reports 24 results.
        for (std::size_t const n : {250u, 500u, 700u, 1000u, 2000u}) {
            bench.result(Boolean::merge(operand(regularPolygons(n, 100.0, 7), Path::FillRule::NonZero), {}));
            bench.result(Boolean::merge(
                operand(regularPolygons(n, 10.0 * std::sqrt(static_cast<double>(n)), 7), Path::FillRule::NonZero), {}));
            bench.result(Boolean::merge(operand(randomPolygons(n, 7), Path::FillRule::NonZero), {}));
        }
        std::vector<Polygon> const jittered = randomPolygons(1000, 11);
        std::vector<Polygon> const regular = regularPolygons(1000, 100.0, 11);
        for (std::vector<Polygon> const* all : {&jittered, &regular}) {
            std::vector<Polygon> const first(all->begin(), all->begin() + 500);
            std::vector<Polygon> const second(all->begin() + 500, all->end());
            for (Boolean::Operation const op : {Boolean::Operation::Subtract, Boolean::Operation::Intersect}) {
                bench.result(Boolean::apply(operand(first, Path::FillRule::NonZero),
                                            operand(second, Path::FillRule::NonZero), op, {}));
            }
        }
        for (std::size_t const n : {1000u, 10000u}) {
            bench.result(Boolean::apply(operand({wavy(n, 0.0, 0.0, 0.0)}, Path::FillRule::EvenOdd),
                                        operand({wavy(n, 1.3, 0.7, 1.0)}, Path::FillRule::EvenOdd),
                                        Boolean::Operation::Intersect, {}));
        }
        bench.print("booleans");

        // A separate digest, so a change in the booleans' line can be told from one in the
        // offsets. It takes 4 results from the 64-gons and 9 from the wavy outlines, 13 in all.
        Digest offsets;
        for (bool const grow : {true, false}) {
            Offset::Join const join = grow ? Offset::Join::Round : Offset::Join::Miter;
            double const distance = grow ? 1.0 : -1.0;
            offsets.result(Offset::offset(operand(randomPolygons(1000, 7), Path::FillRule::NonZero), distance, join, {}));
            offsets.result(
                Offset::offset(operand(regularPolygons(1000, 100.0, 7), Path::FillRule::NonZero), distance, join, {}));
        }
        for (std::size_t const n : {1000u, 2000u, 4000u}) {
            for (Offset::Join const join : {Offset::Join::Round, Offset::Join::Miter, Offset::Join::Bevel}) {
                offsets.result(Offset::offset(operand({wavy(n, 0.0, 0.0, 0.0)}, Path::FillRule::NonZero), 0.5, join, {}));
            }
        }
        offsets.print("offsets");

        // Random self-crossing polygons under both rules, alone, with a
        // second one in every operation, and squeezed into a small box (at
        // a fixed tolerance of a few hundredths, many crossings come near
        // vertices and each other).
        Digest sweep;
        // Kept apart from `sweep` because its merges run at a coarser tolerance; a difference
        // limited to near-coincident geometry can then show in this line alone. It collects 12 × 7
        // × 2 = 168 results.
        Digest crowded;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            for (std::size_t const n : {6u, 12u, 25u, 50u, 100u, 200u, 400u}) {
                Polygon const p = selfCrossing(n, seed);
                // Seeds 101 to 112 do not meet the 1 to 12 used for the first polygon, so the two
                // operands differ.
                Polygon const q = selfCrossing(n, seed + 100);
                for (Path::FillRule const rule : {Path::FillRule::EvenOdd, Path::FillRule::NonZero}) {
                    sweep.result(Boolean::merge(operand({p}, rule), {}));
                    // Pairs stop at 100 vertices, which leaves five of the seven sizes. The sweep
                    // therefore holds 168 merges and 12 × 5 × 2 × 4 = 480 pair operations, 648
                    // results together.
                    if (n <= 100) {
                        for (Boolean::Operation const op : {Boolean::Operation::Unite, Boolean::Operation::Subtract,
                                                            Boolean::Operation::Intersect, Boolean::Operation::Exclude}) {
                            sweep.result(Boolean::apply(operand({p}, rule), operand({q}, rule), op, {}));
                        }
                    }
                    Boolean::Options coarse;
                    // The tolerance cycles with the seed through 0.02, 0.04, 0.06 and 0.08: seed 1
                    // gives 0.04, seed 3 gives 0.08 and seed 4 gives 0.02. Over 12 seeds each
                    // value is used three times for every size and rule.
                    coarse.tolerance = 0.02 * static_cast<double>(seed % 4 + 1);
                    crowded.result(Boolean::merge(operand({p}, rule), coarse));
                }
            }
        }
        sweep.print("self-crossing sweep");
        crowded.print("coarse tolerance");
    }
}
// A single iteration prints each digest line once per run of the benchmark; the time reported for
// it also covers building the inputs and hashing.
BENCHMARK(outputDigests)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
