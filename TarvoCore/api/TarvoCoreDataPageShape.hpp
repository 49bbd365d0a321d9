/*
 * Declares live views over four shape records, one class per record, pairing a getter with a
 * setter for each expression. A getter hands out a handle through which the shape's own expression
 * is edited in place, while a setter copies in the expression of another handle. The classes share
 * no base that declares their common angle pair, so a change to that pair has to be repeated in
 * each of them. Members are set independently, so no order of calls is needed.
 */
#pragma once
// The parametric shapes of page layers: rectangles, superellipses, polygons
// and stars, each a key and a row of expressions viewed live.
//
//   auto star = TarvoCoreDataPageStarShape::init();      // 5 points, incircle radius 0.618034
//   star->points()->setObject(TarvoCoreDataExpressionEquation::initWithEquation("sides"));
//   rectangle->setStartAngle(other->startAngle());       // copies the value and its key
//
// Defaults (angles in degrees): rectangle radii 0, corner exponent 2, 0 to
// 360; superellipse exponent 2, 0 to 360; polygon 5 points, corner radius
// 0, 0 to 360; star 5 points, incircle radius 0.618034, corner and wedge
// radii 0, 0 to 360. Every number has its own new key. No number is
// checked: the renderer decides what a polygon of 2 points means.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): the setters
// refuse an empty handle with std::invalid_argument naming the member.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

// The record type given to the wrapper is what this class views. The getters here and in the other
// shapes are non-const, so a const shape cannot hand out an expression that could then be edited.
class TarvoCoreDataPageRectangleShape final : public TarvoCoreDataWrapper<TarvoCoreDataPageRectangleShape, TarvoCore::Data::PageRectangleShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageRectangleShape";
    // Returned by reference, so the table has to outlive every caller; it belongs to the class and
    // not to one shape.
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // The four radii are separate expressions, so a uniform corner takes four setter calls. As a
    // setter copies the key along with the value, passing one handle to all four leaves four radii
    // carrying the same key, unlike the distinct keys they start with.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> topLeftRadius();
    void setTopLeftRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& topLeftRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> topRightRadius();
    void setTopRightRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& topRightRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> bottomLeftRadius();
    void setBottomLeftRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& bottomLeftRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> bottomRightRadius();
    void setBottomRightRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& bottomRightRadius);
    // One exponent serves all four corners; unlike the radii it cannot be set per corner.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> cornerExponent();
    void setCornerExponent(const std::shared_ptr<TarvoCoreDataExpressionVariant>& cornerExponent);
    // Start and end are stored apart and neither setter looks at the other: a start of 400 beside
    // the default end of 360 is kept as given.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> startAngle();
    void setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> endAngle();
    void setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle);
};

// Has a single exponent for the whole outline and no corner radii, so code written for the
// rectangle's corners does not carry over.
class TarvoCoreDataPageSuperellipseShape final : public TarvoCoreDataWrapper<TarvoCoreDataPageSuperellipseShape, TarvoCore::Data::PageSuperellipseShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageSuperellipseShape";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> exponent();
    void setExponent(const std::shared_ptr<TarvoCoreDataExpressionVariant>& exponent);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> startAngle();
    void setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> endAngle();
    void setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle);
};

class TarvoCoreDataPagePolygonShape final : public TarvoCoreDataWrapper<TarvoCoreDataPagePolygonShape, TarvoCore::Data::PagePolygonShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPagePolygonShape";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // The count is an expression like the angles, not an integer, so it can hold an equation, and
    // the type does not promise a whole number.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> points();
    void setPoints(const std::shared_ptr<TarvoCoreDataExpressionVariant>& points);
    // One radius for the whole polygon, where the rectangle has one for each corner.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> cornerRadius();
    void setCornerRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& cornerRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> startAngle();
    void setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> endAngle();
    void setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle);
};

// Repeats the polygon's four members and adds the incircle and wedge radii, but does not derive
// from the polygon class: a star cannot be passed where a polygon is expected.
class TarvoCoreDataPageStarShape final : public TarvoCoreDataWrapper<TarvoCoreDataPageStarShape, TarvoCore::Data::PageStarShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageStarShape";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> points();
    void setPoints(const std::shared_ptr<TarvoCoreDataExpressionVariant>& points);
    // Starts at 0.618034 and not at 0 like the other two radii of the star.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> incircleRadius();
    void setIncircleRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& incircleRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> cornerRadius();
    void setCornerRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& cornerRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> wedgeRadius();
    void setWedgeRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& wedgeRadius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> startAngle();
    void setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> endAngle();
    void setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle);
};
