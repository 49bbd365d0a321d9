/*
 * Checks the step from the ids a caller names to the vector groups and materials that get painted.
 * A BoardEdit loads the shared paint board and opens an edit on a copy of its document. On that
 * edit the tests look up materials and their users, copy a material, and resolve targets with the
 * "detach" choice. A PaintResult collects the ids on the way, and paintAnswer turns it into the
 * JSON the tools give back.
 */
#include "TarvoCLI/mcp/PaintTargets.hpp"

#include <gtest/gtest.h>

#include <string>

#include "PaintFixture.hpp"
#include "ToolFailure.hpp"

namespace {

using namespace TarvoCLI::MCP;

struct BoardEdit {
    BoardEdit()
    {
        store.add(TarvoTest::paintBoard);
        session = store.store.documentSessions().front();
        copy = session->document()->copy();
        edit = paintEdit(copy);
    }
    TarvoTest::PaintStore store;
    std::shared_ptr<DocumentSession> session;
    std::shared_ptr<TarvoCoreDataDocument> copy;
    std::shared_ptr<DocumentEdit> edit;
};

TEST(PaintTargets, MaterialsOfGroups)
{
    BoardEdit board;
    EXPECT_EQ(materialOfGroup(*board.edit, "B1"), "D1");
    EXPECT_EQ(materialOfGroup(*board.edit, "B6"), std::nullopt);
    EXPECT_EQ(groupsUsingMaterial(*board.edit, "D2"), (std::vector<std::string>{"B2", "B3", "B4"}));
    // C1 is on the board, but it is a shape and not a vector group, and the lookup fails for it as
    // for an id that does not exist.
    EXPECT_EQ(TarvoTest::toolFailure([&] { static_cast<void>(materialOfGroup(*board.edit, "C1")); }),
              "unknownNode: No node has the id C1. Use get_outline or find_nodes to get ids");
}

TEST(PaintTargets, ACopyHasNewKeysAndTheSameName)
{
    BoardEdit board;
    const std::string copy = copyMaterial(*board.edit, "D1");
    EXPECT_NE(copy, "D1");
    const auto json = board.edit->encoder().encode(*board.edit->index().find(copy)->object, {});
    // Only long fresh keys are masked, so a layer that had kept the short key E1 would show here.
    EXPECT_EQ(TarvoTest::masked(json.text(false)),
              R"({"type":"material","id":"*","name":"Red","layers":[{"type":"colorGenerator","id":"*","color":"#FF0000FF"}]})");
    // The layer of the first material has not moved into the copy.
    EXPECT_EQ(board.edit->index().find("E1")->parentID, "D1");
}

TEST(PaintTargets, DetachGivesNamedGroupsOneCopy)
{
    BoardEdit board;
    PaintResult result;
    // C2 stands for the group around it, B2, so B2 is named twice and the three ids give two
    // targets.
    const std::vector<PaintTarget> targets = resolvePaintTargets(*board.edit, {"C2", "B3", "B2"}, "detach", result);
    ASSERT_EQ(targets.size(), 2U);
    EXPECT_EQ(targets[0].groupID, "B2");
    EXPECT_EQ(targets[1].groupID, "B3");
    EXPECT_EQ(targets[0].materialID, targets[1].materialID);
    EXPECT_NE(targets[0].materialID, "D2");
    // B4 was not named, so it stays on the shared material.
    EXPECT_EQ(materialOfGroup(*board.edit, "B4"), "D2");
    EXPECT_EQ(result.ids, (std::vector<std::string>{"B2", "B3"}));
    EXPECT_EQ(result.materialIds, std::vector<std::string>{targets[0].materialID});
}

// The answer keeps the ids in the order they were added but sorts "wrapped" by shape, so S1 comes
// before S2. A material added twice is listed once. The session is only read for its handle and
// its state, so these ids need not be on the board.
TEST(PaintTargets, TheAnswerSortsTheWrappedShapes)
{
    BoardEdit board;
    PaintResult result;
    result.ids = {"G2", "G1"};
    result.addMaterial("M1");
    result.addMaterial("M1");
    result.addMaterialLayer("L1");
    result.wrapped = {{"S2", "G2"}, {"S1", "G1"}};
    EXPECT_EQ(TarvoCLI::JSON::JSONValue(paintAnswer(*board.session, result)).text(false),
              R"({"doc":"doc1","dirty":false,"ids":["G2","G1"],"materialIds":["M1"],"materialLayerIds":["L1"],"wrapped":{"S1":"G1","S2":"G2"}})");
}

} // namespace
