#pragma once

// The recent-documents submenu: before it opens, its delegate fills it with
// one item per recent document that still exists (the file's name, a small
// icon, opening the document when chosen), then a separator and "Clear
// Recent Documents", which travels the responder chain. The list of recent
// documents, opening and clearing belong to a `RecentDocumentList` the
// application hands in; the plain list keeps URLs in memory and gives no
// icons.
//
//   auto recents = std::make_shared<RecentDocumentList>();
//   auto delegate = std::make_shared<RecentDocumentsMenuDelegate>(recents);
//   QDMenuItem open; open.title = "Open Recent"; open.menuType = QDMenuType::recentDocuments(delegate);

#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/Responder.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quenda {

class RecentDocumentList {
public:
    using URI = TarvoCore::Foundation::Locator::URI;
    virtual ~RecentDocumentList() = default;

    // Most recent first.
    std::vector<URI> urls;
    // Opens and shows the document; none: nothing opens.
    std::function<void(const URI&)> opener;

    [[nodiscard]] virtual std::vector<URI> recentDocumentURLs() const { return urls; }
    virtual void openDocument(const URI& url);
    virtual void clearRecentDocuments(Platform::Object* sender);
    [[nodiscard]] virtual bool fileExists(const std::string& path) const;
    // The file's icon (none: no image); an error when it cannot be read.
    [[nodiscard]] virtual std::expected<Platform::ImageRef, std::string> effectiveIcon(const URI& url) const;
};

class RecentDocumentsMenuDelegate : public Platform::Responder, public Platform::MenuDelegate {
public:
    explicit RecentDocumentsMenuDelegate(std::shared_ptr<RecentDocumentList> list);

    // Rebuilds the menu's items in one step.
    void menuNeedsUpdate(Platform::Menu& menu) override;

    // "openRecentDocument:" and "clearRecentDocuments:".
    [[nodiscard]] bool respondsTo(std::string_view action) const override;
    bool perform(std::string_view action, Platform::Object* sender) override;

private:
    [[nodiscard]] Platform::MenuItemRef itemFor(const RecentDocumentList::URI& url);
    std::shared_ptr<RecentDocumentList> list_;
};

} // namespace Quenda
