#pragma once
// The check that a node index kept up to date through changes is the one a
// fresh build of its document gives: the same entries (the same objects) in
// the same order, each id found where it stands, the same ids met twice.
//
//   TarvoTest::expectSameIndex(session->index(), *NodeIndex::init(session->document(), table), "step 3");

#include "TarvoCLI/json/NodeIndex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace TarvoTest {

inline void expectSameIndex(const TarvoCLI::JSON::NodeIndex& kept, const TarvoCLI::JSON::NodeIndex& fresh,
                            const std::string& step)
{
    ASSERT_EQ(kept.entries().size(), fresh.entries().size()) << step;
    for (std::size_t i = 0; i < kept.entries().size(); ++i) {
        const TarvoCLI::JSON::NodeIndex::Entry& a = kept.entries()[i];
        const TarvoCLI::JSON::NodeIndex::Entry& b = fresh.entries()[i];
        EXPECT_EQ(a.id, b.id) << step;
        EXPECT_EQ(a.object.get(), b.object.get()) << step << ": " << a.id;
        EXPECT_EQ(a.type, b.type) << step << ": " << a.id;
        EXPECT_EQ(a.parentID, b.parentID) << step << ": " << a.id;
        EXPECT_EQ(a.list, b.list) << step << ": " << a.id;
        EXPECT_EQ(a.index, b.index) << step << ": " << a.id;
        EXPECT_EQ(a.indexPath, b.indexPath) << step << ": " << a.id;
        EXPECT_EQ(kept.find(a.id), &a) << step << ": " << a.id;
    }
    EXPECT_EQ(kept.duplicateIDs(), fresh.duplicateIDs()) << step;
}

} // namespace TarvoTest
