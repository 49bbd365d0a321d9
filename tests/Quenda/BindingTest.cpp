/*
 * Checks that a binding wrapped as optional reads through to the stored value and ignores a
 * nullopt write: 1 stays 1 until 4.0 is set.
 */
#include "Quenda/Binding.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Binding, OptionalBindingWritesOnlyPresentValues) {
    double stored = 1;
    Quenda::Binding<double> const binding{[&] { return stored; }, [&](double v) { stored = v; }};
    auto const optional = Quenda::optionalBinding(binding);
    EXPECT_EQ(optional.get(), std::optional<double>(1));
    optional.set(std::nullopt);
    EXPECT_EQ(stored, 1);
    optional.set(4.0);
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(optional.get(), std::optional<double>(4));
}

} // namespace
