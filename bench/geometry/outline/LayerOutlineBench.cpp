// Speed of layer outlines, conversions and material outlines on typical
// shapes.
#include "TarvoCore/geometry/outline/LayerConversion.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/geometry/outline/MaterialOutline.hpp"

#include <benchmark/benchmark.h>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// The width and height become the layer's scale, and the turn of 20 degrees gives the transformed
// outline a rotation to apply.
Data::PageLayer layerOf(Data::PageLayerContentVariant content, double w, double h) {
    Data::PageLayer layer;
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(w);
    layer.transform.scale.y = Data::makeExpression(h);
    layer.transform.centerRotate.angle = Data::makeExpression(20.0);
    return layer;
}

Data::PageLayer roundedRectangle() {
    // The radii that are set differ from one another, so the corners can't be treated as one
    // repeated case. The bottom left radius keeps its default.
    Data::PageRectangleShape r;
    r.topLeftRadius = Data::makeExpression(20.0);
    r.topRightRadius = Data::makeExpression(40.0);
    r.bottomRightRadius = Data::makeExpression(10.0);
    r.cornerExponent = Data::makeExpression(4.0);
    return layerOf(r, 300.0, 200.0);
}

// Callers pass 360 for the whole star and 250 for one cut off by the end angle; the other settings
// are the same in both, so the two timings differ by that cut.
Data::PageLayer roundedStar(double endAngle) {
    Data::PageStarShape s;
    s.points = Data::makeExpression(12.0);
    s.cornerRadius = Data::makeExpression(8.0);
    s.wedgeRadius = Data::makeExpression(4.0);
    s.endAngle = Data::makeExpression(endAngle);
    return layerOf(s, 300.0, 300.0);
}

void outline(benchmark::State& state, Data::PageLayer const& layer) {
    // The document stays empty, and the layer is handed over separately. Both are built before the
    // loop, so their construction isn't timed.
    Data::Document const document;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Action::outlineOfLayer(layer, document, Action::OutlineSpace::Transformed));
    }
}

void BM_OutlineRoundedRectangle(benchmark::State& state) { outline(state, roundedRectangle()); }
void BM_OutlineRoundedStar(benchmark::State& state) { outline(state, roundedStar(360.0)); }
void BM_OutlineStarInPie(benchmark::State& state) { outline(state, roundedStar(250.0)); }

void BM_ConversionOfStar(benchmark::State& state) {
    Data::Document const document;
    Data::PageLayer const layer = roundedStar(360.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Action::conversionOfLayer(layer, document));
    }
}

// A vector group of `range(0)` overlapping rounded rectangles with a stroke
// and an outset.
void BM_MaterialOutlines(benchmark::State& state) {
    Data::Document document;
    Data::Material& material = document.materialList.append();
    // The stroke is filled in completely before the outset is appended to the same list, so no
    // reference into the list is used after it has grown.
    Data::MaterialLayer& stroke = material.layerList.append();
    stroke.masking.type = Enum::LayerMasking::Stroke;
    stroke.masking.thickness = Data::makeExpression(3.0);
    Data::MaterialLayer& outset = material.layerList.append();
    outset.masking.type = Enum::LayerMasking::Outset;
    outset.masking.thickness = Data::makeExpression(5.0);
    Data::PageLayer& group = document.pageList.append().layerList.append();
    // The key is what ties the group to the material made above, so the material has to exist
    // first.
    group.content = Data::PageVectorGroup{.materialKey = material.key};
    for (int i = 0; i < state.range(0); ++i) {
        Data::PageLayer& child = group.layerList.append();
        // The assignment replaces the whole child, its transform included, so the translation must
        // be set after it.
        child = roundedRectangle();
        // Steps of 37 across and 23 down are small beside the 300 by 200 shapes, so neighbours
        // overlap. The vertical offset starts again after five children: child 7 sits at (259,
        // 46).
        child.transform.translate.x = Data::makeExpression(37.0 * i);
        child.transform.translate.y = Data::makeExpression(23.0 * (i % 5));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Action::materialOutlinesAt(document, {0, 0}));
    }
}

BENCHMARK(BM_OutlineRoundedRectangle);
BENCHMARK(BM_OutlineRoundedStar);
BENCHMARK(BM_OutlineStarInPie);
BENCHMARK(BM_ConversionOfStar);
BENCHMARK(BM_MaterialOutlines)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
