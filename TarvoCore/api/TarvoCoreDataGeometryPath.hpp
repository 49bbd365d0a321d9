#pragma once
// A vector path of the document (the path of a path shape, the outline the
// path actions give): built with drawing calls, read back element by
// element, or read and replaced whole as text.
//
//   auto path = TarvoCoreDataGeometryPath::init();            // no subpath: isEmpty()
//   path->moveToPoint({0, 0});
//   path->curveToPoint({10, 0}, {8, 5}, {2, 5});              // end, control 2, control 1
//   path->closePath();
//   path->string();                                           // "M 0 0 C 2 5 8 5 10 0 Z"
//   path->setString("M 1 2 L 3 4");                           // every subpath replaced, key kept
//   path->segmentAtIndex(1, 0);                               // {0, 4}: first vertex, vertex count
//
// Every drawing call but moveToPoint acts on the last subpath and does
// nothing on a path without one. An element added to a closed subpath first
// removes the close, so the subpath continues open; a move after anything
// but a move starts a new subpath, a move after a move joins its run.
//
// Failure contract: the queries answer an index out of range with their
// empty result ((0, 0), 0, letter 0), never an error; setString never
// fails: what cannot be read is skipped, and text with nothing readable
// leaves the path empty. Otherwise the frame's (TarvoCoreDataObject.hpp).

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"

// The vertices of one element: its first vertex index and its vertex count.
struct TarvoCoreDataGeometrySegmentRange {
    NSInteger first = 0;
    NSInteger count = 0;
    [[nodiscard]] friend bool operator==(const TarvoCoreDataGeometrySegmentRange&,
                                         const TarvoCoreDataGeometrySegmentRange&) = default;
};

class TarvoCoreDataGeometryPath final
    : public TarvoCoreDataWrapper<TarvoCoreDataGeometryPath, TarvoCore::Data::GeometryPath> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataGeometryPath";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // True when the path has no subpath.
    [[nodiscard]] bool isEmpty() const;
    // The text form of the path ("" for an empty path).
    [[nodiscard]] TarvoCoreString string() const;
    // Replaces every subpath with those the text describes; nil is the
    // empty text.
    void setString(const TarvoCoreString& string);

    [[nodiscard]] NSUInteger subpathCount() const;
    // Control points included.
    [[nodiscard]] NSUInteger vertexCountForSubpath(NSUInteger subpath) const;
    [[nodiscard]] NSUInteger segmentCountForSubpath(NSUInteger subpath) const;
    [[nodiscard]] TarvoCorePoint vertexAtIndex(NSUInteger index, NSUInteger subpath) const;
    // The count is the stored end minus the first index, in 32 bits.
    [[nodiscard]] TarvoCoreDataGeometrySegmentRange segmentAtIndex(NSUInteger index, NSUInteger subpath) const;
    [[nodiscard]] char commandAtIndex(NSUInteger index, NSUInteger subpath) const;

    void moveToPoint(const TarvoCorePoint& point);
    void lineToPoint(const TarvoCorePoint& point);
    // A quadratic curve ("Q").
    void curveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint);
    // A cubic curve ("C"): the end first, then control 2, then control 1;
    // the element stores control 1, control 2, end.
    void curveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint2,
                      const TarvoCorePoint& controlPoint1);
    // A smooth quadratic ("T"): its control mirrors the last curve's.
    void symmetricCurveToPoint(const TarvoCorePoint& point);
    // A smooth cubic ("S"): the given control is its second.
    void symmetricCurveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint);
    // A quadratic continuing the last direction ("U"), its control at the
    // given distance from the start.
    void asymmetricCurveToPoint(const TarvoCorePoint& point, double controlLength);
    // A cubic continuing the last direction ("R"): the given control is its
    // second.
    void asymmetricCurveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint, double controlLength);
    // Closes the last subpath once ("Z").
    void closePath();

private:
    // The subpath at the index, or null.
    [[nodiscard]] const TarvoCore::Data::GeometrySubpath* subpathAt(NSUInteger subpath) const;
    // The last subpath, or null for a path without one.
    [[nodiscard]] TarvoCore::Data::GeometrySubpath* lastSubpath();
};
