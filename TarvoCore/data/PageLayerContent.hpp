#pragma once
// What a page layer is: one of 17 kinds in five families.
//   Groups:   PageGroup (0), PageMaskGroup (1), PageVectorGroup (2)
//   Guides:   PageLineGuide (3), PageRectangleGuide (4), PageGridGuide (5)
//   Includes: PageTarvoInclude (6), PageImageInclude (7)
//   Lights:   PageDistantLight (8), PagePointLight (9), PageIrradianceLight (10)
//   Shapes:   PageRectangleShape (11), PageSuperellipseShape (12), PagePolygonShape (13),
//             PageStarShape (14), PageTextShape (15), PagePathShape (16)
//
//   Data::PageLayerContentVariant c;        // a PageGroup with its own key
//   c = Data::PageStarShape{};              // 5 points, inner radius 0.618034, 0 to 360 degrees
//   std::visit(visitor, c);                 // one handler per kind, no base class
//   Data::isInclude(c)                      // document and image includes take no children
//
// Each record holds only what is particular to its kind; name, flags,
// transform, compositing, building, clipping and children stay on the layer.
// Colours default to literal colours in ExtendedSRGB, expressions to values.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/GeometryEdge.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"

#include <variant>

namespace TarvoCore::Data {

namespace Locator = TarvoCore::Foundation::Locator;

// Groups: the children of a group are the layer's own layer list.
struct PageGroup {
    Hash::Key key = Hash::MakeKey();
};
TARVO_DESCRIBE(PageGroup)

struct PageMaskGroup {
    Hash::Key key = Hash::MakeKey();
};
TARVO_DESCRIBE(PageMaskGroup)

struct PageVectorGroup {
    Hash::Key key = Hash::MakeKey();
    Hash::Key materialKey{};
};
TARVO_DESCRIBE(PageVectorGroup, materialKey)

// Guides are violet by default.
[[nodiscard]] inline ColorVariant defaultGuideColor() {
    return makeColor(0.47, 0.28, 0.93, 1.0);
}

struct PageLineGuide {
    Hash::Key key = Hash::MakeKey();
    ColorVariant color = defaultGuideColor();
};
TARVO_DESCRIBE(PageLineGuide, color)

struct PageRectangleGuide {
    Hash::Key key = Hash::MakeKey();
    ColorVariant color = defaultGuideColor();
};
TARVO_DESCRIBE(PageRectangleGuide, color)

struct PageGridGuide {
    Hash::Key key = Hash::MakeKey();
    ColorVariant color = defaultGuideColor();
};
TARVO_DESCRIBE(PageGridGuide, color)

// Includes. A new document include fits Native, a new image include Fill.
struct PageTarvoInclude {
    Hash::Key key = Hash::MakeKey();
    Locator::URI path{};
    Array<Memory::ClonePtr<ConstantVariant>> constantList{};
    Enum::ImageFit imageFit = Enum::ImageFit::Native;
    Enum::PageGuideVisibility guideVisibility = Enum::PageGuideVisibility::None;
    Hash::Key pageKey{};
};
TARVO_DESCRIBE(PageTarvoInclude, path, constantList, imageFit, guideVisibility, pageKey)

struct PageImageInclude {
    Hash::Key key = Hash::MakeKey();
    Locator::URI path{};
    Enum::ImageFit imageFit = Enum::ImageFit::Fill;
    Enum::ImageFilter imageFilter = Enum::ImageFilter::Linear;
};
TARVO_DESCRIBE(PageImageInclude, path, imageFit, imageFilter)

// Lights.
struct PageDistantLight {
    Hash::Key key = Hash::MakeKey();
    ExpressionVector direction = makeExpressionVector(0.0, 0.0, -1.0);
    ExpressionVariant intensity = makeExpression(1.0);
    ColorVariant specularColor = makeColor(1.0, 1.0, 1.0, 1.0);
    ColorVariant diffuseColor = makeColor(1.0, 1.0, 1.0, 1.0);
    ColorVariant ambientColor = makeColor(0.0, 0.0, 0.0, 1.0);
};
TARVO_DESCRIBE(PageDistantLight, direction, intensity, specularColor, diffuseColor, ambientColor)

struct PagePointLight {
    Hash::Key key = Hash::MakeKey();
    ExpressionVector position{};
    ExpressionVariant intensity = makeExpression(1.0);
    ColorVariant specularColor = makeColor(1.0, 1.0, 1.0, 1.0);
    ColorVariant diffuseColor = makeColor(1.0, 1.0, 1.0, 1.0);
    ColorVariant ambientColor = makeColor(0.0, 0.0, 0.0, 1.0);
    ExpressionVariant constantAttenuation{};
    ExpressionVariant linearAttenuation{};
    ExpressionVariant quadraticAttenuation = makeExpression(1.0);
};
TARVO_DESCRIBE(PagePointLight, position, intensity, specularColor, diffuseColor, ambientColor, constantAttenuation,
               linearAttenuation, quadraticAttenuation)

struct PageIrradianceLight {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant intensity = makeExpression(1.0);
    Hash::Key imageKey{};
};
TARVO_DESCRIBE(PageIrradianceLight, intensity, imageKey)

// Shapes: their geometry lives in the layer's unit square; angles in degrees.
struct PageRectangleShape {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant topLeftRadius{};
    ExpressionVariant topRightRadius{};
    ExpressionVariant bottomLeftRadius{};
    ExpressionVariant bottomRightRadius{};
    ExpressionVariant cornerExponent = makeExpression(2.0);
    ExpressionVariant startAngle{};
    ExpressionVariant endAngle = makeExpression(360.0);
};
TARVO_DESCRIBE(PageRectangleShape, topLeftRadius, topRightRadius, bottomLeftRadius, bottomRightRadius, cornerExponent,
               startAngle, endAngle)

struct PageSuperellipseShape {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant exponent = makeExpression(2.0);
    ExpressionVariant startAngle{};
    ExpressionVariant endAngle = makeExpression(360.0);
};
TARVO_DESCRIBE(PageSuperellipseShape, exponent, startAngle, endAngle)

struct PagePolygonShape {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant points = makeExpression(5.0);
    ExpressionVariant cornerRadius{};
    ExpressionVariant startAngle{};
    ExpressionVariant endAngle = makeExpression(360.0);
};
TARVO_DESCRIBE(PagePolygonShape, points, cornerRadius, startAngle, endAngle)

struct PageStarShape {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant points = makeExpression(5.0);
    ExpressionVariant incircleRadius = makeExpression(0.618034);
    ExpressionVariant cornerRadius{};
    ExpressionVariant wedgeRadius{};
    ExpressionVariant startAngle{};
    ExpressionVariant endAngle = makeExpression(360.0);
};
TARVO_DESCRIBE(PageStarShape, points, incircleRadius, cornerRadius, wedgeRadius, startAngle, endAngle)

// The text is held in the media type `mediaType` names (RTF or UTF-8 text).
struct PageTextShape {
    Hash::Key key = Hash::MakeKey();
    Enum::PageTextRendering rendering = Enum::PageTextRendering::System;
    GeometryEdge padding{};
    Enum::PageTextVerticalAlignment verticalAlignment = Enum::PageTextVerticalAlignment::Top;
    Enum::MediaType mediaType = Enum::MediaType::None;
    CDATA text{};
};
TARVO_DESCRIBE(PageTextShape, rendering, padding, verticalAlignment, mediaType, text)

struct PagePathShape {
    Hash::Key key = Hash::MakeKey();
    GeometryPath path{};
};
TARVO_DESCRIBE(PagePathShape, path)

using PageLayerContentVariant =
    std::variant<PageGroup, PageMaskGroup, PageVectorGroup, PageLineGuide, PageRectangleGuide, PageGridGuide,
                 PageTarvoInclude, PageImageInclude, PageDistantLight, PagePointLight, PageIrradianceLight,
                 PageRectangleShape, PageSuperellipseShape, PagePolygonShape, PageStarShape, PageTextShape,
                 PagePathShape>;

// A document or image include: no layer may be inserted beneath it.
[[nodiscard]] inline bool isInclude(const PageLayerContentVariant& content) noexcept {
    return std::holds_alternative<PageTarvoInclude>(content) || std::holds_alternative<PageImageInclude>(content);
}

} // namespace TarvoCore::Data
