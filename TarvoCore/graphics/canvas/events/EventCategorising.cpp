#include "TarvoCore/graphics/canvas/events/EventCategorising.hpp"

namespace TarvoCore::Graphics::Canvas::Events {

Detail::CategoriseEventVisitor categoriseEvents(std::vector<Event>&& batch) {
    Detail::CategoriseEventVisitor categories;
    categories.updates.reserve(batch.size());
    for (Event& event : batch) {
        std::visit([&categories](auto&& alternative) { categories(std::move(alternative)); }, std::move(event));
    }
    batch.clear();
    return categories;
}

} // namespace TarvoCore::Graphics::Canvas::Events
