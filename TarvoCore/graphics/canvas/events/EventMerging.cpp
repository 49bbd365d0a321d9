#include "TarvoCore/graphics/canvas/events/EventMerging.hpp"

#include "TarvoCore/graphics/canvas/events/EventCategorising.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// Keeps the events not marked, in order.
std::vector<Event> withoutMarked(std::vector<Event>&& events, const std::vector<bool>& erase) {
    std::vector<Event> kept;
    kept.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!erase[i]) {
            kept.push_back(std::move(events[i]));
        }
    }
    events.clear();
    return kept;
}

// The events of kind T form groups: a group ends at an event whose index is
// among `boundaries` and where `together` says two neighbouring events of
// the kind differ. Of each group the last event stays; it takes the
// callbacks of the group, in order, as one chained callback when T has one.
// Every other event of the kind is erased.
template <typename T, typename Together>
std::vector<Event> collapseGroups(std::vector<Event>&& events, std::initializer_list<std::size_t> boundaries,
                                  Together together) {
    constexpr std::size_t kind = eventIndex<T>;
    std::vector<bool> erase(events.size(), false);
    std::vector<std::size_t> group;
    bool erasing = false;

    const auto close = [&] {
        if (group.size() >= 2) {
            if constexpr (requires(T& event) { event.completion; }) {
                using Callback = decltype(std::declval<T&>().completion);
                std::vector<Callback> completions;
                completions.reserve(group.size());
                for (const std::size_t position : group) {
                    completions.push_back(std::move(std::get<kind>(events[position]).completion));
                }
                using Response = std::remove_cvref_t<std::tuple_element_t<0, typename Detail::CallbackArguments<Callback>::Tuple>>;
                std::get<kind>(events[group.back()]).completion = chainCompletions<Response>(std::move(completions));
            }
            for (std::size_t i = 0; i + 1 < group.size(); ++i) {
                erase[group[i]] = true;
            }
            erasing = true;
        }
        group.clear();
    };

    for (std::size_t position = 0; position < events.size(); ++position) {
        const std::size_t index = events[position].index();
        if (index == kind) {
            if (!group.empty() &&
                !together(std::get<kind>(events[group.back()]), std::get<kind>(events[position]))) {
                close();
            }
            group.push_back(position);
        } else if (std::find(boundaries.begin(), boundaries.end(), index) != boundaries.end()) {
            close();
        }
    }
    close();
    return erasing ? withoutMarked(std::move(events), erase) : std::move(events);
}

constexpr auto always = [](const auto&, const auto&) noexcept { return true; };

} // namespace

void foldDrawEvents(std::vector<Event>& queue) {
    std::size_t count = 0;
    DrawEvent flags{};
    for (const Event& event : queue) {
        if (const auto* draw = std::get_if<DrawEvent>(&event)) {
            ++count;
            flags.drawDocument |= draw->drawDocument;
            flags.drawCanvas |= draw->drawCanvas;
            flags.drawHud |= draw->drawHud;
            flags.drawInteractiveHud |= draw->drawInteractiveHud;
        }
    }
    if (count < 2) {
        return;
    }
    // The last request keeps its place and takes the union of the flags.
    std::size_t seen = 0;
    std::erase_if(queue, [&](Event& event) {
        auto* draw = std::get_if<DrawEvent>(&event);
        if (draw == nullptr) {
            return false;
        }
        if (++seen < count) {
            return true;
        }
        *draw = flags;
        return false;
    });
}

std::vector<Event> batchEvents(std::vector<Event>&& queue) {
    std::vector<Event> batch;
    batch.reserve(queue.size());
    std::vector<Event> run;
    const auto appendRun = [&] {
        for (Event& event : mergeEvents(std::move(run))) {
            batch.push_back(std::move(event));
        }
        run.clear();
    };
    for (Event& event : queue) {
        if (!isClientEdit(event)) {
            run.push_back(std::move(event));
            continue;
        }
        const std::size_t index = event.index();
        const bool replaces = index == eventIndex<SetConstantsEvent> || index == eventIndex<SetDocumentEvent> ||
                              index == eventIndex<SetDocumentSizeEvent>;
        if (replaces && run.empty() && !batch.empty() && batch.back().index() == index) {
            batch.back() = std::move(event);
            continue;
        }
        appendRun();
        batch.push_back(std::move(event));
    }
    appendRun();
    queue.clear();
    return batch;
}

std::vector<Event> mergeHoverInfoEvents(std::vector<Event>&& events) {
    return collapseGroups<HoverInfoEvent>(std::move(events), {}, always);
}

std::vector<Event> mergeShowSelectionHandlesEvents(std::vector<Event>&& events) {
    return collapseGroups<ShowSelectionHandlesEvent>(std::move(events), {}, always);
}

std::vector<Event> mergeMarqueeInteractionUpdateEvents(std::vector<Event>&& events) {
    return collapseGroups<MarqueeInteractionUpdateEvent>(
        std::move(events), {eventIndex<MarqueeInteractionBeginEvent>, eventIndex<MarqueeInteractionEndEvent>}, always);
}

#define TARVO_TRANSFORM_BOUNDARIES {eventIndex<TransformInteractionBeginEvent>, eventIndex<TransformInteractionEndEvent>}

std::vector<Event> mergeTransformInteractionScaleEvents(std::vector<Event>&& events) {
    return collapseGroups<TransformInteractionScaleEvent>(std::move(events), TARVO_TRANSFORM_BOUNDARIES, always);
}

std::vector<Event> mergeTransformInteractionShearEvents(std::vector<Event>&& events) {
    return collapseGroups<TransformInteractionShearEvent>(std::move(events), TARVO_TRANSFORM_BOUNDARIES, always);
}

std::vector<Event> mergeTransformInteractionRotateEvents(std::vector<Event>&& events) {
    return collapseGroups<TransformInteractionRotateEvent>(std::move(events), TARVO_TRANSFORM_BOUNDARIES, always);
}

std::vector<Event> mergeTransformInteractionTranslateEvents(std::vector<Event>&& events) {
    return collapseGroups<TransformInteractionTranslateEvent>(std::move(events), TARVO_TRANSFORM_BOUNDARIES, always);
}

#undef TARVO_TRANSFORM_BOUNDARIES

std::vector<Event> mergeTransformSelectionUpdateEvents(std::vector<Event>&& events) {
    return collapseGroups<TransformSelectionUpdateEvent>(std::move(events), {eventIndex<TransformSelectionEndEvent>},
                                                         always);
}

std::vector<Event> mergeNavigationInteractionPanViewToEvents(std::vector<Event>&& events) {
    return collapseGroups<NavigationInteractionPanViewToEvent>(
        std::move(events), {eventIndex<NavigationInteractionBeginEvent>, eventIndex<NavigationInteractionEndEvent>},
        always);
}

std::vector<Event> mergePenInteractionUpdateEvents(std::vector<Event>&& events) {
    return collapseGroups<PenInteractionUpdateEvent>(
        std::move(events),
        {eventIndex<PenInteractionBeginEvent>, eventIndex<PenInteractionEndEvent>,
         eventIndex<PenInteractionCancelEvent>, eventIndex<PenInteractionCheckpointEvent>,
         eventIndex<PenInteractionRestoreEvent>},
        [](const PenInteractionUpdateEvent& previous, const PenInteractionUpdateEvent& next) noexcept {
            return previous.action == next.action;
        });
}

std::vector<Event> mergeEvents(std::vector<Event>&& events) {
    std::vector<Event> merged = std::move(events);
    events.clear();
    merged = mergeHoverInfoEvents(std::move(merged));
    merged = mergeShowSelectionHandlesEvents(std::move(merged));
    merged = mergeMarqueeInteractionUpdateEvents(std::move(merged));
    merged = mergeTransformInteractionScaleEvents(std::move(merged));
    merged = mergeTransformInteractionShearEvents(std::move(merged));
    merged = mergeTransformInteractionRotateEvents(std::move(merged));
    merged = mergeTransformInteractionTranslateEvents(std::move(merged));
    merged = mergeTransformSelectionUpdateEvents(std::move(merged));
    merged = mergeNavigationInteractionPanViewToEvents(std::move(merged));
    merged = mergePenInteractionUpdateEvents(std::move(merged));
    return merged;
}

} // namespace TarvoCore::Graphics::Canvas::Events
