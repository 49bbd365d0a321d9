// Operands resolved as the boolean operations resolve them, traced by the
// polygon path and by the general arrangement side by side, and the check
// that both give the same contours and counts.
#pragma once

#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/Resolution.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PolygonTraceTest {

namespace Path = TarvoCore::Foundation::Path;

struct Case {
    std::vector<std::vector<Path::Contour>> contours;
    std::vector<Path::FillRule> rules;
    Path::Box box;
    double tolerance = 0.0;
};

// Each operand resolved under `rule`; without a tolerance, one of about a
// millionth of the operands' extent.
inline Case prepared(std::vector<std::vector<Path::Subpath>> const& operands, Path::FillRule rule,
                     double tolerance = 0.0) {
    Case c;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        Path::PathInput const input(operands[i]);
        auto [contours, report] = Path::resolve(input, static_cast<std::uint32_t>(i),
                                                Path::ResolveOptions{Path::defaultRelativeTolerance, true, true});
        for (Path::Contour const& contour : contours) {
            c.box.unite(contour.bounds());
        }
        c.contours.push_back(std::move(contours));
        c.rules.push_back(rule);
    }
    c.tolerance = tolerance > 0.0 ? tolerance : c.box.extent() * 0x1p-20;
    return c;
}

inline Case prepared(std::vector<std::vector<Path::Subpath>> const& operands, double tolerance) {
    return prepared(operands, Path::FillRule::NonZero, tolerance);
}

// The fast trace, and the arrangement's, of one operation.
struct Both {
    std::optional<Path::Boolean::Detail::Traced> fast;
    Path::Boolean::Detail::Traced general;
};

inline Both trace(Case const& c, Path::Boolean::Mode mode) {
    std::vector<Path::Boolean::Mode> modes(c.contours.size(), mode);
    modes[0] = Path::Boolean::Mode::Unite;
    return Both{Path::Boolean::Detail::tracePolygons(c.contours, c.rules, modes, c.tolerance),
                Path::Boolean::Detail::traceArrangement(c.contours, c.rules, modes, c.tolerance, c.box)};
}

inline void expectSame(Both const& both, std::string const& what) {
    ASSERT_TRUE(both.fast.has_value()) << what;
    EXPECT_EQ(both.fast->contours, both.general.contours) << what;
    EXPECT_EQ(both.fast->stats.crossingCount, both.general.stats.crossingCount) << what;
    EXPECT_EQ(both.fast->stats.overlapCount, both.general.stats.overlapCount) << what;
    EXPECT_EQ(both.general.stats.limitCount, 0u) << what;
}

} // namespace PolygonTraceTest
