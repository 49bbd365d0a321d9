#pragma once
// The selection strategy of the four view modes: it never changes the
// selection and finds nothing, so a selection made before switching into a
// view mode is kept, unchanged, until the mode changes again.
//
//   auto tracker = std::make_shared<SelectionTrackerInactive<Backend>>();
//   tracker->select(point, false).status;   // Unchanged
//
// Its actionable paths are a copy of the selected paths.

#include "TarvoCore/graphics/interaction/SelectionTracker.hpp"

namespace TarvoCore::Graphics::Interaction::Support {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class SelectionTrackerInactive final : public SelectionTracker<Backend, DocumentController> {
public:
    using Tracker = SelectionTracker<Backend, DocumentController>;
    using typename Tracker::Box;
    using typename Tracker::Marquee;
    using typename Tracker::Point;

    SelectionTrackerInactive() = default;
    SelectionTrackerInactive(const SelectionTrackerInactive&) = default;

    [[nodiscard]] std::unique_ptr<Tracker> clone() const override {
        return std::make_unique<SelectionTrackerInactive>(*this);
    }
    [[nodiscard]] IndexPathList deriveActionablePaths() const override { return this->state.selectedPaths; }
    [[nodiscard]] IndexPathList findIndexPaths(const Point&) const override { return {}; }
    [[nodiscard]] IndexPathList findIndexPaths(const Box&) const override { return {}; }
    SelectionInfoResponse setup(IndexPathList&&) override { return this->response(SelectionStatus::Unchanged); }
    [[nodiscard]] Interaction::Base::HoverInfoResponse hoverInfo(const Point&) override { return {}; }
    [[nodiscard]] SelectionContextInfoResponse contextInfo(const Point&) const override { return {}; }
    void select(const IndexPathList&) override {}
    SelectionInfoResponse select(const Point&, bool) override { return this->response(SelectionStatus::Unchanged); }
    void marqueeBegin(const Point&, bool) override {}
    SelectionInfoResponse marqueeSelect(const Point&, bool) override { return {}; }
    SelectionInfoResponse marqueeEnd() override { return {}; }
    [[nodiscard]] const SelectionGeometry* visibleHandleZones() const override { return nullptr; }
    [[nodiscard]] std::vector<std::reference_wrapper<const Data::GeometryPath>> visibleBezierPaths() const override {
        return {};
    }
    [[nodiscard]] const HoverSprite* visibleHoverSprite() const override { return nullptr; }
    [[nodiscard]] const Marquee* visibleMarqueeRect() const override { return nullptr; }

    using Tracker::select;
};

} // namespace TarvoCore::Graphics::Interaction::Support
