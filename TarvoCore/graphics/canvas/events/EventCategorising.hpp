#pragma once
// How a frame sorts its merged batch: the updates in order, the layer
// queries in order, and at most one draw request; and which events are the
// client's edits of the document.
//
//   Detail::CategoriseEventVisitor categories;
//   for (Event& event : batch) {
//       std::visit(categories, std::move(event));
//   }
//   for (UpdateEvent& update : categories.updates) { ... isClientEdit(update) ... }
//
// Events are moved into the lists, never copied. Nothing fails but for
// exhausted memory (std::bad_alloc).

#include "TarvoCore/graphics/canvas/events/Event.hpp"

#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events {

// True exactly for the twenty client edits, alternatives 106 to 125, of an
// `Event` or an `UpdateEvent` (their first 133 alternatives agree).
template <typename Variant>
    requires(std::is_same_v<Variant, Event> || std::is_same_v<Variant, UpdateEvent>)
[[nodiscard]] constexpr bool isClientEdit(const Variant& event) noexcept {
    return event.index() >= firstClientEditIndex && event.index() <= lastClientEditIndex;
}

namespace Detail {

// Collects a batch: updates and queries at the back of their lists in batch
// order; a draw request replaces the flags of an earlier one.
struct CategoriseEventVisitor {
    std::vector<UpdateEvent> updates{};
    std::vector<QueryEvent> queries{};
    std::optional<DrawEvent> draw{};

    CategoriseEventVisitor() = default;
    CategoriseEventVisitor(const CategoriseEventVisitor&) = delete;
    CategoriseEventVisitor& operator=(const CategoriseEventVisitor&) = delete;
    CategoriseEventVisitor(CategoriseEventVisitor&&) noexcept = default;
    CategoriseEventVisitor& operator=(CategoriseEventVisitor&&) noexcept = default;
    ~CategoriseEventVisitor() {
        queries.clear();
        updates.clear();
    }

    template <typename T>
        requires(eventIndex<T> < firstQueryIndex)
    void operator()(T&& event) {
        updates.emplace_back(std::in_place_type<T>, std::move(event));
    }

    template <typename T>
        requires(eventIndex<T> >= firstQueryIndex && eventIndex<T> < drawEventIndex)
    void operator()(T&& event) {
        queries.emplace_back(std::in_place_type<T>, std::move(event));
    }

    void operator()(DrawEvent&& event) noexcept { draw = event; }
};

} // namespace Detail

// The categorised batch, which is consumed.
[[nodiscard]] Detail::CategoriseEventVisitor categoriseEvents(std::vector<Event>&& batch);

} // namespace TarvoCore::Graphics::Canvas::Events
