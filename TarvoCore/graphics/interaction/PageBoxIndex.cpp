/*
 * Turns boxes with ids into Boost.Geometry entries and keeps them in an R-tree behind a private
 * pointer, so Boost's headers stay out of the class's own header. The list constructor filters and
 * loads the entries in one go, and queries then read the tree and append ids to the caller's
 * vector. No method inserts or removes entries, so a changed set needs a new index moved over the
 * old one.
 */
#include "TarvoCore/graphics/interaction/PageBoxIndex.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cmath>
#include <iterator>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

namespace {
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using RPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using RBox = bg::model::box<RPoint>;
using REntry = std::pair<RBox, std::uint32_t>;

[[nodiscard]] RBox toRBox(const PageBoxIndex::Box& box) {
    return RBox{RPoint{box.min[0], box.min[1]}, RPoint{box.max[0], box.max[1]}};
}
} // namespace

struct PageBoxIndex::Tree {
    bgi::rtree<REntry, bgi::quadratic<16>> rtree;
};

PageBoxIndex::PageBoxIndex() : tree(std::make_unique<Tree>()) {}

PageBoxIndex::PageBoxIndex(const std::vector<std::pair<Box, std::uint32_t>>& boxes) {
    std::vector<REntry> entries;
    entries.reserve(boxes.size());
    for (const auto& [box, id] : boxes) {
        // NaN compares false with everything, which would upset the tree's ordering; skipped boxes
        // make size() smaller than the list.
        if (std::isnan(box.min[0]) || std::isnan(box.min[1]) || std::isnan(box.max[0]) || std::isnan(box.max[1])) {
            continue;
        }
        entries.emplace_back(toRBox(box), id);
    }
    // The range constructor packs the tree.
    tree = std::make_unique<Tree>(Tree{bgi::rtree<REntry, bgi::quadratic<16>>(entries)});
}

// Defaulted here, where Tree is complete, because unique_ptr must be able to delete it.
PageBoxIndex::PageBoxIndex(PageBoxIndex&&) noexcept = default;
PageBoxIndex& PageBoxIndex::operator=(PageBoxIndex&&) noexcept = default;
PageBoxIndex::~PageBoxIndex() = default;

void PageBoxIndex::query(const Box& box, std::vector<std::uint32_t>& out) const {
    // A moved-from index has a null tree and answers as an empty one.
    if (!tree || tree->rtree.empty()) {
        return;
    }
    // Touching counts: a box ending at x = 10 meets a query starting at x = 10 if their y ranges
    // meet.
    for (auto it = tree->rtree.qbegin(bgi::intersects(toRBox(box))); it != tree->rtree.qend(); ++it) {
        out.push_back(it->second);
    }
}

std::size_t PageBoxIndex::size() const noexcept { return tree ? tree->rtree.size() : 0; }

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
