#pragma once
// One colour vertex of a gradient (gradient generators and gradient-map
// filters): a position, a colour and three shaping expressions, viewed live.
//
//   auto vertex = TarvoCoreDataGeometryVertex::init();       // at (0, 0, 0), opaque black
//   vertex->position()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(0.5));
//   vertex->setColor(TarvoCoreDataColorVariant::colorWithName("Accent"));
//   vertex->setRadius(other->radius());                      // copies its value and key
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the setters refuse
// an empty handle with std::invalid_argument naming the member.

#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/GeometryVertex.hpp"

class TarvoCoreDataGeometryVertex final
    : public TarvoCoreDataWrapper<TarvoCoreDataGeometryVertex, TarvoCore::Data::GeometryVertex> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataGeometryVertex";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> position();
    void setPosition(const std::shared_ptr<TarvoCoreDataExpressionVector>& position);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant> color();
    void setColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> radius();
    void setRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& radius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> exponent();
    void setExponent(const std::shared_ptr<TarvoCoreDataExpressionVariant>& exponent);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> blobbiness();
    void setBlobbiness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& blobbiness);
};

