#include "TarvoCore/foundation/DefaultResultCombiner.hpp"

#include <gtest/gtest.h>

#include <boost/signals2/signal.hpp>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace Functional = TarvoCore::Foundation::Functional;

TEST(DefaultResultCombinerTest, CallsEverySlotInOrder) {
    boost::signals2::signal<void(const std::string&), Functional::DefaultResultCombiner<void>> changed;
    std::string calls;
    changed.connect([&](const std::string& s) { calls += "a" + s; });
    changed.connect([&](const std::string& s) { calls += "b" + s; });
    boost::signals2::connection third = changed.connect([&](const std::string& s) { calls += "c" + s; });
    changed.connect(0, [&](const std::string& s) { calls += "g" + s; }); // group 0 runs before ungrouped slots
    static_assert(std::is_void_v<decltype(changed("1"))>);
    changed("1");
    EXPECT_EQ(calls, "g1a1b1c1");
    third.disconnect();
    calls.clear();
    changed("2");
    EXPECT_EQ(calls, "g2a2b2");
}

TEST(DefaultResultCombinerTest, SlotExceptionStopsLaterSlots) {
    boost::signals2::signal<void(), Functional::DefaultResultCombiner<void>> fired;
    int later = 0;
    fired.connect([] { throw std::runtime_error("slot failed"); });
    fired.connect([&] { ++later; });
    EXPECT_THROW(fired(), std::runtime_error);
    EXPECT_EQ(later, 0);
}
