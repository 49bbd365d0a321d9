/*
 * Rebuilds a recent-documents menu on demand and carries out its actions. menuNeedsUpdate asks the
 * list for its URLs and itemFor turns each into an item or drops it. The item keeps its URL as
 * represented object, and perform reads it back from the sender when the item is chosen. Storage,
 * opening and clearing stay with the RecentDocumentList, whose plain versions are here too.
 */
#include "Quenda/RecentDocumentsMenu.hpp"

#include "Quenda/platform/MainThread.hpp"
#include "docktile/support/Localization.hpp"

#include <filesystem>
#include <system_error>

namespace Quenda {

namespace {

// The largest side of an icon representation that a menu shows.
constexpr double smallIconSide = 16;

// Trailing slashes are dropped first, so "/a/b/" gives "b". The root "/" stays as it is, and a
// path with no slash comes back whole.
std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

} // namespace

void RecentDocumentList::openDocument(const URI& url) {
    // Calling an empty std::function would throw.
    if (opener)
        opener(url);
}

void RecentDocumentList::clearRecentDocuments(Platform::Object*) {
    urls.clear();
}

bool RecentDocumentList::fileExists(const std::string& path) const {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return !path.empty() && std::filesystem::exists(path, error);
}

std::expected<Platform::ImageRef, std::string> RecentDocumentList::effectiveIcon(const URI&) const {
    // A null image is a success: the item appears without a picture. An error would make itemFor
    // drop the document.
    return Platform::ImageRef();
}

// A null list is replaced by a new, empty one, so the other methods use list_ without checking it.
RecentDocumentsMenuDelegate::RecentDocumentsMenuDelegate(std::shared_ptr<RecentDocumentList> list)
    : list_(list ? std::move(list) : std::make_shared<RecentDocumentList>()) {}

// Returns null for a document to leave out: its file is missing or its icon gives an error.
Platform::MenuItemRef RecentDocumentsMenuDelegate::itemFor(const RecentDocumentList::URI& url) {
    const std::string path = url.fileSystemPath();
    if (!list_->fileExists(path))
        return nullptr;
    const auto icon = list_->effectiveIcon(url);
    if (!icon)
        return nullptr;
    auto item = Platform::MenuItem::make(lastPathComponent(path), {}, {});
    item->representedObject = url;
    if (const Platform::ImageRef& full = *icon) {
        auto small = Platform::Image::make();
        // One small side is enough: 16 by 32 is kept, 32 by 32 is not.
        for (const auto& representation : full->representations())
            if (representation->size().width <= smallIconSide || representation->size().height <= smallIconSide)
                small->addRepresentation(representation);
        item->image = small;
    }
    // The item targets this delegate directly. shared_from_this needs the delegate to be owned by
    // a shared_ptr.
    item->setTarget(shared_from_this());
    item->action = "openRecentDocument:";
    return item;
}

void RecentDocumentsMenuDelegate::menuNeedsUpdate(Platform::Menu& menu) {
    Platform::requireMainThread("RecentDocumentsMenuDelegate.menuNeedsUpdate(_:)");
    std::vector<Platform::MenuItemRef> items;
    for (const auto& url : list_->recentDocumentURLs())
        if (auto item = itemFor(url))
            items.push_back(std::move(item));
    // The separator and the clearing item are added even when no document is left. The latter gets
    // no target here.
    items.push_back(Platform::MenuItem::separatorItem());
    items.push_back(Platform::MenuItem::make(TarvoSupport::localizedString("Clear Recent Documents"),
                                             "clearRecentDocuments:", {}));
    menu.setItemArray(std::move(items));
}

bool RecentDocumentsMenuDelegate::respondsTo(std::string_view action) const {
    // Keep these names in step with the ones perform handles.
    return action == "openRecentDocument:" || action == "clearRecentDocuments:";
}

bool RecentDocumentsMenuDelegate::perform(std::string_view action, Platform::Object* sender) {
    if (action == "openRecentDocument:") {
        Platform::requireMainThread("RecentDocumentsMenuDelegate.openRecentDocument(_:)");
        const auto* item = dynamic_cast<const Platform::MenuItem*>(sender);
        // The pointer form of any_cast gives null when the item holds something other than a URI.
        // Nothing opens then, yet the action still counts as handled.
        if (const auto* url = item ? std::any_cast<RecentDocumentList::URI>(&item->representedObject) : nullptr)
            list_->openDocument(*url);
        return true;
    }
    if (action == "clearRecentDocuments:") {
        Platform::requireMainThread("RecentDocumentsMenuDelegate.clearRecentDocuments(_:)");
        list_->clearRecentDocuments(sender);
        return true;
    }
    return false;
}

} // namespace Quenda
