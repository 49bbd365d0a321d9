#pragma once

#include "docktile/DistributedNotifications.hpp"
#include "docktile/platform/DockTile.hpp"

#include <memory>

namespace TarvoDockTile {

// Listens, on the main thread, for the notification that names the image to
// show in one dock tile. It holds the tile strongly and the plug-in that
// started it weakly. Cancelling ends it at once; the tile keeps what it
// shows.
class ListeningTask {
public:
    // Starts listening for the tile on the session bus. Without a session bus
    // a warning says so and no task starts: none.
    [[nodiscard]] static std::unique_ptr<ListeningTask> start(std::shared_ptr<Platform::DockTile> tile,
                                                              std::weak_ptr<const void> plugIn);

    ~ListeningTask();
    ListeningTask(const ListeningTask&) = delete;
    ListeningTask& operator=(const ListeningTask&) = delete;

    [[nodiscard]] const std::shared_ptr<Platform::DockTile>& tile() const { return tile_; }
    // Stops listening; may be called from any thread and more than once.
    void cancel();
    [[nodiscard]] bool isCancelled() const;

    // What one notification does to the tile: shows the image its object
    // names, else brings back the standard icon. Then asks for a display.
    static void handle(Platform::DockTile& tile, const NotificationObject& object);

private:
    ListeningTask(std::shared_ptr<Platform::DockTile> tile, std::unique_ptr<NotificationSubscription> subscription);

    std::shared_ptr<Platform::DockTile> tile_;
    std::unique_ptr<NotificationSubscription> subscription_;
};

} // namespace TarvoDockTile
