// The shader records of the analytic shapes, filled from the CPU geometry of
// the shapes unit for a placement (the layer's unit square [0, 1]² to
// raster-target pixels) and a raster scale.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   NodePie pie = Nodes::nodePieFromAngles(0.0, 360.0, -90.0);
//   Shader::RectangleShape r = Nodes::Detail::makeRectangleShape({4, 4, 4, 4}, 2.0, pie, placement);
//   Shader::PolygramShape s = Nodes::starShapeParameters(5, 0.5, 0.0, 0.0, 0.0, 360.0, placement, 1.0);
//
// Pies: rectangles and superellipses start at the document angle − 90°
// (angle 0 points up in unit space); polygons and stars use the document
// angles in polygram space. Radii of the content are in document units times
// the solver's factor; the raster scale multiplies them. Doubles are narrowed
// to float. Pure; never throws.
#pragma once

#include "TarvoCore/graphics/document/shapes/CornerJoint.hpp"
#include "TarvoCore/graphics/document/shapes/NodePie.hpp"
#include "TarvoCore/graphics/document/shapes/PolygramShape.hpp"
#include "TarvoCore/graphics/document/shapes/RectangleShape.hpp"
#include "TarvoCore/math/Vector.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Detail {

// The shader form of a pie: start and end directions and the kind.
[[nodiscard]] Shader::ShapePie makeShapePie(NodePie const& pie) noexcept;

// Radii in the order top left, top right, bottom left, bottom right, in
// target units.
[[nodiscard]] Shader::RectangleShape makeRectangleShape(Foundation::Math::double4 const& radii, double exponent,
                                                        NodePie const& pie, Matrix4 const& placement) noexcept;

[[nodiscard]] Shader::SuperellipseShape makeSuperellipseShape(double exponent, NodePie const& pie,
                                                              Matrix4 const& placement) noexcept;

[[nodiscard]] Shader::PolygramShape convertPolygramShape(PolygramShape const& shape, NodePie const& pie) noexcept;

// Appends the joints as shader corner records (narrowed to float).
void appendMaterialCorners(std::vector<Shader::MaterialCorner>& out, std::vector<CornerJoint> const& joints);

} // namespace Detail

// The pies of the content's angles (degrees).
[[nodiscard]] NodePie rectanglePie(double startAngle, double endAngle) noexcept;
[[nodiscard]] NodePie polygramPie(double startAngle, double endAngle) noexcept;

// The records of the content values at a placement and raster scale.
[[nodiscard]] Shader::RectangleShape rectangleShapeParameters(Foundation::Math::double4 const& radii, double exponent,
                                                              double startAngle, double endAngle,
                                                              Matrix4 const& placement, double scale) noexcept;
[[nodiscard]] Shader::SuperellipseShape superellipseShapeParameters(double exponent, double startAngle,
                                                                    double endAngle,
                                                                    Matrix4 const& placement) noexcept;
[[nodiscard]] Shader::PolygramShape polygonShapeParameters(int points, double cornerRadius, double startAngle,
                                                           double endAngle, Matrix4 const& placement,
                                                           double scale) noexcept;
[[nodiscard]] Shader::PolygramShape starShapeParameters(int points, double incircleRadius, double cornerRadius,
                                                        double wedgeRadius, double startAngle, double endAngle,
                                                        Matrix4 const& placement, double scale) noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes
