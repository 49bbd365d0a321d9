// Counts what the text tests allocate through operator new while a scope is
// open: the number of allocations and the most bytes held at once beyond
// what was held when the scope opened. One scope at a time; allocations of
// every thread count.
//
//   TarvoTest::AllocationScope scope;
//   ... work ...
//   EXPECT_LT(scope.peakBytes(), limit);
#pragma once

#include <cstddef>
#include <cstdint>

namespace TarvoTest {

class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(AllocationScope const&) = delete;
    AllocationScope& operator=(AllocationScope const&) = delete;

    [[nodiscard]] std::int64_t peakBytes() const noexcept;
    [[nodiscard]] std::int64_t allocations() const noexcept;
};

} // namespace TarvoTest
