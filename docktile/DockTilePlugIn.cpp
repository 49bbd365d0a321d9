#include "docktile/DockTilePlugIn.hpp"

#include "docktile/MainThread.hpp"

namespace TarvoDockTile {

DockTilePlugIn::DockTilePlugIn()
{
    (void)checkMainThread("DockTilePlugIn.init");
}

DockTilePlugIn::~DockTilePlugIn()
{
    alive_.reset();
    cancelTasks();
}

void DockTilePlugIn::setDockTile(std::shared_ptr<Platform::DockTile> tile)
{
    // Acting off the main thread would race the task that handles a
    // notification there: report, and change nothing.
    if (!checkMainThread("DockTilePlugIn.setDockTile"))
        return;
    cancelTasks();
    tasks_.clear();
    if (!tile)
        return;
    if (auto task = ListeningTask::start(std::move(tile), alive_))
        tasks_.push_back(std::move(task));
}

void DockTilePlugIn::cancelTasks()
{
    for (const auto& task : tasks_)
        task->cancel();
}

} // namespace TarvoDockTile
