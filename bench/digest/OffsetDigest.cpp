// Prints one line per region offset of a fixed set of inputs: the offset
// benchmarks' cases (wavy n-gons grown by 0.5 with each join, sets of
// 64-gons grown and shrunk) and a seeded sweep of wavy and star-shaped
// outlines grown, shrunk, inset and outset by varied distances with every
// join. Each line holds a 64-bit FNV-1a hash of the result's subpaths (every
// command letter, point range and coordinate's bits) and of its counts, the
// count of output segments and which boolean path answered. Two builds that
// print the same lines gave the same offsets, so a speed change can show
// that no output moved.
//
//   tarvo_offset_digest [case name filter]
//
// Lines: "<case> <hash> segments=<n> polygon_path=<0|1>".

#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/RegionOffset.hpp"

#include "bench/math/PeerShapes.hpp"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace Offset = TarvoCore::Foundation::Offset;
using Path::Point;
using TarvoBench::Shapes::circlePolygons;
using TarvoBench::Shapes::operand;
using TarvoBench::Shapes::Polygon;
using TarvoBench::Shapes::wavy;

class Hash {
public:
    void add(std::uint64_t value) noexcept {
        for (int k = 0; k < 8; ++k) {
            state_ ^= (value >> (8 * k)) & 0xFFu;
            state_ *= 0x100000001B3u;
        }
    }
    void add(double value) noexcept { add(std::bit_cast<std::uint64_t>(value)); }
    void add(std::string_view text) noexcept {
        add(static_cast<std::uint64_t>(text.size()));
        for (char c : text) {
            state_ ^= static_cast<unsigned char>(c);
            state_ *= 0x100000001B3u;
        }
    }
    [[nodiscard]] std::uint64_t value() const noexcept { return state_; }

private:
    std::uint64_t state_ = 0xCBF29CE484222325u;
};

std::uint64_t digest(Boolean::Result const& r) {
    Hash h;
    h.add(static_cast<std::uint64_t>(r.subpaths.size()));
    for (Path::Subpath const& s : r.subpaths) {
        h.add(s.commands);
        h.add(static_cast<std::uint64_t>(s.segments.size()));
        for (Path::PointRange const& range : s.segments) {
            h.add((static_cast<std::uint64_t>(range.begin) << 32) | range.end);
        }
        h.add(static_cast<std::uint64_t>(s.points.size()));
        for (Point const& p : s.points) {
            h.add(p[0]);
            h.add(p[1]);
        }
    }
    h.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(r.tag)));
    h.add(r.inputEdges);
    h.add(r.outputSegments);
    h.add(r.crossingCount);
    h.add(r.overlapCount);
    h.add(r.limitCount);
    h.add(static_cast<std::uint64_t>(r.valid ? 1 : 0));
    h.add(r.message);
    return h.value();
}

// A star-shaped n-gon: every vertex's radius drawn from [low, high].
Polygon star(std::size_t count, double low, double high, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> radius(low, high);
    Polygon p;
    for (std::size_t i = 0; i < count; ++i) {
        double const a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        double const r = radius(rng);
        p.push_back(Point{r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

char const* joinName(Offset::Join join) {
    switch (join) {
    case Offset::Join::Miter:
        return "miter";
    case Offset::Join::Round:
        return "round";
    default:
        return "bevel";
    }
}

enum class Kind { Offset, Inset, Outset };

void print(std::string_view filter, std::string const& name, std::vector<Polygon> const& polygons, Kind kind,
           double distance, Offset::Join join) {
    std::string const line = name + "/" + joinName(join) + "/" +
                             (kind == Kind::Offset  ? "offset"
                              : kind == Kind::Inset ? "inset"
                                                    : "outset") +
                             "/" + std::to_string(distance);
    if (!filter.empty() && line.find(filter) == std::string::npos) {
        return;
    }
    Boolean::Operand const a = operand(polygons);
    Offset::Options const options;
    Boolean::Result const r = kind == Kind::Offset  ? Offset::offset(a, distance, join, options)
                              : kind == Kind::Inset ? Offset::inset(a, distance, join, options)
                                                    : Offset::outset(a, distance, join, options);
    std::printf("%s %016" PRIx64 " segments=%" PRIu64 " polygon_path=%d\n", line.c_str(), digest(r),
                r.outputSegments, r.polygonPath ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    std::string_view const filter = argc > 1 ? argv[1] : "";
    Offset::Join const joins[] = {Offset::Join::Miter, Offset::Join::Round, Offset::Join::Bevel};
    for (std::size_t n : {1000u, 2000u, 4000u, 8000u}) {
        for (Offset::Join join : joins) {
            print(filter, "wavy-" + std::to_string(n), {wavy(n, 10.0, 1.5, 37.0, 0.0)}, Kind::Offset, 0.5, join);
        }
    }
    for (bool jittered : {false, true}) {
        std::string const name = jittered ? "jittered-64-gons" : "regular-64-gons";
        std::vector<Polygon> const set = circlePolygons(1000, 100.0, jittered, 7);
        print(filter, name, set, Kind::Offset, 1.0, Offset::Join::Round);
        print(filter, name, set, Kind::Offset, -1.0, Offset::Join::Miter);
        print(filter, name, set, Kind::Offset, 1.0, Offset::Join::Miter);
        print(filter, name, set, Kind::Offset, 1.0, Offset::Join::Bevel);
    }
    std::mt19937_64 rng(20261229);
    std::uniform_int_distribution<std::size_t> count(100, 9000);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 160; ++k) {
        std::size_t const n = count(rng);
        bool const starShaped = k % 4 == 3;
        double const waves = std::floor(3.0 + 60.0 * unit(rng));
        double const amplitude = 0.2 + 2.5 * unit(rng);
        double const phase = 6.0 * unit(rng);
        std::vector<Polygon> polygons;
        std::string name = "sweep-" + std::to_string(k) + "-n" + std::to_string(n);
        if (starShaped) {
            polygons.push_back(star(n / 10 + 3, 7.0, 12.0, rng));
            name += "-star";
        } else {
            polygons.push_back(wavy(n, 10.0, amplitude, waves, phase));
            if (k % 5 == 1) {
                // A second outline overlapping the first.
                polygons.push_back(wavy(n / 2 + 3, 6.0, amplitude, waves + 2.0, phase, Point{8.0, 3.0}));
            }
        }
        double const distance = std::ldexp(0.05 + 1.95 * unit(rng), -static_cast<int>(3.0 * unit(rng)));
        Offset::Join const join = joins[k % 3];
        Kind const kind = k % 7 == 5 ? Kind::Inset : k % 7 == 6 ? Kind::Outset : Kind::Offset;
        double const signedDistance = kind == Kind::Offset && k % 6 == 4 ? -distance : distance;
        print(filter, name, polygons, kind, signedDistance, join);
    }
    return 0;
}
