#pragma once

#include "docktile/platform/DockTileImageView.hpp"
#include "docktile/platform/Geometry.hpp"

#include <cstddef>
#include <functional>
#include <memory>

namespace TarvoDockTile::Platform {

// The application's tile in the dock, as the host hands it to a plug-in.
// Without a content view the host draws the application's standard icon.
// Used on the main thread only.
class DockTile {
public:
    explicit DockTile(Size size) : size_(size) {}

    [[nodiscard]] Size size() const { return size_; }
    // The host resizes the tile.
    void setSize(Size size) { size_ = size; }

    [[nodiscard]] const std::shared_ptr<DockTileImageView>& contentView() const { return contentView_; }
    // Replaces the view the tile shows; none brings back the standard icon.
    void setContentView(std::shared_ptr<DockTileImageView> view) { contentView_ = std::move(view); }

    // Asks the host to draw the tile again.
    void display();
    // How often display was called.
    [[nodiscard]] std::size_t displayCount() const { return displayCount_; }
    // The host's drawing, called on every display.
    void setDisplayHandler(std::function<void(const DockTile&)> handler) { displayHandler_ = std::move(handler); }

private:
    Size size_;
    std::shared_ptr<DockTileImageView> contentView_;
    std::size_t displayCount_ = 0;
    std::function<void(const DockTile&)> displayHandler_;
};

} // namespace TarvoDockTile::Platform
