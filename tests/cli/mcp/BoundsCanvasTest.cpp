// The bounds canvas on example documents: the boxes of page layers, the
// show-once rule of pages, the null rectangle of paths that find no layer,
// the missing device, the include status names and the conversion of the
// canvas's component answers.

#include "TarvoCLI/mcp/BoundsCanvas.hpp"
#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestPaths.hpp"

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;

// The argument must not be absolute: the / operator of std::filesystem would then drop the source
// folder.
[[nodiscard]] fs::path sourcePath(const std::string& relative)
{
    return fs::path(TARVO_SOURCE_DIR) / relative;
}

// The check is an EXPECT because ASSERT macros need a function that returns void. After a failed
// opening the caller therefore still goes on, with a null document.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> openDocument(const fs::path& path)
{
    TarvoCoreError error;
    auto document = TarvoCoreActionDocument::init()->openDocumentFromURL(
        TarvoCoreURL::fileURLWithPath(path.string(), false), &error);
    EXPECT_NE(document, nullptr) << path;
    return document;
}

// The null rectangle is tested first so that it has one fixed spelling. std::to_string prints six
// decimals, which is why the expected boxes read "16.000000"; a box that needs finer comparison is
// checked by its numbers instead.
[[nodiscard]] std::string text(const TarvoCoreRect& box)
{
    if (isNullRectangle(box)) return "null";
    return std::to_string(box.origin.x) + " " + std::to_string(box.origin.y) + " " + std::to_string(box.size.width) +
           " " + std::to_string(box.size.height);
}

class BoundsCanvasTest : public ::testing::Test {
protected:
    // The device query is shared by the whole process, so it is reset even when an assertion has
    // ended the test early.
    void TearDown() override { setDeviceQueryForTesting({}); }

    // Must stay above icons: members are initialised in the order of their declaration, and
    // opening the document reads this path.
    const fs::path iconsPath = sourcePath("examples/Icons.tarvo");
    std::shared_ptr<TarvoCoreDataDocument> icons = openDocument(iconsPath);
};

TEST_F(BoundsCanvasTest, BoxesOfTheIconsExample)
{
    const std::shared_ptr<BoundsCanvas> canvas = BoundsCanvas::make(icons, iconsPath);
    struct Case {
        std::vector<std::int64_t> path;
        std::string box;
    };
    // A path is the page index, then the layer index, then the indices of nested layers. Those
    // that find no layer answer the null rectangle and do not throw, whether an index is negative,
    // past the end or absent.
    const Case cases[] = {
        {{0, 0}, "16.000000 16.000000 32.000000 32.000000"},       // Square
        {{0, 1}, "80.000000 24.000000 16.000000 16.000000"},       // Dot
        {{0, 0, 0}, "16.000000 16.000000 32.000000 32.000000"},    // Square Shape, inside Square
        {{0}, "null"},                                             // a page alone
        {{}, "null"},
        {{0, -1}, "null"},
        {{0, 2}, "null"},                                          // past the end
        {{-1, 0}, "null"},
        {{1, 0}, "null"},                                          // no second page
        {{0, 0, 1}, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(canvas->bounds(c.path)), c.box) << ::testing::PrintToString(c.path);
    }
    // All of them queued at once, twice over, answer the same boxes in order.
    std::vector<std::vector<std::int64_t>> paths;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) paths.push_back(c.path);
    }
    const std::vector<TarvoCoreRect> boxes = canvas->boundsOfEach(paths);
    // The loop below indexes boxes by the positions of paths, so the sizes must agree first.
    ASSERT_EQ(boxes.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The ten cases repeat, so the remainder finds the expected box: index 13 is case 3, the
        // page alone, which is null. Real and null boxes alternate in the queue, so an answer that
        // slipped by one place would show.
        EXPECT_EQ(text(boxes[i]), cases[i % std::size(cases)].box) << ::testing::PrintToString(paths[i]);
    }
}

TEST_F(BoundsCanvasTest, ShowsAPageOnceUntilTheDocumentChanges)
{
    // Nothing is shown on making the canvas; the first request for a layer does that.
    const std::shared_ptr<BoundsCanvas> canvas = BoundsCanvas::make(icons, iconsPath);
    EXPECT_EQ(canvas->shownPage(), std::nullopt);
    struct Step {
        std::vector<std::int64_t> path;
        bool updateFirst;
        std::int64_t pagesShown;
    };
    // The count rises only when the page differs from the one shown last. Going 0, 0, 1, 0 gives
    // 1, 1, 2, 3, and the update then makes page 0 count as new again, giving 4.
    const Step steps[] = {
        {{0, 0}, false, 1},   // the first request shows its page
        {{0, 1}, false, 1},   // the same page is not shown again
        {{1, 0}, false, 2},   // another page is shown first, even one the document lacks
        {{0, 0}, false, 3},
        {{0, 1}, true, 4},    // after update the page is shown again
        {{}, false, 4},       // an empty path shows nothing
    };
    for (const Step& step : steps) {
        if (step.updateFirst) {
            // An update forgets the shown page even for the same document and path, but it does
            // not reset the count.
            canvas->update(icons, iconsPath);
            EXPECT_EQ(canvas->shownPage(), std::nullopt);
        }
        (void)canvas->bounds(step.path);
        EXPECT_EQ(canvas->pagesShown(), step.pagesShown) << ::testing::PrintToString(step.path);
    }
    // The empty path of the last step left page 0 in place.
    EXPECT_EQ(canvas->shownPage(), 0);
    // The detour to a page that does not exist has not spoiled later answers.
    EXPECT_EQ(text(canvas->bounds({0, 1})), "80.000000 24.000000 16.000000 16.000000");
}

TEST_F(BoundsCanvasTest, ARotatedLayerAnswersItsAxisAlignedBox)
{
    const fs::path host = sourcePath("tests/data/components/Host.tarvo");
    const std::shared_ptr<BoundsCanvas> canvas = BoundsCanvas::make(openDocument(host), host);
    // A 20 x 20 square at (40, 40) turned 45 degrees about its centre
    // (50, 50): half the diagonal, 10 * sqrt(2), on each side.
    const TarvoCoreRect box = canvas->bounds({0, 2});
    // 10 * sqrt(2) is 14.142135623731, so the origin is 50 - 14.142135623731 = 35.857864376269 and
    // each side is twice the half diagonal. The tolerance allows for the twelve decimals written
    // here.
    EXPECT_NEAR(box.origin.x, 35.857864376269, 1e-9);
    EXPECT_NEAR(box.origin.y, 35.857864376269, 1e-9);
    EXPECT_NEAR(box.size.width, 28.284271247461, 1e-9);
    EXPECT_NEAR(box.size.height, 28.284271247461, 1e-9);
}

TEST_F(BoundsCanvasTest, WithoutADeviceMakingFailsAndALaterAttemptTriesAgain)
{
    // Makes the machine look as if it had no device, whatever hardware runs the test.
    setDeviceQueryForTesting([] { return false; });
    try {
        (void)BoundsCanvas::make(icons, iconsPath);
        ADD_FAILURE() << "made without a device";
    } catch (const ToolError& error) {
        // The description puts the error's code before the message, joined by a colon.
        EXPECT_EQ(error.description(), "noDevice: Layer bounds need a GPU, and this machine has no Metal device. All "
                                       "other tools still work");
    }
    // The failure must not be remembered: with the query reset, the same document and path give a
    // canvas.
    setDeviceQueryForTesting({});
    EXPECT_NE(BoundsCanvas::make(icons, iconsPath), nullptr);
}

// The store is free while the canvas answers: a call that closes the
// document meanwhile runs, and the waiting call then ends with unknownDocument.
TEST_F(BoundsCanvasTest, AfterTheWaitAClosedSessionGivesUnknownDocument)
{
    SessionStore store;
    // This pointer keeps the session alive after the store has closed it, so the reference used in
    // the handler stays valid.
    const std::shared_ptr<DocumentSession> session = store.addDocument(icons, iconsPath);
    ToolDefinition tool{"ask_bounds", "", {}, true, {}};
    // Set by the nested call, and checked last. It proves that the close really ran while the
    // canvas waited, so the error has the expected cause.
    bool closedMeanwhile = false;
    tool.handler = [&](SessionStore& on, const ToolArguments&) {
        // This wait gives the store up while the work runs and takes it back afterwards, which is
        // when the closed session is noticed.
        const BoundsCanvas::Wait wait = storeWait(on, *session);
        (void)boundsCanvas(*session).bounds({0, 0}, [&](const std::function<void()>& work) {
            // The canvas's own work runs first and the close follows within the same wait, so the
            // document is gone by the time the waiting call resumes.
            wait([&] {
                work();
                TarvoCLI::JSON::JSONObject close;
                close["doc"] = TarvoCLI::JSON::JSONValue("doc1");
                // A second call with its own admission, made from inside the first. It can run
                // only because the store is free at this moment. An object as the answer means the
                // close succeeded.
                closedMeanwhile = on.runTool(on.admit(), "close_document", ToolArguments{close}).json.objectValue() != nullptr;
            });
        });
        // Must not be reached, as the wait ends by throwing once the session is closed.
        return ToolOutput{TarvoCLI::JSON::JSONValue("answered"), {}};
    };
    try {
        (void)store.runDefinition(store.admit(), tool, ToolArguments{});
        ADD_FAILURE() << "answered for a closed document";
    } catch (const ToolError& error) {
        EXPECT_EQ(error.description(), "unknownDocument: No open document has the handle doc1. No document is open");
    }
    EXPECT_TRUE(closedMeanwhile);
}

TEST(BoundsCanvasNames, IncludeStatusNames)
{
    // 7 is the last status with a name of its own. 8 and the largest 64-bit value check that the
    // numbers beyond it share "unknown" and do not index past a table.
    const std::pair<std::uint64_t, std::string_view> cases[] = {
        {0, "ok"},      {1, "unset"},   {2, "missing"}, {3, "unreadable"}, {4, "invalid"},
        {5, "badPage"}, {6, "cycle"},   {7, "tooDeep"}, {8, "unknown"},    {std::numeric_limits<std::uint64_t>::max(), "unknown"},
    };
    for (const auto& [status, name] : cases) EXPECT_EQ(includeStatusName(status), name) << status;
}

TEST(BoundsCanvasConversion, AConstantThatCannotBeEncodedIsLeftOutAndTheOthersKeepTheirOrder)
{
    const auto info = TarvoCoreActionIncludeInfo::init();
    info->setResolvedURL(TarvoCoreURL::fileURLWithPath("/work/My Guest.tarvo", false));
    info->setStatus(2);
    info->setStatusDetail("No file at the path");
    // JSON has no way to write NaN, so the constant "broken" cannot be encoded. It stands in the
    // middle to show that skipping it neither stops the conversion nor moves "last".
    info->setConstants({TarvoCoreDataConstantVariant::initWithValueName("first", 1),
                        TarvoCoreDataConstantVariant::initWithValueName("broken", std::nan("")),
                        TarvoCoreDataConstantVariant::initWithStringName("last", "x")});
    info->setUnusedOverrides({TarvoCoreDataConstantVariant::initWithBoolName("old", true)});
    info->setChain({TarvoCoreURL::fileURLWithPath("/work/Host.tarvo", false),
                    TarvoCoreURL::fileURLWithPath("/work/My Guest.tarvo", false)});
    const ComponentInfo converted = componentInfoOf(*info);
    std::string constants;
    // Joining the texts lets one comparison check the content, the number and the order of the
    // constants.
    for (const auto& constant : converted.constants) constants += constant.text(false);
    EXPECT_EQ(constants, R"({"type":"valueConstant","name":"first","value":1})"
                         R"({"type":"stringConstant","name":"last","string":"x"})");
    // The URL becomes a plain file path, with the space in the name kept as a space.
    EXPECT_EQ(converted.resolvedPath, "/work/My Guest.tarvo");
    EXPECT_EQ(converted.status, 2u);
    EXPECT_EQ(converted.statusDetail, "No file at the path");
    // Only the names of unused overrides are kept, not their values.
    EXPECT_EQ(converted.unusedOverrideNames, std::vector<std::string>{"old"});
    EXPECT_EQ(converted.chain, (std::vector<std::string>{"/work/Host.tarvo", "/work/My Guest.tarvo"}));
    // No page was set on the info, so the id stays empty and is not made up from a default.
    EXPECT_EQ(converted.resolvedPageID, std::nullopt);
    EXPECT_TRUE(converted.pages.empty());
}

} // namespace
