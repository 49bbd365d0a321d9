/*
 * Turns a notification into what a dock tile shows. start subscribes a handler on the session bus
 * and returns a task that owns the subscription; the handler then passes each object to handle,
 * which sets a new view or clears the old one. Cancelling goes straight to the subscription, as
 * the task keeps no flag of its own.
 */
#include "docktile/ListeningTask.hpp"

#include "docktile/ImageFile.hpp"
#include "docktile/LogDomain.hpp"
#include "docktile/support/NotificationNames.hpp"

#include <gio/gio.h>

namespace TarvoDockTile {

using Platform::DockTile;
using Platform::DockTileImageView;

void ListeningTask::handle(DockTile& tile, const NotificationObject& object)
{
    std::optional<Platform::Image> image;
    // An object of another type, an empty path and a file that gives no image all leave image
    // empty, so they end in the same reset.
    if (const auto* path = std::get_if<std::string>(&object); path != nullptr && !path->empty())
        image = loadImageFile(*path);
    if (!image) {
        tile.setContentView(nullptr);
        tile.display();
        return;
    }
    // The frame copies the tile's size of this moment; a later setSize does not reach this view.
    auto view = std::make_shared<DockTileImageView>(Platform::Rect{0, 0, tile.size().width, tile.size().height});
    view->setImageScaling(Platform::ImageScaling::proportionallyUpOrDown);
    view->setImage(std::move(*image));
    tile.setContentView(std::move(view));
    tile.display();
}

std::unique_ptr<ListeningTask> ListeningTask::start(std::shared_ptr<DockTile> tile, std::weak_ptr<const void> plugIn)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_log(kLogDomain, G_LOG_LEVEL_WARNING, "No session bus: the dock tile will not follow the application's icon");
        g_clear_error(&error);
        return nullptr;
    }
    // The handler holds the tile, so the tile lives as long as the task.
    auto subscription = NotificationSubscription::subscribe(
        bus, TarvoSupport::showCanvasApplicationIcon(),
        [tile, plugIn = std::move(plugIn)](const NotificationObject& object) {
            if (plugIn.expired())
                return false; // the plug-in is gone: stop, leaving the tile as it is
            handle(*tile, object);
            return true;
        });
    // g_bus_get_sync handed over one reference, which is given back whether or not subscribing
    // worked.
    g_object_unref(bus);
    if (!subscription)
        return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<ListeningTask>(new ListeningTask(std::move(tile), std::move(subscription)));
}

ListeningTask::ListeningTask(std::shared_ptr<DockTile> tile, std::unique_ptr<NotificationSubscription> subscription)
    : tile_(std::move(tile)), subscription_(std::move(subscription))
{
}

ListeningTask::~ListeningTask() = default;

void ListeningTask::cancel()
{
    subscription_->cancel();
}

bool ListeningTask::isCancelled() const
{
    return subscription_->isCancelled();
}

} // namespace TarvoDockTile
