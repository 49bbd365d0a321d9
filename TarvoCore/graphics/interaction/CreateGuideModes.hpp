#pragma once
// The six modes that place guides and includes by dragging: line,
// rectangle and grid guides, component (document) and image includes, and
// the HTML include, which makes nothing. Each adds only its begin; the
// line guide also a step that turns it by 15 degrees.
//
//   Final::CreateGuideLineInteraction<Backend> mode;   // linked by the interaction controller
//   mode.createInteractionBegin(viewPoint, 90.0);      // "Vertical Guide", its drags move it
//   mode.createInteractionModify(CreateModify::Increase);   // 105 degrees
//
// The canvas event begins the recorded 'create' interaction first. Guides
// take the view's guide colour in the settings' colour format; a line
// guide is named after its angle: horizontal when the angle's remainder by
// 180 is nearly zero, vertical when the remainder of angle − 90 is, else a
// line guide. Every guide is locked when its creation ends.
//
// Failure contract: a kind missing from the settings' names throws
// std::out_of_range before anything is inserted; a gone view, settings or
// solver controller throws std::bad_weak_ptr.

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"

#include <cmath>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Detail {

// Whether the remainder is nearly zero: |r| < |r|·2^-50 + 2^-52.
[[nodiscard]] inline bool isNearlyZeroRemainder(double remainder) noexcept {
    const double r = std::abs(remainder);
    return r < r * 0x1p-50 + 0x1p-52;
}

// The name kind of a line guide at the angle (degrees).
[[nodiscard]] inline Settings::CreateName lineGuideNameKind(double angle) noexcept {
    if (isNearlyZeroRemainder(std::fmod(angle, 180.0))) {
        return Settings::CreateName::HorizontalGuide;
    }
    if (isNearlyZeroRemainder(std::fmod(angle - 90.0, 180.0))) {
        return Settings::CreateName::VerticalGuide;
    }
    return Settings::CreateName::LineGuide;
}

// The line guide's turn: ±15 degrees (remainder by 360, sign kept), 0 or 90.
[[nodiscard]] inline double steppedGuideAngle(double angle, Base::CreateModify kind) noexcept {
    switch (kind) {
    case Base::CreateModify::Increase:
        return std::fmod(angle + 15.0, 360.0);
    case Base::CreateModify::Decrease:
        return std::fmod(angle - 15.0, 360.0);
    case Base::CreateModify::Minimum:
        return 0.0;
    case Base::CreateModify::Maximum:
        return 90.0;
    }
    return angle;
}

// The step function of a line guide: turns a PageLineGuide layer, its
// current angle evaluated through the solver, and stores a plain value.
template <typename SolverLink>
[[nodiscard]] std::function<bool(Base::CreateModify, Data::PageLayer&)> lineGuideModify(SolverLink solver) {
    return [solver = std::move(solver)](Base::CreateModify kind, Data::PageLayer& layer) {
        if (!std::holds_alternative<Data::PageLineGuide>(layer.content) ||
            static_cast<std::uint32_t>(kind) > static_cast<std::uint32_t>(Base::CreateModify::Maximum)) {
            return false;
        }
        const double angle = solver.lock()->expressionSolver(layer.transform.centerRotate.angle);
        layer.transform.centerRotate.angle = Data::makeExpression(steppedGuideAngle(angle, kind));
        return true;
    };
}

} // namespace TarvoCore::Graphics::Interaction::Detail

namespace TarvoCore::Graphics::Interaction::Final {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateGuideLineInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location, double angle) {
        Data::PageLineGuide guide;
        guide.color = this->guideColor();
        const std::string name = this->createName(Interaction::Detail::lineGuideNameKind(angle));
        this->createGuideInteractionBegin(location, name, angle, std::move(guide));
        if (this->create) {
            this->create->modify = Interaction::Detail::lineGuideModify(this->solverController);
        }
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateGuideRectangleInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location) {
        Data::PageRectangleGuide guide;
        guide.color = this->guideColor();
        const std::string name = this->createName(Settings::CreateName::RectangleGuide);
        this->createGuideInteractionBegin(location, name, 0.0, std::move(guide));
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateGuideGridInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location) {
        Data::PageGridGuide guide;
        guide.color = this->guideColor();
        const std::string name = this->createName(Settings::CreateName::GridGuide);
        this->createGuideInteractionBegin(location, name, 0.0, std::move(guide));
    }
};

// A component: no path, no constants, fit Native, no guides shown.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateIncludeTarvoInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location) {
        Data::PageTarvoInclude include{.imageFit = Enum::ImageFit::Native,
                                       .guideVisibility = Enum::PageGuideVisibility::None,
                                       .pageKey = {}};
        const std::string name = this->createName(Settings::CreateName::Component);
        this->createIncludeInteractionBegin(location, name, std::move(include));
    }
};

// An image: no path, fit Fill, the linear filter.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateIncludeImageInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location) {
        Data::PageImageInclude include{.imageFit = Enum::ImageFit::Fill, .imageFilter = Enum::ImageFilter::Linear};
        const std::string name = this->createName(Settings::CreateName::Image);
        this->createIncludeInteractionBegin(location, name, std::move(include));
    }
};

// Makes no layer: the drags, modifies and the end that follow do nothing.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateIncludeHtmlInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3&) {}
};

} // namespace TarvoCore::Graphics::Interaction::Final
