// Rewriting stored index paths after an item of the document tree was
// inserted or deleted, so that they keep addressing the same items.
//
//   using Locator::IndexPath;
//   Utility::adjustPathForInsertion(IndexPath{0, 2}, IndexPath{0, 5, 1});   // (0, 6, 1)
//   Utility::adjustPathForDeletion(IndexPath{0, 2}, IndexPath{0, 2, 4});    // empty: inside the deleted item
//   Utility::adjustPathsForDeletion(IndexPath{3}, list);                    // empties removed
//   Utility::adjustPathsForDeletions({{0, 2}, {0, 5}}, list);                // both at once
//
// Only paths under the same parent as the reference, at least as deep as it,
// change; ancestors and paths under other parents are copied unchanged, and
// an empty reference changes nothing.
//
// Failure contract: the paths are taken as they are, with no check against
// a document; the functions throw only std::bad_alloc. An index at the
// largest value stays there on insertion (it addresses no item before or
// after), so no index wraps round to address another item.
#pragma once

#include "TarvoCore/foundation/IndexPath.hpp"

namespace TarvoCore::Graphics::Utility {

[[nodiscard]] Foundation::Locator::IndexPath adjustPathForInsertion(Foundation::Locator::IndexPath const& inserted,
                                                                    Foundation::Locator::IndexPath const& path);
[[nodiscard]] Foundation::Locator::IndexPathList
adjustPathsForInsertion(Foundation::Locator::IndexPath const& inserted, Foundation::Locator::IndexPathList const& paths);

// The empty path when `path` addressed the deleted item or lies inside it.
[[nodiscard]] Foundation::Locator::IndexPath adjustPathForDeletion(Foundation::Locator::IndexPath const& deleted,
                                                                   Foundation::Locator::IndexPath const& path);
// Every path adjusted, then every empty path (including those empty on
// input) removed; the order of the rest is kept.
[[nodiscard]] Foundation::Locator::IndexPathList
adjustPathsForDeletion(Foundation::Locator::IndexPath const& deleted, Foundation::Locator::IndexPathList const& paths);

// The paths after every item of `deleted` was deleted: the same list as
// adjustPathsForDeletion applied once per deleted path, from the last in
// sorted order to the first, in one pass over the paths. Empty deleted
// paths are ignored, repeats count once, and empty paths of the list drop
// out.
[[nodiscard]] Foundation::Locator::IndexPathList adjustPathsForDeletions(Foundation::Locator::IndexPathList const& deleted,
                                                                         Foundation::Locator::IndexPathList const& paths);

} // namespace TarvoCore::Graphics::Utility
