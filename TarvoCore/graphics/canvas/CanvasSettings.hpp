/*
 * Holds three tables that generate no code until a caller passes them a row macro, which is then
 * expanded once per row; declarations and definitions made from the same table therefore agree in
 * names and types. The first two tables have five columns and end in the expression for the
 * storage. The third has four, because its setters do more than store, so one row macro cannot
 * serve both shapes. Type names, `view` and `snapping` are looked up where a table is expanded,
 * not here, so an expansion that uses the storage column belongs in a member function of the class
 * that owns those members.
 */
#pragma once
// The canvas's view, overlay and snapping settings as one table, from which
// the canvas controller's getters and setters and the live canvas facade's
// operations are generated.
//
//   #define DECLARE(type, param, name, setter, holder) [[nodiscard]] type name() const; void setter(param value);
//   TARVO_CANVAS_DRAWN_SETTINGS(DECLARE)
//
// Rows: (stored type, setter parameter, getter, setter, where the value
// lives, as an expression over the controller's members). A drawn setting's
// setter stores the value and asks for a full draw; a snapping switch's
// setter stores it and asks for nothing. The settings whose setters do more
// than store (view size, HUD scale, resolution scale, outside colour, the
// pixel snapping size, the snapping radius and indicator velocity limit,
// colour proofing) have setters of their own.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <cstdint>

// With the DECLARE shown above, the guideLineWidth row becomes `[[nodiscard]] double
// guideLineWidth() const; void setGuideLineWidth(double value);`, and the last column is dropped.
// A generator of bodies uses that column both to read and to assign, so it has to be an lvalue:
// line widths name the inner `.width`, and the checker's settings go through `view->checker`.
// Colours and vectors are stored by value but passed by const reference, which is why the stored
// type and the parameter type are separate columns. Each row but the last ends in a backslash; a
// row added at the end needs one on the row before it, or the table stops early.
#define TARVO_CANVAS_DRAWN_SETTINGS(X)                                                                        \
    X(std::uint64_t, std::uint64_t, levelOfDetail, setLevelOfDetail, view->levelOfDetail)                     \
    X(std::uint32_t, std::uint32_t, activeInspector, setActiveInspector, view->activeInspector)               \
    X(bool, bool, showSlices, setShowSlices, view->showSlices)                                                \
    X(bool, bool, showGuides, setShowGuides, view->showGuides)                                                \
    X(bool, bool, showIncludedGuides, setShowIncludedGuides, view->showIncludedGuides)                        \
    X(bool, bool, showPathContinuity, setShowPathContinuity, view->showPathContinuity)                        \
    X(bool, bool, showPathEndpoints, setShowPathEndpoints, view->showPathEndpoints)                           \
    X(Data::Color, const Data::Color&, checkerColor1, setCheckerColor1, view->checker.checkerColor1)          \
    X(Data::Color, const Data::Color&, checkerColor2, setCheckerColor2, view->checker.checkerColor2)          \
    X(Graphics::View::Vector2, const Graphics::View::Vector2&, checkerSize, setCheckerSize, view->checker.checkerSize)            \
    X(double, double, pathCurveSegmentWidth, setPathCurveSegmentWidth, view->pathCurveSegmentWidth.width)     \
    X(double, double, pathControlSegmentWidth, setPathControlSegmentWidth,                                    \
      view->pathControlSegmentWidth.width)                                                                    \
    X(Data::Color, const Data::Color&, pathCurveSegmentColor, setPathCurveSegmentColor,                       \
      view->pathCurveSegmentColor)                                                                            \
    X(Data::Color, const Data::Color&, pathControlSegmentColor, setPathControlSegmentColor,                   \
      view->pathControlSegmentColor)                                                                          \
    X(Data::Color, const Data::Color&, pathNodeColor1, setPathNodeColor1, view->pathNodeColor1)               \
    X(Data::Color, const Data::Color&, pathNodeColor2, setPathNodeColor2, view->pathNodeColor2)               \
    X(Data::Color, const Data::Color&, pathContinuityColor1, setPathContinuityColor1,                         \
      view->pathContinuityColor1)                                                                             \
    X(Data::Color, const Data::Color&, pathContinuityColor2, setPathContinuityColor2,                         \
      view->pathContinuityColor2)                                                                             \
    X(Data::Color, const Data::Color&, pathEndpointColor1, setPathEndpointColor1, view->pathEndpointColor1)   \
    X(Data::Color, const Data::Color&, pathEndpointColor2, setPathEndpointColor2, view->pathEndpointColor2)   \
    X(Data::Color, const Data::Color&, pathHoverColor1, setPathHoverColor1, view->pathHoverColor1)           \
    X(Data::Color, const Data::Color&, pathHoverColor2, setPathHoverColor2, view->pathHoverColor2)           \
    X(double, double, guideLineWidth, setGuideLineWidth, view->guideLineWidth.width)                         \
    X(double, double, guideOriginWidth, setGuideOriginWidth, view->guideOriginWidth.width)                   \
    X(Data::Color, const Data::Color&, guideColor, setGuideColor, view->guideColor)                          \
    X(double, double, sliceLineWidth, setSliceLineWidth, view->sliceLineWidth.width)                         \
    X(Data::Color, const Data::Color&, sliceColor, setSliceColor, view->sliceColor)                          \
    X(double, double, dividerLineWidth, setDividerLineWidth, view->dividerLineWidth.width)                   \
    X(Data::Color, const Data::Color&, dividerColor, setDividerColor, view->dividerColor)                    \
    X(double, double, dividerPosition, setDividerPosition, view->dividerPosition)                            \
    X(Graphics::View::DividerOrientation, Graphics::View::DividerOrientation, dividerOrientation, setDividerOrientation,         \
      view->dividerOrientation)                                                                               \
    X(double, double, penCurveSegmentWidth, setPenCurveSegmentWidth, view->penCurveSegmentWidth.width)       \
    X(double, double, penControlSegmentWidth, setPenControlSegmentWidth, view->penControlSegmentWidth.width) \
    X(Data::Color, const Data::Color&, penCurveSegmentColor, setPenCurveSegmentColor,                        \
      view->penCurveSegmentColor)                                                                             \
    X(Data::Color, const Data::Color&, penControlSegmentColor, setPenControlSegmentColor,                    \
      view->penControlSegmentColor)                                                                           \
    X(Data::Color, const Data::Color&, penNodeColor1, setPenNodeColor1, view->penNodeColor1)                 \
    X(Data::Color, const Data::Color&, penNodeColor2, setPenNodeColor2, view->penNodeColor2)

// The rows have the same five columns as the drawn settings, so a row macro for getters fits both
// tables, while the setters need a different one for each because only the drawn settings ask for
// a draw. The table a row stands in thus decides whether its setter redraws: a switch moved from
// here to the drawn table would start asking for a full draw on each call. The storage is reached
// through `snapping` instead of `view`, so an expansion that uses the last column needs that
// member in scope too.
#define TARVO_CANVAS_SNAPPING_SWITCHES(X)                                                                     \
    X(bool, bool, snapToCanvasEdges, setSnapToCanvasEdges, snapping->snapToCanvasEdges)                       \
    X(bool, bool, snapToCanvasCenter, setSnapToCanvasCenter, snapping->snapToCanvasCenter)                    \
    X(bool, bool, snapToPathPoints, setSnapToPathPoints, snapping->snapToPathPoints)                          \
    X(bool, bool, snapToGuides, setSnapToGuides, snapping->snapToGuides)                                      \
    X(bool, bool, snapToBoundingBoxes, setSnapToBoundingBoxes, snapping->snapToBoundingBoxes)

// The settings with setters of their own: (stored type, setter parameter,
// getter, setter).
#define TARVO_CANVAS_SPECIAL_SETTINGS(X)                                                                      \
    X(Graphics::View::Vector2, const Graphics::View::Vector2&, viewSize, setViewSize)                                             \
    X(double, double, hudScale, setHudScale)                                                                  \
    X(double, double, resolutionScale, setResolutionScale)                                                    \
    X(Data::Color, const Data::Color&, outsideColor, setOutsideColor)                                         \
    X(Graphics::View::Vector2, const Graphics::View::Vector2&, pixelSnappingSize, setPixelSnappingSize)                           \
    X(double, double, snappingRadius, setSnappingRadius)                                                      \
    X(double, double, snappingIndicatorVelocityLimit, setSnappingIndicatorVelocityLimit)                      \
    X(std::uint32_t, std::uint32_t, colorProofing, setColorProofing)
