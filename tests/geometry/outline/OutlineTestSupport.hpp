// Builders and measures shared by the layer outline tests.
#pragma once

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include "TarvoCore/data/Describe.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace OutlineTest {

namespace Data = TarvoCore::Data;
namespace Path = TarvoCore::Foundation::Path;
namespace Math = TarvoCore::Foundation::Math;

// A layer with the content, size, rotation (degrees) and translation.
inline Data::PageLayer layerOf(Data::PageLayerContentVariant content, double w, double h, double angle = 0.0,
                               double x = 0.0, double y = 0.0) {
    Data::PageLayer layer;
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(w);
    layer.transform.scale.y = Data::makeExpression(h);
    layer.transform.centerRotate.angle = Data::makeExpression(angle);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

// The enclosed area of a path (absolute value of the signed area).
inline double areaOf(Data::GeometryPath const& path) {
    Path::PathInput const input = Data::pathInput(path);
    auto const [contours, report] = Path::resolve(input, 0, Path::ResolveOptions{});
    double sum = 0.0;
    for (Path::Contour const& c : contours) {
        sum += c.area();
    }
    return std::fabs(sum);
}

// The bounding box as (min x, min y, max x, max y).
inline Math::double4 boundsOf(Data::GeometryPath const& path) {
    auto const box = TarvoCore::Graphics::Utility::bezierPathAABB(path);
    if (!box) {
        return Math::double4{NAN, NAN, NAN, NAN};
    }
    return Math::double4{box->min[0], box->min[1], box->max[0], box->max[1]};
}

// Every key, kind and value of an expression, for exact comparisons.
inline std::string expressionText(Data::ExpressionVariant const& e) {
    if (auto const* v = std::get_if<Data::ExpressionValue>(&e)) {
        return std::to_string(v->key.value) + ":" + std::to_string(v->value);
    }
    auto const& q = std::get<Data::ExpressionEquation>(e);
    return std::to_string(q.key.value) + ":=" + q.equation;
}

template <typename Member>
std::string memberText(Member const& m) {
    std::string text = std::to_string(m.key.value) + "{";
    Data::Describe::forEachMember(m, [&](std::string_view name, auto const& e) {
        text += std::string(name) + "=" + expressionText(e) + " ";
    });
    return text + "}";
}

inline std::string transformText(Data::LayerTransform const& t) {
    return std::to_string(t.key.value) + " " + memberText(t.scale) + " " + memberText(t.centerShear) + " " +
           memberText(t.centerRotate) + " " + memberText(t.translate);
}

inline std::string letters(Data::GeometrySubpath const& s) { return std::string(s.commands.begin(), s.commands.end()); }

} // namespace OutlineTest
