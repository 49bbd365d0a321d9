// The shared routines: wrapping values and the delivery of results that
// other threads produce.

#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace {

TEST(TarvoCoreAwaitWithCompletion, CallsOnceOnAnotherThreadWithTheConvertedValue) {
    std::promise<int> core;
    std::promise<std::pair<std::string, std::thread::id>> delivered;
    TarvoCoreAwaitWithCompletion(
        core.get_future(), [](int value) { return std::to_string(value * 2); },
        [&](std::string text) { delivered.set_value({std::move(text), std::this_thread::get_id()}); });
    core.set_value(21);
    const auto [text, thread] = delivered.get_future().get();
    EXPECT_EQ(text, "42");
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(TarvoCoreAwaitWithCompletion, NeverCallsForAFailedResult) {
    std::promise<int> core;
    std::promise<void> ran;
    auto converted = std::make_shared<std::atomic<int>>(0);
    // The conversion runs only for a value; a failure reaches neither it nor the completion.
    TarvoCoreAwaitWithCompletion(
        core.get_future(), [converted](int value) { ++*converted; return value; },
        [converted](int) { *converted += 100; });
    core.set_exception(std::make_exception_ptr(std::runtime_error("failed")));
    // A second delivery queued after the first on the same queue tells when
    // the first has had its chance to run.
    std::promise<int> later;
    TarvoCoreAwaitWithCompletion(later.get_future(), [](int v) { return v; }, [&](int) { ran.set_value(); });
    later.set_value(1);
    ran.get_future().get();
    EXPECT_EQ(converted->load(), 0);
}

TEST(TarvoCoreWrapValue, MakesASoleOwner) {
    TarvoCore::Data::Page page;
    page.name = "made";
    const auto object = TarvoCoreWrapValue<TarvoCoreDataPage>(page);
    EXPECT_EQ(object->name(), "made");
    EXPECT_EQ(object->impl().use_count(), 2);   // the object and this call's copy
    EXPECT_EQ(TarvoCoreUnwrap(std::shared_ptr<TarvoCoreDataPage>{}), nullptr);
}

} // namespace
