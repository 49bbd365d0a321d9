#pragma once
// The five modes that draw new shapes: rectangle, superellipse, polygon,
// star and text. Each builds its content from fixed values and the canvas
// settings and hands it to the shape begin; all but text also step one
// shape parameter while the shape is being made.
//
//   Final::CreateShapePolygonInteraction<Backend> mode;   // linked by the interaction controller
//   mode.createInteractionBegin(viewPoint, CreateShapeAs::Add);   // polygonPoints clamped to 3 .. 12
//   mode.createInteractionModify(CreateModify::Increase);        // one point more, at most 12
//
// The canvas event begins the recorded 'create' interaction first. Steps:
// the rectangle's four corner radii each ±1 in [0, 128]; the superellipse's
// exponent ±0.1 in [2, 4]; the polygon's and the star's points ±1 in
// [3, 12]; Minimum and Maximum take the bound. A step evaluates the current
// value (a plain value or an equation) and stores a plain value with a new
// key; a layer whose content is no longer the mode's kind is left alone.
// The text mode takes the settings' next attributed string and hovers as
// the edit-text mode does.
//
// Failure contract: a kind missing from the settings' names throws
// std::out_of_range before anything is inserted; a gone settings or solver
// controller throws std::bad_weak_ptr.

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"
#include "TarvoCore/graphics/interaction/TextHover.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Detail {

// The settings' corner radius in [0, 128]; a negative radius or NaN gives 0.
[[nodiscard]] inline double createCornerRadius(double radius) noexcept {
    return radius >= 0.0 ? std::min(radius, 128.0) : 0.0;
}

// A count of points in [3, 12], as a double.
[[nodiscard]] inline double createPointCount(std::int32_t points) noexcept {
    return static_cast<double>(std::clamp<std::int32_t>(points, 3, 12));
}

// One step of a parameter in [lo, hi].
[[nodiscard]] inline double steppedParameter(double value, Base::CreateModify kind, double step, double lo,
                                             double hi) noexcept {
    switch (kind) {
    case Base::CreateModify::Increase:
        return std::clamp(value + step, lo, hi);
    case Base::CreateModify::Decrease:
        return std::clamp(value - step, lo, hi);
    case Base::CreateModify::Minimum:
        return lo;
    case Base::CreateModify::Maximum:
        return hi;
    }
    return value;
}

// The step function of a shape mode: for a layer whose content is
// `Content`, each parameter `parameters` names is stepped on its own.
template <typename Content, typename SolverLink, typename Parameters>
[[nodiscard]] std::function<bool(Base::CreateModify, Data::PageLayer&)>
shapeModify(SolverLink solver, double step, double lo, double hi, Parameters parameters) {
    return [solver = std::move(solver), step, lo, hi, parameters](Base::CreateModify kind, Data::PageLayer& layer) {
        auto* content = std::get_if<Content>(&layer.content);
        if (content == nullptr ||
            static_cast<std::uint32_t>(kind) > static_cast<std::uint32_t>(Base::CreateModify::Maximum)) {
            return false;
        }
        const auto locked = solver.lock();
        for (Data::ExpressionVariant* parameter : parameters(*content)) {
            const double value = locked->expressionSolver(*parameter);
            *parameter = Data::makeExpression(steppedParameter(value, kind, step, lo, hi));
        }
        return true;
    };
}

} // namespace TarvoCore::Graphics::Interaction::Detail

namespace TarvoCore::Graphics::Interaction::Final {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateShapeRectangleInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location, Base::CreateShapeAs as) {
        Data::PageRectangleShape shape;
        {
            const auto settings = this->settingsController.lock();
            const double r =
                Interaction::Detail::createCornerRadius(settings->create.createShapeDefaults.rectangleCornerRadius);
            shape.topLeftRadius = Data::makeExpression(r);
            shape.topRightRadius = Data::makeExpression(r);
            shape.bottomLeftRadius = Data::makeExpression(r);
            shape.bottomRightRadius = Data::makeExpression(r);
        }
        const std::string name = this->createName(Settings::CreateName::Rectangle);
        this->createShapeInteractionBegin(location, as, name, std::move(shape));
        if (this->create) {
            this->create->modify = Interaction::Detail::shapeModify<Data::PageRectangleShape>(
                this->solverController, 1.0, 0.0, 128.0, [](Data::PageRectangleShape& s) {
                    return std::array<Data::ExpressionVariant*, 4>{&s.topLeftRadius, &s.topRightRadius,
                                                                    &s.bottomLeftRadius, &s.bottomRightRadius};
                });
        }
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateShapeSuperellipseInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location, Base::CreateShapeAs as) {
        const std::string name = this->createName(Settings::CreateName::Superellipse);
        this->createShapeInteractionBegin(location, as, name, Data::PageSuperellipseShape{});
        if (this->create) {
            this->create->modify = Interaction::Detail::shapeModify<Data::PageSuperellipseShape>(
                this->solverController, 0.1, 2.0, 4.0,
                [](Data::PageSuperellipseShape& s) { return std::array<Data::ExpressionVariant*, 1>{&s.exponent}; });
        }
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateShapePolygonInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location, Base::CreateShapeAs as) {
        Data::PagePolygonShape shape;
        const std::int32_t points = this->settingsController.lock()->create.createShapeDefaults.polygonPoints;
        shape.points = Data::makeExpression(Interaction::Detail::createPointCount(points));
        const std::string name = this->createName(Settings::CreateName::Polygon);
        this->createShapeInteractionBegin(location, as, name, std::move(shape));
        if (this->create) {
            this->create->modify = Interaction::Detail::shapeModify<Data::PagePolygonShape>(
                this->solverController, 1.0, 3.0, 12.0,
                [](Data::PagePolygonShape& s) { return std::array<Data::ExpressionVariant*, 1>{&s.points}; });
        }
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateShapeStarInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location, Base::CreateShapeAs as) {
        Data::PageStarShape shape;
        const std::int32_t points = this->settingsController.lock()->create.createShapeDefaults.starPoints;
        shape.points = Data::makeExpression(Interaction::Detail::createPointCount(points));
        shape.incircleRadius = Data::makeExpression(0.618034);
        const std::string name = this->createName(Settings::CreateName::Star);
        this->createShapeInteractionBegin(location, as, name, std::move(shape));
        if (this->create) {
            this->create->modify = Interaction::Detail::shapeModify<Data::PageStarShape>(
                this->solverController, 1.0, 3.0, 12.0,
                [](Data::PageStarShape& s) { return std::array<Data::ExpressionVariant*, 1>{&s.points}; });
        }
    }
};

// Text in RTF, the settings' next attributed string; no step.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateShapeTextInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename Base::CreateInteraction<Backend, DocumentController>::Vector3;

    void createInteractionBegin(const Vector3& location, Base::CreateShapeAs as) {
        Data::PageTextShape shape;
        shape.rendering = Enum::PageTextRendering::System;
        shape.verticalAlignment = Enum::PageTextVerticalAlignment::Top;
        shape.mediaType = Enum::MediaType::RTF;
        shape.text = this->settingsController.lock()->create.pickAttributedString();
        const std::string name = this->createName(Settings::CreateName::Text);
        this->createShapeInteractionBegin(location, as, name, std::move(shape));
    }

    // Over text that can be edited the pointer shows the text cursor (code
    // 32), as in the edit-text mode; elsewhere code 0.
    [[nodiscard]] Base::HoverInfoResponse hoverInfo(const Vector3& location) override {
        return Base::textHoverInfo(*this, location);
    }
};

} // namespace TarvoCore::Graphics::Interaction::Final
