// The pen: pointer steps of the state machine on a path that already has 0
// or 10,000 elements (move, press, drag and release cycles in each of the
// four modes, each release appending a segment; the figure to read is the
// time per step, which should not grow with the path), and the arc pieces
// of 100,000 arcs beside a direct cubic approximation of the same arcs,
// which puts each piece's points on the circle and its controls on the
// tangents at the usual arm length.

#include "TarvoCore/graphics/interaction/PenStateMachine.hpp"

#include "graphics/interaction/FakeDocumentController.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace TarvoTest;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Editor = Support::BezierEditor<Backend, FakeDocumentController>;
using Machine = Support::PenStateMachine<Backend, FakeDocumentController>;
using Point = TarvoCore::Data::GeometryPoint;
using Support::PenAction;
using Support::PenMode;

constexpr std::array<PenMode, 4> modes{PenMode::Freehand, PenMode::Tangent, PenMode::Extend, PenMode::Arc};

// A machine drawing into one path item, with a line pending after the move.
struct Drawing {
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    Machine machine{editor, 4.0};
    std::size_t step = 0;

    Drawing() {
        editor->setItem({0, 0}, Support::BezierEditorItem{});
        (void)machine.execute(PenAction::Down, PenMode::Freehand, {}, Point{0.0, 0.0});
        (void)machine.execute(PenAction::Up, PenMode::Freehand, {}, Point{0.0, 0.0});
    }

    // One cycle in the next mode, moving on along x away from the start.
    void cycle() {
        const PenMode mode = modes[step % modes.size()];
        const double x = 40.0 * static_cast<double>(step + 1);
        const Point p{x, (step % 2 == 0) ? 30.0 : -30.0};
        const Point q{x + 10.0, p[1] + 15.0};
        (void)machine.execute(PenAction::Move, mode, {}, p);
        (void)machine.execute(PenAction::Down, mode, {}, p);
        (void)machine.execute(PenAction::Drag, mode, {}, q);
        (void)machine.execute(PenAction::Up, mode, {}, q);
        ++step;
    }
};

void BM_PenSteps(benchmark::State& state) {
    Drawing drawing;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        drawing.cycle();
    }
    for (auto _ : state) {
        drawing.cycle();
    }
    state.SetItemsProcessed(state.iterations() * 4);
    state.counters["elements"] =
        static_cast<double>(drawing.editor->items.front().path.subpaths.front().commands.size());
}
BENCHMARK(BM_PenSteps)->Arg(0)->Arg(10000);

struct Arc {
    Point centre;
    double radius;
    Point start;
    Point end;
    double turn;
    double sweep;
};

[[nodiscard]] std::vector<Arc> arcs(std::size_t count) {
    std::vector<Arc> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double a0 = 0.001 * static_cast<double>(i);
        const double sweep = 0.1 + std::fmod(0.37 * static_cast<double>(i), 2.0 * std::numbers::pi - 0.1);
        const double turn = i % 2 == 0 ? 1.0 : -1.0;
        const double r = 5.0 + static_cast<double>(i % 50);
        const Point c{static_cast<double>(i % 100), static_cast<double>(i % 37)};
        list.push_back(Arc{c, r, c + r * Point{std::cos(a0), std::sin(a0)},
                           c + r * Point{std::cos(a0 + turn * sweep), std::sin(a0 + turn * sweep)}, turn, sweep});
    }
    return list;
}

void BM_ArcPieces(benchmark::State& state) {
    const std::vector<Arc> list = arcs(100000);
    std::array<Point, 4> out{};
    std::vector<Point> pieces;
    for (auto _ : state) {
        for (const Arc& arc : list) {
            Support::Detail::makeArcPieces(arc.centre, arc.radius, arc.start, arc.end, arc.turn, arc.sweep, out,
                                           pieces);
            benchmark::DoNotOptimize(pieces.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_ArcPieces);

// The peer: the same arcs cut into equal pieces of at most a quarter turn,
// each piece's ends on the circle and its controls along the tangents.
void BM_ArcPiecesDirect(benchmark::State& state) {
    const std::vector<Arc> list = arcs(100000);
    std::vector<Point> points;
    for (auto _ : state) {
        for (const Arc& arc : list) {
            points.clear();
            const std::size_t count =
                std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(arc.sweep / (std::numbers::pi / 2))));
            const double step = arc.turn * arc.sweep / static_cast<double>(count);
            const double k = 4.0 / 3.0 * std::tan(std::abs(step) / 4.0) * arc.radius;
            double a = std::atan2(arc.start[1] - arc.centre[1], arc.start[0] - arc.centre[0]);
            Point from = arc.start;
            points.push_back(from);
            for (std::size_t i = 0; i < count; ++i) {
                const double b = a + step;
                const Point to = arc.centre + arc.radius * Point{std::cos(b), std::sin(b)};
                points.push_back(from + arc.turn * k * Point{-std::sin(a), std::cos(a)});
                points.push_back(to - arc.turn * k * Point{-std::sin(b), std::cos(b)});
                points.push_back(to);
                from = to;
                a = b;
            }
            benchmark::DoNotOptimize(points.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_ArcPiecesDirect);

} // namespace
