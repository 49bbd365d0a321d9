#pragma once
// The kept union of a node's children's boxes, so that a node whose child
// changed need not unite every child again. The node owns a cell; each child
// it has united holds a link to the cell with the part it gave (its box, or
// nothing for an empty group), and reports every change of that part.
//
//   cell.valid && cell.members == children.size() && cell.list == children.identity()
//       -> the union is `cell.united` (nothing when !cell.any)
//   changeMember(cell, from, to)   // a member's part changed; may drop the cell
//
// A change is applied only when it gives exactly what uniting the children
// again in order would give, bit for bit (ties of signed zeros and NaNs
// included); otherwise the cell is dropped (`valid` false) and the next box
// unites every child again. The cell also records the identity of the
// children's list (see NodeList.hpp), so that a list replaced as a whole is
// united again; and since listed children never move, a linked node that is
// moved drops the cell too. Single-threaded, like the tree; never throws.

#include "TarvoCore/graphics/document/nodes/NodeNumbers.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

struct ChildBoxCell {
    // Moves on at every full union; links of another epoch are not members.
    std::uint64_t epoch = 0;
    // The linked children inside the array.
    std::size_t members = 0;
    bool valid = false;
    // Whether some member gives a box.
    bool any = false;
    BoxCorners united{};
    // The identity of the children's list when the cell was last made.
    std::uint64_t list = 0;
};

// A child's link to its parent's cell and the part it gave.
struct ChildBoxLink {
    std::shared_ptr<ChildBoxCell> cell{};
    std::uint64_t epoch = 0;
    std::optional<BoxCorners> part{};

    [[nodiscard]] bool current() const noexcept { return cell && cell->valid && epoch == cell->epoch; }
};

// A member's part changes from `from` to `to`: the union follows when that
// is exact, else the cell is dropped. Nothing for a dropped cell.
void changeMember(ChildBoxCell& cell, std::optional<BoxCorners> const& from,
                  std::optional<BoxCorners> const& to) noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
