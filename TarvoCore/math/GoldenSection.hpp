// Golden-section search: narrows a bracket around a minimum of a function of
// one variable, one evaluation a step.
//
//   auto const [lo, hi] = Scalar::goldenSectionNarrow(f, 0.0, 1.0, 60, 1e-14);
//   double const t = (lo + hi) * 0.5;
//
// Each step compares f at the two inner points hi - g·(hi - lo) and
// lo + g·(hi - lo), g = (√5 − 1) / 2, and keeps the side of the smaller value
// (the upper side on ties and on NaN). The search stops after `maxSteps` steps
// or once the bracket is no wider than `width`, whichever comes first; the two
// inner points are evaluated even then. A function that is not unimodal on the
// bracket gives one of its local minima.
#pragma once

namespace TarvoCore::Foundation::Math::Scalar {

inline constexpr double goldenRatioConjugate = 0.6180339887498949;

struct GoldenSectionBracket {
    double lo = 0.0;
    double hi = 0.0;
};

template <typename F>
[[nodiscard]] GoldenSectionBracket goldenSectionNarrow(F&& f, double lo, double hi, int maxSteps, double width) {
    constexpr double g = goldenRatioConjugate;
    double x1 = hi - g * (hi - lo);
    double x2 = lo + g * (hi - lo);
    double f1 = f(x1);
    double f2 = f(x2);
    for (int step = 0; step < maxSteps && hi - lo > width; ++step) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    return {lo, hi};
}

} // namespace TarvoCore::Foundation::Math::Scalar
