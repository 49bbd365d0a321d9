// The client canvas's transform commands, numeric transform, parameters
// query and box reset of the selected paths: the client's sizes, points,
// vectors and unsigned choices become core values on the caller's thread
// (the choices' low 32 bits, unchecked), and the answers are converted on
// the canvas task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Base = TarvoCore::Graphics::Interaction::Base;
using Vector2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

// The client's parameters: scale (width, height, 1), the XY and YX shears,
// a rotation about (0, 0, -1), all in degrees, and the translation (x, y, 0).
[[nodiscard]] Events::AffineTransform parametersOf(const TarvoCoreSize& scale, double shearAngleXY, double shearAngleYX,
                                                   double rotateAngle, const TarvoCorePoint& translate) noexcept {
    // Both the one-shot transform and the live update build their parameters here, so the two
    // cannot drift apart in how they place the client's numbers.
    Events::AffineTransform parameters;
    // The third factor must be 1: the client's size has no depth, and 0 would flatten that axis. A
    // size of {2, 0.5} becomes (2, 0.5, 1).
    parameters.scale = Vector3{scale.width, scale.height, 1.0};
    // The XY shear takes the first slot and YX the second; the remaining four stay 0 so that
    // nothing shears into or out of the plane.
    parameters.shear = TarvoCore::Foundation::Math::Vector::vec<double, 6>{shearAngleXY, shearAngleYX, 0.0, 0.0, 0.0, 0.0};
    // The negative axis sets the sense of the turn: 30 about (0, 0, -1) is the same rotation as
    // -30 about (0, 0, 1). Flipping it would mirror every client angle.
    parameters.rotate.axis = Vector3{0.0, 0.0, -1.0};
    parameters.rotate.angle = rotateAngle;
    parameters.translate = Vector3{translate.x, translate.y, 0.0};
    // The origin is left at its default vector because the callers send their choice of origin
    // separately, as a TransformOrigin argument.
    parameters.origin = Vector3{};
    return parameters;
}

} // namespace

// The grid's width becomes the x step and its height the y step. The rounding precision is passed
// on as the client gave it.
void TarvoCoreActionCanvas::transformSnapToGridSize(const TarvoCoreSize& gridSize, NSUInteger roundingPrecision,
                                                    ChangesCompletion completion)
{
    const auto canvas = impl();
    // Has to stand before the std::move below, since afterwards the local completion no longer
    // holds what the client passed. The other commands with a completion keep this order too.
    requireCompletion(completion);
    canvas->transformSnap(Vector2{gridSize.width, gridSize.height}, roundingPrecision,
                          TarvoCoreChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::transformNudgeBy(const TarvoCoreDataVector& delta, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // All three components of the delta go to the canvas, unlike the numeric transform, whose
    // translation has its z fixed at 0.
    canvas->transformNudge(TarvoCoreToVector3(delta), TarvoCoreChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::transformNudgeDuplicateBy(const TarvoCoreDataVector& delta,
                                                      TransformEndCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Duplicating uses the same completion type as the end of a handle drag, so it needs the
    // selection-changes answer where the plain nudge uses the changes answer.
    canvas->transformNudgeDuplicate(TarvoCoreToVector3(delta), TarvoCoreSelectionChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::transformFlip(NSUInteger direction, NSUInteger origin, bool applyForEach,
                                          ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Direction and origin arrive as the same unsigned type, so only the template argument gives
    // each its meaning; swapped arguments would compile. As only the low 32 bits count, 4294967297
    // selects the same choice as 1.
    canvas->transformFlip(TarvoCoreToEnum<Base::TransformDirection>(direction),
                          TarvoCoreToEnum<Base::TransformOrigin>(origin), applyForEach,
                          TarvoCoreChangesAnswer(std::move(completion)));
}

// The rotation is one of the TransformRotation choices and not an angle. A free angle goes through
// transformSelectionWithScale.
void TarvoCoreActionCanvas::transformRotate(NSUInteger rotation, NSUInteger origin, bool applyForEach,
                                            ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformRotate(TarvoCoreToEnum<Base::TransformRotation>(rotation),
                            TarvoCoreToEnum<Base::TransformOrigin>(origin), applyForEach,
                            TarvoCoreChangesAnswer(std::move(completion)));
}

// Has no applyForEach switch, unlike flip and rotate; alignment and origin are the whole request
// besides the completion.
void TarvoCoreActionCanvas::transformAlign(NSUInteger alignment, NSUInteger origin, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformAlign(TarvoCoreToEnum<Base::TransformAlignment>(alignment),
                           TarvoCoreToEnum<Base::TransformOrigin>(origin),
                           TarvoCoreChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::transformDistribute(NSUInteger direction, NSUInteger origin, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Shares the TransformDirection type with flip, so a change to that enum's values affects both
    // commands as well as the gap form below.
    canvas->transformDistribute(TarvoCoreToEnum<Base::TransformDirection>(direction),
                                TarvoCoreToEnum<Base::TransformOrigin>(origin),
                                TarvoCoreChangesAnswer(std::move(completion)));
}

// Takes a direction but no origin, which sets it apart from transformDistribute.
void TarvoCoreActionCanvas::transformDistributeGaps(NSUInteger direction, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformDistributeGaps(TarvoCoreToEnum<Base::TransformDirection>(direction),
                                    TarvoCoreChangesAnswer(std::move(completion)));
}

// A query: its completion receives separate numbers and no changes, so it uses its own closure and
// neither of the shared answer helpers.
void TarvoCoreActionCanvas::transformParametersForSelectionAtOrigin(NSUInteger origin, bool asAbsolute,
                                                                    ParametersCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformParametersForSelection(
        TarvoCoreToEnum<Base::TransformOrigin>(origin), asAbsolute,
        [completion = std::move(completion)](const Events::TransformParametersResponse& p) {
            // The order follows the arguments of transformSelectionWithScale: scale, XY shear, YX
            // shear, rotation, translation. Only the first two components of scale and translation
            // are read, since the client's size and point are flat. The two shears are adjacent
            // doubles, so a swap would go unnoticed by the compiler.
            completion(TarvoCoreSize{p.scale[0], p.scale[1]}, p.shearXY[0], p.shearXY[1], p.rotationAngle,
                       TarvoCorePoint{p.translate[0], p.translate[1]});
        });
}

// Applies a whole numeric transform in one call and answers with the changes. For example scale
// {2, 1}, shears 0, angle 30 and translation {5, -3} are sent as scale (2, 1, 1), a turn of 30 and
// translation (5, -3, 0).
void TarvoCoreActionCanvas::transformSelectionWithScale(const TarvoCoreSize& scale, double shearAngleXY,
                                                        double shearAngleYX, double rotateAngle,
                                                        const TarvoCorePoint& translate, NSUInteger origin,
                                                        bool applyAbsolute, bool applyForEach,
                                                        ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The two booleans sit side by side, absolute before for-each, and must keep that order here
    // and in the update below.
    canvas->transformSelection(parametersOf(scale, shearAngleXY, shearAngleYX, rotateAngle, translate),
                               TarvoCoreToEnum<Base::TransformOrigin>(origin), applyAbsolute, applyForEach,
                               TarvoCoreChangesAnswer(std::move(completion)));
}

// Takes the same numbers as transformSelectionWithScale but no completion, so the client hears
// nothing back from an update; the answer belongs to transformSelectionEndWithCompletion.
void TarvoCoreActionCanvas::transformSelectionUpdateWithScale(const TarvoCoreSize& scale, double shearAngleXY,
                                                              double shearAngleYX, double rotateAngle,
                                                              const TarvoCorePoint& translate, NSUInteger origin,
                                                              bool applyAbsolute, bool applyForEach)
{
    const auto canvas = impl();
    canvas->transformSelectionUpdate(parametersOf(scale, shearAngleXY, shearAngleYX, rotateAngle, translate),
                                     TarvoCoreToEnum<Base::TransformOrigin>(origin), applyAbsolute, applyForEach);
}

void TarvoCoreActionCanvas::transformSelectionEndWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // No parameters travel with the end, so whatever it finishes has to come from what the canvas
    // already holds.
    canvas->transformSelectionEnd(TarvoCoreChangesAnswer(std::move(completion)));
}

// The paths are not named in the call: the canvas works on its own selection, and the client
// learns the outcome through the changes answer alone.
void TarvoCoreActionCanvas::editSelectedPathsResetBoundingBoxWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedPathsResetBoundingBox(TarvoCoreChangesAnswer(std::move(completion)));
}
