#pragma once
// What the client canvas's methods share on the way in and out: a client
// vector as the core's vector, and a client completion wrapped as the
// core's answer of a change list, or of a selection and a change list. The
// wrapped answers convert on the canvas task queue when the frame calls
// back.
//
//   canvas->penInteractionCancel(TarvoCoreChangesAnswer(std::move(completion)));

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include <cstdint>
#include <utility>

// The client's x, y and z.
[[nodiscard]] inline TarvoCore::Foundation::Math::Vector::vec<double, 3>
TarvoCoreToVector3(const TarvoCoreDataVector& vector) noexcept
{
    return {vector.x, vector.y, vector.z};
}

// The changes as client layer changes.
[[nodiscard]] inline auto TarvoCoreChangesAnswer(TarvoCoreActionCanvas::ChangesCompletion completion)
{
    using Changes = TarvoCore::Graphics::Canvas::Events::ChangeList;
    return [completion = std::move(completion)](const Changes& changes) {
        completion(TarvoCoreToLayerChangeArray(changes));
    };
}

// The selection's status as a signed 32-bit value, its selected and
// actionable keys, then the changes.
[[nodiscard]] inline auto TarvoCoreSelectionChangesAnswer(TarvoCoreActionCanvas::TransformEndCompletion completion)
{
    using Response = TarvoCore::Graphics::Canvas::Events::SelectionInfoResponse;
    using Changes = TarvoCore::Graphics::Canvas::Events::ChangeList;
    return [completion = std::move(completion)](const Response& response, const Changes& changes) {
        completion(static_cast<NSInteger>(static_cast<std::int32_t>(response.status)),
                   TarvoCoreToObjcKeyArray(response.selectedKeys), TarvoCoreToObjcKeyArray(response.actionableKeys),
                   TarvoCoreToLayerChangeArray(changes));
    };
}
