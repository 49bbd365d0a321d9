#pragma once

// What a declarative host hands the kit's wrappers of platform views: the
// context of an update with the coordinator it made for the view. The host
// calls `makeCoordinator` once, `makeNSView` once with the context, and
// `updateNSView` after that and after every change of the state the
// wrapper reads.
//
//   StyledSearchFieldWrapper wrapper{binding, "Search"};
//   RepresentableContext<StyledSearchFieldWrapper::Coordinator> context{wrapper.makeCoordinator()};
//   auto field = wrapper.makeNSView(context);
//   wrapper.updateNSView(*field, context);

#include <memory>

namespace Quenda {

template <typename Coordinator>
struct RepresentableContext {
    std::shared_ptr<Coordinator> coordinator;
};

} // namespace Quenda
