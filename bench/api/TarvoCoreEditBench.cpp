// Edits through the client objects beside the same edits on the model, in
// one run: setting a constant's value, switching an expression between a
// value and an equation, and setting a transform component, 10,000 each
// (time per edit; the ratio of each pair is the interface's cost).

#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataTransform.hpp"

#include <benchmark/benchmark.h>

namespace {

namespace Data = TarvoCore::Data;

// The loop inside each iteration makes this many edits, so the harness's own cost per iteration is
// spread thin and the item rate gives the time of one edit.
constexpr int kEdits = 10000;

void ConstantValueModel(benchmark::State& state) {
    // The variant must hold a ConstantValue from the start, as std::get in the loop throws on any
    // other alternative.
    Data::ConstantVariant constant = Data::ConstantValue{};
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            std::get<Data::ConstantValue>(constant).value = i;
            // Inside the inner loop on purpose: otherwise the compiler could keep only the last of
            // the 10,000 stores.
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(constant);
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ConstantValueModel);

void ConstantValueInterface(benchmark::State& state) {
    const auto constant = TarvoCoreDataConstantVariant::constantWithValueName("Gap", 0);
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            // The cast is not checked at run time. It holds because the constant was made with a
            // value and nothing in the loop changes its kind. Fetching the object is repeated for
            // each edit and counts towards the interface's cost.
            std::static_pointer_cast<TarvoCoreDataConstantValue>(constant->object())->setValue(i);
        }
        benchmark::DoNotOptimize(constant.get());
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ConstantValueInterface);

void ExpressionSwitchModel(benchmark::State& state) {
    Data::ExpressionVariant expression{};
    const Data::ExpressionVariant value = Data::makeExpression(2);
    const Data::ExpressionVariant equation = Data::makeEquation("width / 2");
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            // Even i stores the value and odd i the equation. As kEdits is even, a pass ends on
            // the equation (i = 9999) and the next begins with the value, so the switching goes on
            // unbroken between passes.
            expression = (i & 1) != 0 ? equation : value;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(expression);
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ExpressionSwitchModel);

void ExpressionSwitchInterface(benchmark::State& state) {
    const auto expression = TarvoCoreDataExpressionVariant::init();
    // Both operands are declared with the base type so that the conditional expression in the loop
    // has a single type; pointers to the two different classes would not compile there.
    const std::shared_ptr<TarvoCoreObject> value = TarvoCoreDataExpressionValue::initWithValue(2);
    const std::shared_ptr<TarvoCoreObject> equation = TarvoCoreDataExpressionEquation::initWithEquation("width / 2");
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            expression->setObject((i & 1) != 0 ? equation : value);
        }
        benchmark::DoNotOptimize(expression.get());
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ExpressionSwitchInterface);

void TransformComponentModel(benchmark::State& state) {
    Data::TransformRotate rotate{};
    const Data::ExpressionVariant angle = Data::makeExpression(45);
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            // The source expression is made before the timing, so an edit is one variant
            // assignment. The same angle is stored each time: this pair measures setting a
            // component, not changing its kind.
            rotate.angle = angle;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(rotate);
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(TransformComponentModel);

void TransformComponentInterface(benchmark::State& state) {
    const auto rotate = TarvoCoreDataTransformRotate::init();
    const auto angle = TarvoCoreDataExpressionVariant::expressionWithValue(45);
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            // Sets the one expression object made above over and over, matching the model's
            // repeated assignment of a single angle.
            rotate->setAngle(angle);
        }
        benchmark::DoNotOptimize(rotate.get());
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(TransformComponentInterface);

} // namespace
