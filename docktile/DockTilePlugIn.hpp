#pragma once

#include "docktile/ListeningTask.hpp"
#include "docktile/platform/DockTilePlugInInterface.hpp"

#include <memory>
#include <vector>

namespace TarvoDockTile {

// The plug-in the host loads for the application: it shows in the
// application's dock tile the image file that the application names in the
// notification showCanvasApplicationIcon, and brings back the standard icon
// for a notification without a usable image. Bound to the main thread, except
// that it may be destroyed on any thread.
class DockTilePlugIn final : public Platform::DockTilePlugInInterface {
public:
    DockTilePlugIn();
    ~DockTilePlugIn() override;
    DockTilePlugIn(const DockTilePlugIn&) = delete;
    DockTilePlugIn& operator=(const DockTilePlugIn&) = delete;

    // Cancels the tasks, in order, and for a tile starts one listening task.
    void setDockTile(std::shared_ptr<Platform::DockTile> tile) override;

    // The listening tasks started and not yet cancelled: at most one.
    [[nodiscard]] const std::vector<std::unique_ptr<ListeningTask>>& tasks() const { return tasks_; }

private:
    void cancelTasks();

    std::vector<std::unique_ptr<ListeningTask>> tasks_;
    // Tasks hold this weakly, to tell whether the plug-in still exists.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace TarvoDockTile
