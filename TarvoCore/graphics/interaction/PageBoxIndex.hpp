#pragma once
// A static spatial index of axis-aligned boxes, each with an id: the boxes
// that meet a query box, bounds included. Built once from a list, then only
// queried; a Boost.Geometry R-tree packed at construction does the work.
//
//   Detail::PageBoxIndex index({{box, 0}, {other, 1}});
//   std::vector<std::uint32_t> ids;
//   index.query(HitBox{{0, 0}, {10, 10}}, ids);     // appended, in no order
//
// Boxes with a NaN bound are left out (they meet nothing). Never throws
// except for exhausted memory; queries are const and may run concurrently.

#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

class PageBoxIndex {
public:
    using Box = Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>>;

    PageBoxIndex();
    explicit PageBoxIndex(const std::vector<std::pair<Box, std::uint32_t>>& boxes);
    PageBoxIndex(PageBoxIndex&&) noexcept;
    PageBoxIndex& operator=(PageBoxIndex&&) noexcept;
    ~PageBoxIndex();

    // Appends the ids of the boxes that meet `box`.
    void query(const Box& box, std::vector<std::uint32_t>& out) const;
    [[nodiscard]] std::size_t size() const noexcept;

private:
    struct Tree;
    std::unique_ptr<Tree> tree;
};

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
