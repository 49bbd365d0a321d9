#pragma once
// Four insets of a box, one expression per side: the padding and slicing of
// a layer's clipping and the padding of a text shape, viewed live.
//
//   auto edge = TarvoCoreDataGeometryEdge::init();              // all four 0, five keys
//   edge->setTop(TarvoCoreDataExpressionVariant::expressionWithEquation("margin"));
//   edge->setLeft(other->left());                               // copies its value and key
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the setters refuse
// an empty handle with std::invalid_argument naming the side.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/GeometryEdge.hpp"

class TarvoCoreDataGeometryEdge final
    : public TarvoCoreDataWrapper<TarvoCoreDataGeometryEdge, TarvoCore::Data::GeometryEdge> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataGeometryEdge";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> left();
    void setLeft(const std::shared_ptr<TarvoCoreDataExpressionVariant>& left);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> right();
    void setRight(const std::shared_ptr<TarvoCoreDataExpressionVariant>& right);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> top();
    void setTop(const std::shared_ptr<TarvoCoreDataExpressionVariant>& top);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> bottom();
    void setBottom(const std::shared_ptr<TarvoCoreDataExpressionVariant>& bottom);
};
