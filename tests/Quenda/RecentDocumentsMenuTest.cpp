/*
 * Checks the delegate that rebuilds a recent documents menu when the menu needs an update and
 * carries out what is chosen from it. An update throws the old items away, adds the listed
 * documents that exist on disk and whose icon lookup does not fail, and ends with a separator and
 * the clear item. The test and the delegate share one list, so a change to its urls or opener on
 * either side is seen by the other. The documents are real files in a temporary folder, since
 * their existence matters.
 */
#include "Quenda/RecentDocumentsMenu.hpp"

#include "TemporaryFolder.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using TarvoCore::Foundation::Locator::URIFromFileSystemPath;

namespace {

// Draws nothing; the tests look just at its size.
class Vector : public ImageRepresentation {
public:
    using ImageRepresentation::ImageRepresentation;
    void draw(GraphicsContext&, const Rect&, const Rect&, CompositingOperation, double,
              const ImageHints&) const override {}
};

// Icons by file name: "broken" cannot be read, "plain" has none.
class ListWithIcons : public RecentDocumentList {
public:
    ImageRef icon;
    // An error and an empty image mean different things: the error drops the document from the
    // menu, the empty image keeps it without an icon.
    std::expected<ImageRef, std::string> effectiveIcon(const URI& url) const override {
        const std::string path = url.fileSystemPath();
        if (path.ends_with("broken.tarvo"))
            return std::unexpected("no icon");
        if (path.ends_with("plain.tarvo"))
            return ImageRef();
        return icon;
    }
};

// A separator is written as "-", so one comparison covers both the titles and the layout.
std::vector<std::string> titles(const Menu& menu) {
    std::vector<std::string> made;
    for (const auto& item : menu.items())
        made.push_back(item->isSeparatorItem() ? "-" : item->title);
    return made;
}

} // namespace

TEST(RecentDocumentsMenu, NoRecentsGiveTheSeparatorAndTheClearItem) {
    auto delegate = std::make_shared<RecentDocumentsMenuDelegate>(std::make_shared<RecentDocumentList>());
    auto menu = std::make_shared<Menu>();
    // An item left from before must be gone after the update.
    menu->addItem(MenuItem::make("Stale"));
    menu->setDelegate(delegate);
    menu->update();
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{"-", "Clear Recent Documents"}));
    EXPECT_EQ(menu->item(1)->action, "clearRecentDocuments:");
    // The clear item has no target of its own, unlike the document items, which point at the
    // delegate.
    EXPECT_EQ(menu->item(1)->target(), nullptr);
}

TEST(RecentDocumentsMenu, ExistingDocumentsInOrderWithSmallIcons) {
    QuendaTest::TemporaryFolder folder;
    // Four files are written but five names are listed below: two.tarvo does not exist and is left
    // out, while broken.tarvo exists and is left out because of its icon.
    folder.write("one.tarvo", "1");
    folder.write("three.tarvo", "3");
    folder.write("broken.tarvo", "b");
    folder.write("plain.tarvo", "p");
    auto list = std::make_shared<ListWithIcons>();
    list->icon = Image::make({512, 512});
    for (const Size size : {Size{16, 16}, Size{32, 32}, Size{512, 512}, Size{16, 512}})
        list->icon->addRepresentation(std::make_shared<Vector>(size));
    for (const char* name : {"one.tarvo", "two.tarvo", "broken.tarvo", "three.tarvo", "plain.tarvo"})
        list->urls.push_back(URIFromFileSystemPath((folder.path() / name).string()));
    auto delegate = std::make_shared<RecentDocumentsMenuDelegate>(list);
    auto menu = std::make_shared<Menu>();
    delegate->menuNeedsUpdate(*menu);
    EXPECT_EQ(titles(*menu),
              (std::vector<std::string>{"one.tarvo", "three.tarvo", "plain.tarvo", "-", "Clear Recent Documents"}));
    const MenuItemRef first = menu->item(0);
    EXPECT_EQ(first->action, "openRecentDocument:");
    EXPECT_EQ(first->target(), delegate);
    ASSERT_NE(first->image, nullptr);
    // Of the four sizes the two with a width of 16 remain. The 16 by 512 one stays, so the height
    // does not rule a representation out.
    ASSERT_EQ(first->image->representations().size(), 2u);
    EXPECT_EQ(first->image->representations()[0]->size(), (Size{16, 16}));
    EXPECT_EQ(first->image->representations()[1]->size(), (Size{16, 512}));
    EXPECT_EQ(menu->item(2)->image, nullptr);
}

TEST(RecentDocumentsMenu, ChoosingOpensOnlyURLs) {
    QuendaTest::TemporaryFolder folder;
    folder.write("one.tarvo", "1");
    auto list = std::make_shared<RecentDocumentList>();
    std::vector<std::string> opened;
    // The opener records paths in place of opening anything.
    list->opener = [&](const RecentDocumentList::URI& url) { opened.push_back(url.fileSystemPath()); };
    list->urls.push_back(URIFromFileSystemPath((folder.path() / "one.tarvo").string()));
    auto delegate = std::make_shared<RecentDocumentsMenuDelegate>(list);
    auto menu = std::make_shared<Menu>();
    delegate->menuNeedsUpdate(*menu);
    const MenuItemRef item = menu->item(0);
    // The item is passed as the sender, and the delegate takes the document's URL from its
    // represented object.
    EXPECT_TRUE(delegate->tryToPerform(item->action, item.get()));
    item->representedObject = std::string("not a URL");
    // The action still counts as handled, but text is not a URL, so the opener is not called and
    // one path remains in the record.
    EXPECT_TRUE(delegate->tryToPerform(item->action, item.get()));
    EXPECT_EQ(opened, (std::vector<std::string>{(folder.path() / "one.tarvo").string()}));
}

TEST(RecentDocumentsMenu, ClearingEmptiesTheList) {
    auto list = std::make_shared<RecentDocumentList>();
    list->urls.push_back(URIFromFileSystemPath("/nowhere/a.tarvo"));
    auto delegate = std::make_shared<RecentDocumentsMenuDelegate>(list);
    // Clearing works without a sender, and the listed file need not exist.
    EXPECT_TRUE(delegate->tryToPerform("clearRecentDocuments:", nullptr));
    EXPECT_TRUE(list->urls.empty());
}
