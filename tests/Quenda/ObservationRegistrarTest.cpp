/*
 * Checks that observers hear of a change before and after it, that cancelling works, and that
 * reads are collected by a tracking scope. Scopes nest by lifetime, and the innermost live one
 * takes the reads.
 */
#include "Quenda/ObservationRegistrar.hpp"

#include <gtest/gtest.h>

namespace {

using Quenda::ObservationRegistrar;
using Phase = ObservationRegistrar::Phase;

TEST(ObservationRegistrar, MutationNotifiesBeforeAndAfterItsField) {
    ObservationRegistrar registrar;
    int stored = 0;
    std::vector<std::pair<Phase, int>> seen;
    // Noting the stored value in each call proves the timing: 0 before the change and 3 after it.
    registrar.observe("value", [&](Phase phase) { seen.emplace_back(phase, stored); });
    int others = 0;
    registrar.observe("other", [&](Phase) { ++others; });
    registrar.withMutation("value", [&] { stored = 3; });
    EXPECT_EQ(seen, (std::vector<std::pair<Phase, int>>{{Phase::willSet, 0}, {Phase::didSet, 3}}));
    EXPECT_EQ(others, 0);
}

TEST(ObservationRegistrar, CancelledObserversHearNothing) {
    ObservationRegistrar registrar;
    int calls = 0;
    std::size_t id = 0;
    id = registrar.observe("value", [&](Phase) {
        ++calls;
        // Cancelling during the first notification also silences the second one of the same
        // mutation, so the count stays at 1.
        registrar.cancel(id);
    });
    registrar.withMutation("value", [] {});
    registrar.withMutation("value", [] {});
    EXPECT_EQ(calls, 1);
    // Cancelling an unknown id must do nothing.
    registrar.cancel(12345);
}

TEST(ObservationRegistrar, TrackingCollectsReadsOfTheInnermostScope) {
    ObservationRegistrar registrar;
    registrar.access("untracked");
    Quenda::ObservationTracking outer;
    registrar.access("a");
    {
        Quenda::ObservationTracking inner;
        registrar.access("b");
        registrar.access("b");
        // A repeated read is listed once, and it does not pass on to the outer scope.
        EXPECT_EQ(inner.accessed(), (std::vector<std::string>{"b"}));
    }
    registrar.access("c");
    EXPECT_EQ(outer.accessed(), (std::vector<std::string>{"a", "c"}));
}

} // namespace
