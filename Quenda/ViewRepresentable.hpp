#pragma once

// What a declarative host hands the kit's wrappers of platform views: the
// context of an update with the coordinator it made for the view. The host
// calls `makeCoordinator` once, `makeNSView` once with the context, and
// `updateNSView` after that and after every change of the state the
// wrapper reads or of the environment.
//
//   StyledSearchFieldWrapper wrapper{binding, "Search"};
//   RepresentableContext<StyledSearchFieldWrapper::Coordinator> context{wrapper.makeCoordinator()};
//   auto field = wrapper.makeNSView(context);
//   wrapper.updateNSView(*field, context);

#include "Quenda/TextLayoutConversions.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace Quenda {

// What the host's environment tells the wrapped views of text layout and
// enabling.
struct EnvironmentValues {
    bool allowsTightening = false;
    // None: no limit.
    std::optional<int> lineLimit;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    TruncationMode truncationMode = TruncationMode::tail;
    bool isEnabled = true;
};

template <typename Coordinator>
struct RepresentableContext {
    RepresentableContext(std::shared_ptr<Coordinator> coordinator, EnvironmentValues environment = {})
        : coordinator(std::move(coordinator)), environment(environment) {}

    std::shared_ptr<Coordinator> coordinator;
    EnvironmentValues environment;
};

} // namespace Quenda
