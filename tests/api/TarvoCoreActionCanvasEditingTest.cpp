// The client canvas's document editing groups: inserts at list positions
// and their skipped reports, the unwrap failure of a nil image, the
// document size and its deletion, edits by key, and their log lines.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest::Canvas;
using Key = TarvoCore::Foundation::Hash::Key;

// A canvas over the Icons example whose delegate records sync problems.
struct EditedCanvas {
    // The delegate's callback may run on another thread, so this guards the list of problems. Both
    // are shared pointers because the callback keeps its own copies and does not depend on this
    // struct's lifetime.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> problems = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<TarvoCoreActionCanvasDelegate> delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
    std::shared_ptr<TarvoCoreActionCanvas> canvas;

    EditedCanvas()
    {
        delegate->syncProblemFound = [mutex = mutex, problems = problems](TarvoCoreString text) {
            std::lock_guard lock(*mutex);
            // A nil text is kept as "(nil)", so such a report still counts.
            problems->push_back(text.value_or("(nil)"));
        };
        delegate->includesChangedForLayerKeys = [](auto) {};
        delegate->selectionDidChangeWithKeys = [](auto, NSUInteger) {};
        delegate->updatedCanvas = [](TarvoCoreTexture) {};
        // The delegate is filled in before the canvas is made, so reports are recorded from the
        // start.
        canvas = TarvoCoreActionCanvas::initWithDocument(iconsDocument(), TarvoCoreURL{}, {256, 256}, 1.0, delegate);
    }

    // Blocks until the completion has answered. The tests call it right after their edits and rely
    // on the answer already including them, so it also serves as their wait.
    [[nodiscard]] std::shared_ptr<TarvoCore::Data::Document> document() const
    {
        First<std::shared_ptr<TarvoCoreDataDocument>> answer;
        canvas->documentWithCompletion(answer.callback());
        return answer.get()->impl();
    }
    [[nodiscard]] std::vector<std::string> heard() const
    {
        // Reports of edits already sent have to arrive before the list is copied under the lock.
        settle(canvas);
        std::lock_guard lock(*mutex);
        return *problems;
    }
};

[[nodiscard]] std::shared_ptr<TarvoCoreDataPage> pageNamed(const std::string& name)
{
    auto page = TarvoCoreDataPage::init();
    page->impl()->name = name;
    return page;
}

TEST(TarvoCoreActionCanvasEditing, APageAtTheCountAppendsAndOnePastIsSkipped)
{
    EditedCanvas edited;
    // The example has one page, so position 1 equals the count and appends. The list then holds
    // two pages, and position 3 lies one past that count: the edit is skipped, not moved to the
    // end.
    edited.canvas->insertPage(pageNamed("appended"), 1);
    edited.canvas->insertPage(pageNamed("too far"), 3);

    const auto document = edited.document();
    ASSERT_EQ(document->pageList.size(), 2u);
    EXPECT_EQ(document->pageList[1]->name, "appended");
    const auto problems = edited.heard();
    ASSERT_EQ(problems.size(), 1u);
    // Only the start of the report is compared here; the test of edits by key checks a whole one.
    EXPECT_TRUE(problems[0].starts_with("Skipped an edit: ")) << problems[0];
}

TEST(TarvoCoreActionCanvasEditing, ANilImageThrowsTheUnwrapFailureAndQueuesNothing)
{
    EditedCanvas edited;
    const std::string log = logOf(edited.canvas, [&] {
        // Caught by hand because EXPECT_THROW checks only the type, and the message matters here
        // too.
        try {
            edited.canvas->insertImage(nullptr, 0);
            ADD_FAILURE() << "a nil image was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Failed to unwrap object, because the type (null) is not supported."),
                      std::string::npos)
                << error.what();
        }
        EXPECT_THROW(edited.canvas->modifyImage(nullptr), std::runtime_error);
        // A nil page throws a different type from a nil image: invalid_argument is a logic_error,
        // so a handler for runtime_error would not catch it.
        EXPECT_THROW(edited.canvas->insertPage(nullptr, 0), std::invalid_argument);
    });
    EXPECT_EQ(log, "");
    // Reading the document waits for earlier edits, so an insert queued despite the throw would
    // show up here.
    EXPECT_TRUE(edited.document()->imageList.empty());
}

TEST(TarvoCoreActionCanvasEditing, TheDocumentSizeIsRaisedToOneAndDeletionLeavesAnEmptyDocument)
{
    EditedCanvas edited;
    edited.canvas->setDocumentSize({0, 0});
    EXPECT_EQ(edited.document()->size, (TarvoCore::Foundation::Math::double2{1, 1}));
    // Each side is raised on its own: 300 stays and 0.5 becomes 1.
    edited.canvas->setDocumentSize({300, 0.5});
    EXPECT_EQ(edited.document()->size, (TarvoCore::Foundation::Math::double2{300, 1}));

    edited.canvas->deleteDocument();
    const auto document = edited.document();
    // The size is the one of a new document, not the 300 x 1 set just before.
    EXPECT_EQ(document->size, (TarvoCore::Foundation::Math::double2{1920, 1080}));
    EXPECT_TRUE(document->pageList.empty());
    EXPECT_TRUE(document->materialList.empty());
}

TEST(TarvoCoreActionCanvasEditing, EditsByKeyReachTheElementsTheirKeysName)
{
    EditedCanvas edited;
    // A copy of the page keeps its key, by which modifyPage finds the page to change. Editing the
    // copy leaves the document that was read untouched.
    auto page = TarvoCoreDataPage::initWithImpl(
        std::make_shared<TarvoCore::Data::Page>(*edited.document()->pageList[0]));
    page->impl()->name = "Renamed board";
    edited.canvas->modifyPage(page);
    // Changing the client object afterwards does not reach the canvas.
    page->impl()->name = "Later";

    auto material = TarvoCoreDataMaterial::initWithImpl(
        std::make_shared<TarvoCore::Data::Material>(*edited.document()->materialList[1]));
    material->impl()->name = "Teal";
    edited.canvas->modifyMaterial(material);

    auto layer = TarvoCoreDataPageLayer::initWithImpl(std::make_shared<TarvoCore::Data::PageLayer>());
    layer->impl()->name = "Added";
    // The key names the parent, the first layer of the page. It has one child, so index 1 appends
    // after it.
    edited.canvas->insertPageLayer(layer, TarvoCoreDataKey::initWithImpl(Key{0xC101}), 1);
    // The first material's only layer goes here, and the next call removes the only child of the
    // page's second layer, so both lists are expected to be empty below.
    edited.canvas->deleteMaterialLayersWithKeys(keys({0xA101}));
    edited.canvas->deletePageLayersWithKeys(keys({0xC104}));

    const auto document = edited.document();
    EXPECT_EQ(document->pageList[0]->name, "Renamed board");
    EXPECT_EQ(document->materialList[1]->name, "Teal");
    EXPECT_TRUE(document->materialList[0]->layerList.empty());
    ASSERT_EQ(document->pageList[0]->layerList[0]->layerList.size(), 2u);
    EXPECT_EQ(document->pageList[0]->layerList[0]->layerList[1]->name, "Added");
    EXPECT_TRUE(document->pageList[0]->layerList[1]->layerList.empty());
    // A key that found nothing would have been reported, so an empty list shows that every edit
    // above reached its element.
    EXPECT_TRUE(edited.heard().empty());

    // A key that names nothing is reported.
    auto stranger = TarvoCoreDataPage::init();
    stranger->impl()->key = Key{0x3F2A};
    edited.canvas->modifyPage(stranger);
    // The key is written in hexadecimal without a prefix. Comparing the whole list also shows that
    // this is the only report of the test.
    EXPECT_EQ(edited.heard(), std::vector<std::string>{"Skipped an edit: modifyPage with key 3F2A"});
}

TEST(TarvoCoreActionCanvasEditing, TheLogLinesNameTheMembersAndLeaveOutKeys)
{
    EditedCanvas edited;
    const std::string log = logOf(edited.canvas, [&] {
        edited.canvas->insertMaterialLayer(TarvoCoreDataMaterialLayer::init(), TarvoCoreDataKey::initWithImpl(Key{0xA100}),
                                           0);
        edited.canvas->deletePagesWithKeys(keys({0xC100}));
        edited.canvas->setConstants(TarvoCoreArray<TarvoCoreObject>{});
    });
    const auto first = log.find(" insertMaterialLayerInto");
    ASSERT_NE(first, std::string::npos) << log;
    // Cuts out the one line from the member's name up to its newline, so the checks below cannot
    // match text from the other calls.
    const std::string line = log.substr(first, log.find('\n', first) - first);
    EXPECT_NE(line.find(" layer="), std::string::npos) << line;
    EXPECT_NE(line.find(" index=0"), std::string::npos) << line;
    // A100 is the key of the material passed as the parent; the line gives the layer and the index
    // but not that key.
    EXPECT_EQ(line.find("A100"), std::string::npos) << line;
    EXPECT_NE(log.find(" deletePagesWithKeys\n"), std::string::npos) << log;
    // The array is logged as a key and a size. The two are searched for separately because the
    // key's value is not fixed by the test.
    EXPECT_NE(log.find(" setConstants constants=[key:"), std::string::npos) << log;
    EXPECT_NE(log.find(", size:0]\n"), std::string::npos) << log;
}

} // namespace
