// The client canvas's handle drag and angle steps: the client's vectors
// and flags become core values on the caller's thread, the answers are
// converted on the canvas task queue when the frame calls back, and the
// angle steps travel in radians while the client speaks degrees.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Scalar = TarvoCore::Foundation::Math::Scalar;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

[[nodiscard]] TarvoCoreDataVector toClient(const Vector3& v) noexcept { return {v[0], v[1], v[2]}; }

// Degrees to the radians the settings hold: value · π / 180.
[[nodiscard]] double toRadians(double degrees) noexcept { return degrees * 3.141592653589793 / 180.0; }

} // namespace

// The record is filled afresh on every call, so each drag step sends the flags as they read at
// that moment and not as they stood when the drag began.
TarvoCore::Graphics::Interaction::Base::TransformFlags
TarvoCoreToTransformFlags(const std::shared_ptr<TarvoCoreDataTransformFlags>& flags) noexcept
{
    // No flags object means a default-built record; without this test the first accessor below
    // would go through a null pointer.
    if (!flags) {
        return {};
    }
    TarvoCore::Graphics::Interaction::Base::TransformFlags result;
    result.shouldCenterItems = flags->shouldCenterItems();
    result.shouldConstrainItems = flags->shouldConstrainItems();
    result.shouldModifyItems = flags->shouldModifyItems();
    result.shouldMergeItems = flags->shouldMergeItems();
    result.shouldDuplicateItems = flags->shouldDuplicateItems();
    return result;
}

// impl() comes first, so whatever it throws surfaces before a complaint about the completion. The
// completion is checked before the canvas is asked for anything and before std::move empties the
// local one.
void TarvoCoreActionCanvas::transformShearAngleStepWithCompletion(DoubleCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Scalar::degrees is applied to the answer on its way to the completion and undoes toRadians:
    // a stored step of π / 12 reaches the client as 15.
    TarvoCoreAwaitWithCompletion(canvas->transformShearAngleStep(), &Scalar::degrees, std::move(completion));
}

// Only scales the number: 15 is stored as about 0.2618. Zero, negative and NaN steps are not
// filtered here and reach the canvas as such.
void TarvoCoreActionCanvas::setTransformShearAngleStep(double transformShearAngleStep)
{
    impl()->setTransformShearAngleStep(toRadians(transformShearAngleStep));
}

void TarvoCoreActionCanvas::transformRotateAngleStepWithCompletion(DoubleCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(canvas->transformRotateAngleStep(), &Scalar::degrees, std::move(completion));
}

// Must use the same conversion as the getter undoes, or a step read back would differ from the one
// set: 45 goes in as about 0.7854 and comes out as 45.
void TarvoCoreActionCanvas::setTransformRotateAngleStep(double transformRotateAngleStep)
{
    impl()->setTransformRotateAngleStep(toRadians(transformRotateAngleStep));
}

// Takes no completion, so there is nothing to require and no answer to convert. Location and flags
// are turned into core values before the canvas is called, so it is not handed the client's own
// objects.
void TarvoCoreActionCanvas::transformInteractionBeginAt(const TarvoCoreDataVector& location, const Flags& flags)
{
    const auto canvas = impl();
    canvas->transformInteractionBegin(TarvoCoreToVector3(location), TarvoCoreToTransformFlags(flags));
}

void TarvoCoreActionCanvas::transformInteractionScaleAt(const TarvoCoreDataVector& location, const Flags& flags,
                                                        ScaleCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The closure takes the completion over by move because the answer arrives later on the canvas
    // task queue, when this call's parameters may be gone; a capture by reference would dangle.
    canvas->transformInteractionScale(
        TarvoCoreToVector3(location), TarvoCoreToTransformFlags(flags),
        [completion = std::move(completion)](const Events::TransformScaleResponse& response) {
            // Scale goes first and position second. Both have the same vector type, so swapping
            // them would still compile and give the client wrong numbers.
            completion(toClient(response.scale), toClient(response.position));
        });
}

void TarvoCoreActionCanvas::transformInteractionShearAt(const TarvoCoreDataVector& location, const Flags& flags,
                                                        DoubleCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The canvas call itself returns no angle: the single number reaches the client through the
    // closure, which owns the completion until then.
    canvas->transformInteractionShear(
        TarvoCoreToVector3(location), TarvoCoreToTransformFlags(flags),
        [completion = std::move(completion)](const Events::TransformShearResponse& response) {
            completion(response.angle);
        });
}

void TarvoCoreActionCanvas::transformInteractionRotateAt(const TarvoCoreDataVector& location, const Flags& flags,
                                                         DoubleCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Same path as the shear step with its own response type; a change to how the closure holds
    // the completion belongs in all four drag steps.
    canvas->transformInteractionRotate(
        TarvoCoreToVector3(location), TarvoCoreToTransformFlags(flags),
        [completion = std::move(completion)](const Events::TransformRotateResponse& response) {
            completion(response.angle);
        });
}

void TarvoCoreActionCanvas::transformInteractionTranslateAt(const TarvoCoreDataVector& location, const Flags& flags,
                                                            TranslateCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformInteractionTranslate(
        TarvoCoreToVector3(location), TarvoCoreToTransformFlags(flags),
        [completion = std::move(completion)](const Events::TransformTranslateResponse& response) {
            // The hint crosses as a plain integer, so the client depends on its numeric values.
            // Position precedes size, and again the compiler cannot tell the two vectors apart.
            completion(static_cast<NSInteger>(response.hint), toClient(response.position), toClient(response.size));
        });
}

// Carries no location, but the flags are read once more, so the end of the drag follows their
// state now. The answer is built by TarvoCoreSelectionChangesAnswer, which takes over the
// completion.
void TarvoCoreActionCanvas::transformInteractionEndWithFlags(const Flags& flags, TransformEndCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformInteractionEnd(TarvoCoreToTransformFlags(flags),
                                    TarvoCoreSelectionChangesAnswer(std::move(completion)));
}
