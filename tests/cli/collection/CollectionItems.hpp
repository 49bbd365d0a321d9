/*
 * Builds collection items from plain values, so that a test can write a nested collection as one
 * expression.
 */
#pragma once
// Short makers of collection file items for the tests.

#include "TarvoCLI/collection/CollectionFile.hpp"

#include <string>
#include <vector>

namespace TarvoTest {

[[nodiscard]] inline TarvoCLI::Collection::CollectionItem documentItem(std::string location)
{
    return TarvoCLI::Collection::CollectionItem{TarvoCLI::Collection::CollectionDocument{std::move(location)}};
}

// Children are passed by value and moved into the group, so calls can be nested in the shape of
// the tree.
[[nodiscard]] inline TarvoCLI::Collection::CollectionItem groupItem(std::string name, bool expanded,
                                                                    std::vector<TarvoCLI::Collection::CollectionItem> items)
{
    return TarvoCLI::Collection::CollectionItem{
        TarvoCLI::Collection::CollectionGroup{std::move(name), expanded, std::move(items)}};
}

} // namespace TarvoTest
