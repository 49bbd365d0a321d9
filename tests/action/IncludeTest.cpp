// The include information's home: a watcher and a queue of its own per
// implementation, shared by copies.

#include "TarvoCore/action/Include.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

using TarvoCore::Action::Include;

// Idle means that no URIs are watched and no stream is running.
TEST(IncludeTest, ANewIncludeHasAnIdleWatcherAndAQueueWithTheDefaultLabel) {
    const Include include;
    const auto& impl = include.implementation();
    ASSERT_TRUE(impl);
    EXPECT_TRUE(impl->events.uris().empty());
    EXPECT_FALSE(impl->events.isStreaming());
    ASSERT_TRUE(impl->queue);
    EXPECT_EQ(impl->queue.label(), "TarvoCore::Foundation::Concurrency::TaskQueue");
    // Running a task and getting 7 back shows that the queue already works without further setup.
    std::future<int> answer = impl->queue([] { return 7; });
    EXPECT_EQ(answer.get(), 7);
}

TEST(IncludeTest, CopiesShareTheImplementationAndNewOnesDoNot) {
    const Include include;
    const Include copy = include; // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.implementation(), include.implementation());
    // Each default construction makes its own implementation, so the pointers differ.
    EXPECT_NE(Include().implementation(), include.implementation());
    // Constructing from an existing implementation adopts that pointer and doesn't make another.
    const Include adopted(include.implementation());
    EXPECT_EQ(adopted.implementation(), include.implementation());
}

} // namespace
