// The client canvas's text edit in place: the client's media type and
// bytes become core values on the caller's thread, and the edited text's
// box and matrix reach the client as a rectangle and an affine transform on
// the canvas task queue.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;

// The text's bytes as client data.
[[nodiscard]] TarvoCoreData toData(const TarvoCore::Data::CDATA& text)
{
    // The range is built from the text's length and not from a terminator, so zero bytes inside
    // the text are kept and an empty text gives empty data.
    const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
    return TarvoCoreData(bytes, bytes + text.size());
}

} // namespace

// The corners may come in either order on each axis: (10, 20) and (4, 50) give the origin (4, 20)
// and the size 6 by 30. The third axis is dropped.
TarvoCoreRect TarvoCoreToCGRect(const Events::Box3& box) noexcept
{
    const auto& a = box.min;
    const auto& b = box.max;
    return {{std::min(a[0], b[0]), std::min(a[1], b[1])}, {std::abs(b[0] - a[0]), std::abs(b[1] - a[1])}};
}

// The translation is read from row 3, the row-vector layout, so x' = a*x + c*y + tx. Reading
// column 3 instead would lose the offset. The entries for the third axis are left out.
TarvoCoreAffineTransform TarvoCoreToCGAffineTransform(const Events::Matrix4& matrix) noexcept
{
    return {.a = matrix(0, 0),
            .b = matrix(0, 1),
            .c = matrix(1, 0),
            .d = matrix(1, 1),
            .tx = matrix(3, 0),
            .ty = matrix(3, 1)};
}

void TarvoCoreActionCanvas::editTextInteractionBeginFlipY(bool flipY, double contentsScale,
                                                          TextTransformChanged transformChanged,
                                                          EditTextCompletion completion)
{
    const auto canvas = impl();
    if (!transformChanged) {
        Detail::throwArgumentRequired("transformChanged");
    }
    // Both callbacks are checked before either is moved into its lambda, so a missing one stops
    // the call before the edit begins.
    requireCompletion(completion);
    canvas->editTextInteractionBegin(
        flipY, contentsScale,
        [transformChanged = std::move(transformChanged)](const Events::Box3& box, const Events::Matrix4& matrix) {
            transformChanged(TarvoCoreToCGRect(box), TarvoCoreToCGAffineTransform(matrix));
        },
        [completion = std::move(completion)](const Events::EditTextResponse& response) {
            // Going through the signed 32-bit type fixes how the number widens: a media type with
            // all 32 bits set arrives as -1 and not as 4294967295.
            completion(static_cast<NSInteger>(static_cast<std::int32_t>(response.mediaType)), toData(response.text),
                       TarvoCoreToCGRect(response.frame), TarvoCoreToCGAffineTransform(response.transform));
        });
}

void TarvoCoreActionCanvas::editTextInteractionUpdateWithMediaType(NSUInteger mediaType, const TarvoCoreData* text)
{
    const auto canvas = impl();
    canvas->editTextInteractionUpdate(TarvoCoreToEnum<TarvoCore::Enum::MediaType>(mediaType), TarvoCoreToCDATA(text));
}

void TarvoCoreActionCanvas::editTextInteractionEndWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editTextInteractionEnd(TarvoCoreChangesAnswer(std::move(completion)));
}
