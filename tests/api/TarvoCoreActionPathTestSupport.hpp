#pragma once
// Shared by the tests of the path actions: documents of given layers, the
// error log captured, and what a path's vertices measure (their box, the
// signed area of line subpaths).

#include "TarvoCore/api/TarvoCoreActionPath.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCoreActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace TarvoTest::Api {

// A document of one page holding the layers' XML, 100 x 100.
[[nodiscard]] inline std::shared_ptr<TarvoCoreDataDocument> documentWithLayers(const std::string& layers,
                                                                               const std::string& materials = "")
{
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>100 100</size>)" +
                             materials + R"(<pageList><page id="C1"><name>Page</name><layerList>)" + layers +
                             R"(</layerList></page></pageList></document>
</tarvo>
)";
    return documentFromText(text);
}

// A rectangle layer of the size at the place, with an optional alpha compositing.
[[nodiscard]] inline std::string rectangleLayer(double x, double y, double w, double h,
                                                const std::string& alpha = "")
{
    std::ostringstream out;
    out << "<layer><transform><scale><x>" << w << "</x><y>" << h << "</y><z>1</z></scale><translate><x>" << x
        << "</x><y>" << y << "</y></translate></transform>";
    if (!alpha.empty()) {
        out << "<compositing><alpha>" << alpha << "</alpha></compositing>";
    }
    out << R"(<content xsi:type="Data.PageRectangleShape"/></layer>)";
    return out.str();
}

// A path of the text.
[[nodiscard]] inline std::shared_ptr<TarvoCoreDataGeometryPath> pathOf(const std::string& text)
{
    auto path = TarvoCoreDataGeometryPath::init();
    path->setString(text);
    return path;
}

// The axis-aligned box of every vertex, control points included.
struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
};

[[nodiscard]] inline Box boxOf(TarvoCoreDataGeometryPath& path)
{
    Box box;
    for (NSUInteger s = 0; s < path.subpathCount(); ++s) {
        for (NSUInteger v = 0; v < path.vertexCountForSubpath(s); ++v) {
            const TarvoCorePoint p = path.vertexAtIndex(v, s);
            box.minX = std::min(box.minX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxX = std::max(box.maxX, p.x);
            box.maxY = std::max(box.maxY, p.y);
        }
    }
    return box;
}

inline void expectBox(TarvoCoreDataGeometryPath& path, const Box& expected, double tolerance = 1e-6)
{
    const Box box = boxOf(path);
    EXPECT_NEAR(box.minX, expected.minX, tolerance);
    EXPECT_NEAR(box.minY, expected.minY, tolerance);
    EXPECT_NEAR(box.maxX, expected.maxX, tolerance);
    EXPECT_NEAR(box.maxY, expected.maxY, tolerance);
}

// The area the path's vertices enclose, taken as polygons (holes run the
// other way and count negatively), as a magnitude.
[[nodiscard]] inline double polygonArea(TarvoCoreDataGeometryPath& path)
{
    double sum = 0.0;
    for (NSUInteger s = 0; s < path.subpathCount(); ++s) {
        const NSUInteger n = path.vertexCountForSubpath(s);
        for (NSUInteger v = 0; v < n; ++v) {
            const TarvoCorePoint a = path.vertexAtIndex(v, s);
            const TarvoCorePoint b = path.vertexAtIndex((v + 1) % n, s);
            sum += a.x * b.y - b.x * a.y;
        }
    }
    return std::abs(sum) / 2.0;
}

// The error log while the capture lives.
class ErrorLogCapture {
public:
    ErrorLogCapture() { TarvoCore::Foundation::Debug::Error.redirect(&stream_).get(); }
    ~ErrorLogCapture() { TarvoCore::Foundation::Debug::Error.redirect(nullptr).get(); }
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

    [[nodiscard]] std::string text()
    {
        TarvoCore::Foundation::Debug::Error.barrier().get();
        return stream_.str();
    }

private:
    std::ostringstream stream_;
};

// How often the part occurs in the text.
[[nodiscard]] inline std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace TarvoTest::Api
