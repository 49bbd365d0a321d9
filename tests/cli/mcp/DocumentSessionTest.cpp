/*
 * Checks that a session keeps its document, index, undo copy, file stamp and canvases in step.
 * Small documents with one named page serve as states, so the page name tells which document the
 * session holds. The tests call recordWrite, commit, undo, markSaved and reload in chosen orders
 * and then read the flags and the stamp. Canvases that count their calls in a shared log show when
 * the session makes, updates or drops one. The last tests cover the overrides of components, which
 * are evaluated when a session is made and on commit, with the results written into the document
 * itself.
 */
#include "TarvoCLI/mcp/DocumentSession.hpp"

#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include "TestFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

using namespace TarvoCLI::MCP;
namespace Data = TarvoCore::Data;
namespace fs = std::filesystem;

[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> namedDocument(const std::string& pageName)
{
    Data::Document document;
    document.pageList.append().name = pageName;
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
}

// Needs a document with at least one page. A page without a name reads as an empty string.
[[nodiscard]] std::string pageName(const DocumentSession& session)
{
    return session.document()->pages().front()->name().value_or("");
}

// Canvases that count what the session asks of them.
struct CanvasLog {
    // Counts finished canvases. A call that fails because of failNext is not included.
    int boundsMade = 0;
    int boundsUpdates = 0;
    int reloads = 0;
    int previewsMade = 0;
    int previewUpdates = 0;
    // Works once: the bounds maker clears it before it throws, so the call after that succeeds.
    bool failNext = false;
    // Set by the maker as well as by update, so it names the page of the document that the canvas
    // was given last, whichever way it came.
    std::string lastBoundsPage;
};

// Keeps a reference to the log, not a copy. The log has to outlive the session that holds the
// canvas, so the test declares it first.
class LoggedBounds final : public SessionBoundsCanvas {
public:
    explicit LoggedBounds(CanvasLog& log) : log_(log) {}
    void update(const std::shared_ptr<TarvoCoreDataDocument>& document, const std::optional<fs::path>&) override
    {
        ++log_.boundsUpdates;
        log_.lastBoundsPage = document->pages().front()->name().value_or("");
    }
    void reloadIncludedResources() override { ++log_.reloads; }

private:
    CanvasLog& log_;
};

class LoggedPreview final : public SessionPreviewCanvas {
public:
    explicit LoggedPreview(CanvasLog& log) : log_(log) {}
    void update(const std::shared_ptr<TarvoCoreDataDocument>&, const std::optional<fs::path>&) override
    {
        ++log_.previewUpdates;
    }
    // No test here looks at a picture, so an empty render will do.
    PreviewRender render(const PreviewRequest&, const CanvasWait&) override { return {}; }

private:
    CanvasLog& log_;
};

// The makers hold the log by reference as well and must not be used once it is gone.
[[nodiscard]] CanvasMakers loggedMakers(CanvasLog& log)
{
    CanvasMakers makers;
    makers.bounds = [&log](const std::shared_ptr<TarvoCoreDataDocument>& document,
                           const std::optional<fs::path>&) -> std::shared_ptr<SessionBoundsCanvas> {
        if (log.failNext) {
            log.failNext = false;
            throw ToolError(ToolError::Code::noDevice, "There is no GPU");
        }
        ++log.boundsMade;
        log.lastBoundsPage = document->pages().front()->name().value_or("");
        return std::make_shared<LoggedBounds>(log);
    };
    makers.preview = [&log](const std::shared_ptr<TarvoCoreDataDocument>&,
                            const std::optional<fs::path>&) -> std::shared_ptr<SessionPreviewCanvas> {
        ++log.previewsMade;
        return std::make_shared<LoggedPreview>(log);
    };
    return makers;
}

class DocumentSessionFile : public ::testing::Test {
protected:
    // The stream is a temporary and closes at the end of the statement, so the three bytes are in
    // the file before a test makes a session from it.
    void SetUp() override { std::ofstream(file) << "abc"; }

    // Stands above the file path, which is built from it: members are initialised in the order
    // they are declared.
    TarvoTest::TestFolder folder{"document-session"};
    const fs::path file = folder.path / "a.tarvo";
};

TEST(DocumentSession, StartsCleanWithAnIndexOfItsDocument)
{
    const auto document = namedDocument("Board");
    DocumentSession session("doc1", document, std::nullopt);
    EXPECT_EQ(session.handle, "doc1");
    EXPECT_EQ(session.document(), document);
    EXPECT_FALSE(session.url());
    EXPECT_FALSE(session.stamp());
    EXPECT_FALSE(session.isDirty());
    EXPECT_FALSE(session.canUndo());
    EXPECT_TRUE(session.overrideIssues().empty());
    // One page makes one entry, and its id is the text of the page's key.
    ASSERT_EQ(session.index().entries().size(), 1u);
    EXPECT_EQ(session.index().entries().front().id, document->pages().front()->key()->string());
    EXPECT_EQ(session.index().document(), document);
    // A session cannot exist without a document. The constructor throws instead of leaving a null
    // for later calls.
    EXPECT_THROW(DocumentSession("doc2", nullptr, std::nullopt), std::invalid_argument);
}

TEST(DocumentSession, UndoesOneWriteAndRestoresItsDirtyFlag)
{
    DocumentSession session("doc1", namedDocument("Open"), std::nullopt);
    const std::string nothing = "nothingToUndo: There is no change to undo. Only the last write tool can be undone";
    // Gives the text of the refusal, or an empty string when the undo went through, so the same
    // helper checks both outcomes.
    const auto undoFailure = [&] {
        try {
            session.undo();
        } catch (const ToolError& error) {
            return error.description();
        }
        return std::string();
    };
    EXPECT_EQ(undoFailure(), nothing);

    session.recordWrite(namedDocument("First"));
    EXPECT_TRUE(session.isDirty());
    EXPECT_EQ(pageName(session), "First");
    session.recordWrite(namedDocument("Second"));
    // The index follows every commit.
    EXPECT_EQ(session.index().document(), session.document());
    EXPECT_EQ(undoFailure(), "");
    EXPECT_EQ(pageName(session), "First");
    // The undo brings back the flag together with the document. First was itself an unsaved write,
    // so the session is still dirty after Second is taken back.
    EXPECT_TRUE(session.isDirty());
    EXPECT_EQ(session.index().document(), session.document());
    // Two undos in a row: the second fails and changes nothing.
    EXPECT_EQ(undoFailure(), nothing);
    EXPECT_EQ(pageName(session), "First");

    // A write after a save: the undo brings back the clean state.
    session.markSaved(fs::temp_directory_path() / "never-written.tarvo");
    EXPECT_FALSE(session.isDirty());
    session.recordWrite(namedDocument("Third"));
    session.markSaved(fs::temp_directory_path() / "never-written.tarvo");
    EXPECT_TRUE(session.canUndo()) << "a save keeps the undo copy";
    EXPECT_EQ(undoFailure(), "");
    EXPECT_EQ(pageName(session), "First");
    EXPECT_FALSE(session.isDirty());
}

TEST(DocumentSession, CommitKeepsFileFlagAndUndoCopy)
{
    DocumentSession session("doc1", namedDocument("Open"), std::nullopt);
    session.recordWrite(namedDocument("Written"));
    // Unlike recordWrite, a commit only swaps the document. The dirty flag and the undo copy that
    // the write before it left are not touched.
    session.commit(namedDocument("Committed"));
    EXPECT_TRUE(session.isDirty());
    EXPECT_TRUE(session.canUndo());
    EXPECT_EQ(pageName(session), "Committed");
    // Null is refused before the session changes, as the page name after it shows.
    EXPECT_THROW(session.commit(nullptr), std::invalid_argument);
    EXPECT_EQ(pageName(session), "Committed");
}

TEST_F(DocumentSessionFile, StampsItsFileWhenMadeSavedAndReloaded)
{
    DocumentSession session("doc1", namedDocument("Open"), file);
    ASSERT_TRUE(session.stamp());
    EXPECT_EQ(session.stamp()->size, 3);

    // A document made in memory gets its file and stamp with its first save.
    DocumentSession fresh("doc2", namedDocument("New"), std::nullopt);
    fresh.recordWrite(namedDocument("Changed"));
    fresh.markSaved(file);
    EXPECT_EQ(fresh.url(), file);
    // The stamp is read from the file at the time of the save, so it equals one read now.
    EXPECT_EQ(fresh.stamp(), FileStamp::read(file));
    EXPECT_FALSE(fresh.isDirty());

    // A write never renews the stamp; a reload does, and drops the undo copy.
    std::ofstream(file, std::ios::app) << "defg";
    session.recordWrite(namedDocument("Written"));
    // The file has grown to 7 bytes, but the session still holds the 3 it saw when it was made.
    // The stamp thus describes the file as the session last knew it, and a change on disk remains
    // visible as a difference.
    EXPECT_EQ(session.stamp()->size, 3);
    session.reload(namedDocument("Reloaded"));
    EXPECT_EQ(session.stamp()->size, 7);
    EXPECT_FALSE(session.isDirty());
    EXPECT_FALSE(session.canUndo());
    EXPECT_EQ(pageName(session), "Reloaded");
    EXPECT_THROW(session.undo(), ToolError);
}

TEST(DocumentSession, MakesItsCanvasesOnceAndRefreshesThemWhenStale)
{
    CanvasLog log;
    DocumentSession session("doc1", namedDocument("Open"), std::nullopt, loggedMakers(log));
    EXPECT_FALSE(session.hasBoundsCanvas());

    // No GPU: the error reaches the caller, nothing is kept, the next call tries again.
    log.failNext = true;
    EXPECT_THROW((void)session.boundsCanvas(), ToolError);
    EXPECT_FALSE(session.hasBoundsCanvas());
    SessionBoundsCanvas& bounds = session.boundsCanvas();
    EXPECT_EQ(log.boundsMade, 1);
    // The same address shows that the canvas was kept and not made again.
    EXPECT_EQ(&session.boundsCanvas(), &bounds);
    EXPECT_EQ(log.boundsUpdates, 0) << "a fresh canvas is up to date";

    session.recordWrite(namedDocument("Written"));
    EXPECT_EQ(log.boundsUpdates, 0) << "brought up to date lazily";
    EXPECT_EQ(&session.boundsCanvas(), &bounds);
    // The write only marked the canvas as out of date. The update comes with the next request, and
    // the request after that finds nothing to do.
    EXPECT_EQ(log.boundsUpdates, 1);
    EXPECT_EQ(log.lastBoundsPage, "Written");
    (void)session.boundsCanvas();
    EXPECT_EQ(log.boundsUpdates, 1);

    (void)session.previewCanvas();
    EXPECT_EQ(log.previewsMade, 1);
    session.markSaved(fs::temp_directory_path() / "never-written.tarvo");
    (void)session.previewCanvas();
    EXPECT_EQ(log.previewsMade, 1);
    // A save makes a canvas out of date too, though the document is the same. It is updated with
    // the next request and not made again.
    EXPECT_EQ(log.previewUpdates, 1);

    // A reload reloads the components' guests and drops the preview canvas.
    session.reload(namedDocument("Reloaded"));
    // The two canvases fare differently: the bounds canvas is kept and told to load its guests
    // again, while the preview canvas is dropped and made anew on the next request. At the end one
    // bounds canvas and two previews have been made.
    EXPECT_EQ(log.reloads, 1);
    EXPECT_FALSE(session.hasPreviewCanvas());
    (void)session.previewCanvas();
    EXPECT_EQ(log.previewsMade, 2);
    EXPECT_EQ(log.boundsMade, 1);
}

TEST(DocumentSession, SaysWhenThisProgramHasNoCanvas)
{
    DocumentSession session("doc1", namedDocument("Open"), std::nullopt);
    const auto failure = [](auto&& ask) {
        try {
            ask();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(failure([&] { (void)session.boundsCanvas(); }), "This session was made without a bounds canvas");
    EXPECT_EQ(failure([&] { (void)session.previewCanvas(); }), "This session was made without a preview canvas");
    // Without a bounds canvas there is nothing to reload. The call passes quietly and does not try
    // to make one.
    session.reloadIncludedResources();
    EXPECT_FALSE(session.hasBoundsCanvas());
}

// A component with a path whose constants hold the given entries.
Data::PageLayer& addComponent(Data::PageLayer& layer, std::vector<Data::ConstantVariant> constants)
{
    Data::PageTarvoInclude include;
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///guest.tarvo");
    // The vector is the function's own copy, so its elements can be moved into the list without
    // touching the caller's.
    for (Data::ConstantVariant& constant : constants) include.constantList.append(std::move(constant));
    layer.content = include;
    return layer;
}

// The first number of the path picks the page, the others go down through the layers. {0, 1, 0, 0}
// is page 0, its second layer, the first child of that and again the first child. The index then
// picks one constant of the component found there.
[[nodiscard]] double componentValue(TarvoCoreDataDocument& document, const TarvoCoreDataDocument::IndexPath& path, std::size_t index)
{
    const auto layer = document.pageLayerAtIndexPath(path);
    const auto include = std::dynamic_pointer_cast<TarvoCoreDataPageTarvoInclude>(layer->content()->object());
    const auto value = std::dynamic_pointer_cast<TarvoCoreDataConstantValue>(include->constants().at(index)->object());
    return value->value();
}

TEST(DocumentSession, EvaluatesTheComponentsOverridesOnEveryCommit)
{
    Data::Document document;
    // The definitions can use the document's width as w, so "w/4" gives 800 / 4 = 200, and its
    // constants by name, so "gap*2" gives 3 * 2 = 6.
    document.size = {800.0, 600.0};
    document.constantList.append(Data::ConstantValue{.name = "gap", .value = 3.0});
    Data::Page& page = document.pageList.append();
    // One component at the top, one inside two groups.
    addComponent(page.layerList.append(),
                 {Data::ConstantValue{.name = "twice", .source = Data::ConstantSource{.definition = "gap*2"}},
                  Data::ConstantValue{.name = "bad", .value = 7.0, .source = Data::ConstantSource{.definition = "nope"}}});
    Data::PageLayer& outer = page.layerList.append();
    addComponent(outer.layerList.append().layerList.append(),
                 {Data::ConstantValue{.name = "wide", .source = Data::ConstantSource{.definition = "w/4"}}});
    const auto wrapped = TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));

    DocumentSession session("doc1", wrapped, std::nullopt);
    EXPECT_EQ(componentValue(*wrapped, TarvoCoreDataDocument::IndexPath{0, 0}, 0), 6.0);
    // The definition names something unknown, so the constant keeps the 7 it had and the failure
    // is reported as an issue. The other two definitions still get their values.
    EXPECT_EQ(componentValue(*wrapped, TarvoCoreDataDocument::IndexPath{0, 0}, 1), 7.0);
    EXPECT_EQ(componentValue(*wrapped, TarvoCoreDataDocument::IndexPath{0, 1, 0, 0}, 0), 200.0);
    ASSERT_EQ(session.overrideIssues().size(), 1u);
    const OverrideIssue& issue = session.overrideIssues().front();
    EXPECT_EQ(issue.error, OverrideIssue::Error::unknownName);
    EXPECT_EQ(issue.detail, "nope");
    // The issue carries the key of the layer that holds the component, so a caller can find it
    // without a path.
    EXPECT_EQ(issue.layerKey, wrapped->pageLayerAtIndexPath(TarvoCoreDataDocument::IndexPath{0, 0})->key()->string());

    // A commit of a document without definitions clears the issues.
    session.commit(namedDocument("Plain"));
    EXPECT_TRUE(session.overrideIssues().empty());
}

// The page holds first, group and last, with inner inside the group. The walk starts at the last
// sibling and enters the group on its way back, which gives last, inner, first. The group itself
// is not a component and is left out.
TEST(DocumentSession, FindsComponentsAtAnyDepthLastSiblingsFirst)
{
    Data::Document document;
    Data::Page& page = document.pageList.append();
    addComponent(page.layerList.append(), {}).name = "first";
    Data::PageLayer& group = page.layerList.append();
    group.name = "group";
    addComponent(group.layerList.append(), {}).name = "inner";
    addComponent(page.layerList.append(), {}).name = "last";
    const auto wrapped = TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
    std::vector<std::string> names;
    for (const auto& layer : DocumentSession::componentLayers(wrapped->pages().front()->layers())) {
        names.push_back(layer->name().value_or(""));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"last", "inner", "first"}));
}

TEST(DocumentSession, LeavesComponentsWithoutDefinitionsAlone)
{
    Data::Document document;
    Data::Page& page = document.pageList.append();
    addComponent(page.layerList.append(), {Data::ConstantValue{.name = "plain", .value = 5.0}});
    const auto wrapped = TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
    // A constant without a definition is not evaluated: it raises no issue and keeps its value of
    // 5.
    EXPECT_TRUE(DocumentSession::evaluateOverrides(*wrapped).empty());
    EXPECT_EQ(componentValue(*wrapped, TarvoCoreDataDocument::IndexPath{0, 0}, 0), 5.0);
}

} // namespace
