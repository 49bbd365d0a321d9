#pragma once

// Jump-flooding distance transform: for every pixel of a seed field, the
// offset to its nearest seed.
//
//   Container::Storage<float, 2> offsets =
//       Detail::ApplyDistanceTransform(std::move(seeds), &Math::Vector::distanceEuclideanSquared);
//
// The seed field is a Float RG storage in which a seed pixel holds its own
// normalised position (x / w, y / h, as float products with 1.0f / w and
// 1.0f / h) and every other pixel a far marker (S, S), S = max(w, h). The
// result holds, per pixel, the nearest seed's position minus the pixel's
// (for a field without seeds: (S, S) minus the pixel's position). Distances
// are measured by the metric between normalised positions.
//
// The passes: step 1, then P/2, P/4, ..., 2 for P the smallest power of two
// not below max(w, h) when that is 3 or more, then a last step 1 that turns
// positions into offsets. Each pass reads one buffer and writes the other;
// a candidate replaces the best only when strictly nearer, neighbours
// in the order (-1,+1), (0,+1), (+1,+1), (-1,0), (+1,0), (-1,-1), (0,-1),
// (+1,-1) times the step, positions outside the field clamped to its edge.
//
// Failure contract: the second buffer is made within the storage limit
// (tryMakeStorage); when it cannot be made the result is an empty storage (no
// pixels). Only the first plane is read. Results are the same for any thread
// count.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <vector>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    using NormalisedPosition = Math::Vector::vec<float, 2>;
    using DistanceMetric = float (*)(const NormalisedPosition&, const NormalisedPosition&) noexcept;

    /// Vector::distanceEuclideanSquared with the same float steps, visible to
    /// the compiler so the passes' inner loop inlines it (the flood's metric).
    struct SquaredDistance
    {
        [[nodiscard]] float operator()(const NormalisedPosition& a, const NormalisedPosition& b) const noexcept
        {
            const float dx = a[0] - b[0];
            const float dy = a[1] - b[1];
            return (0.0f + dx * dx) + dy * dy;
        }
    };

    struct DistanceTransformPass
    {
        using Result = NormalisedPosition (*)(const NormalisedPosition& seed, const NormalisedPosition& pixel);

        std::array<Math::Vector::vec<int, 2>, 8> offsets{};
        Result result = nullptr;

        DistanceTransformPass() noexcept = default;
        /// A pass of the given step that keeps the seed position, or (with
        /// `offset`) writes seed minus pixel position.
        DistanceTransformPass(int step, bool offset) noexcept;
    };

    /// The pass list of a w x h field.
    [[nodiscard]] std::vector<DistanceTransformPass> MakeDistanceTransformPasses(int width, int height);

    template <typename F>
    [[nodiscard]] Container::Storage<float, 2> ApplyDistanceTransform(Container::Storage<float, 2>&& field,
                                                                      const F& metric);
    template <typename F>
    [[nodiscard]] Container::Storage<float, 2> ApplyDistanceTransform(Container::Storage<float, 2>&& field,
                                                                      const F& metric, const KernelOptions& options);

    extern template Container::Storage<float, 2> ApplyDistanceTransform<DistanceMetric>(
        Container::Storage<float, 2>&&, const DistanceMetric&);
    extern template Container::Storage<float, 2> ApplyDistanceTransform<DistanceMetric>(
        Container::Storage<float, 2>&&, const DistanceMetric&, const KernelOptions&);
    extern template Container::Storage<float, 2> ApplyDistanceTransform<SquaredDistance>(
        Container::Storage<float, 2>&&, const SquaredDistance&);
    extern template Container::Storage<float, 2> ApplyDistanceTransform<SquaredDistance>(
        Container::Storage<float, 2>&&, const SquaredDistance&, const KernelOptions&);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
