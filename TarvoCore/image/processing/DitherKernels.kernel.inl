// Ordered and error-diffusion dithering of one element type,
// TARVO_KERNEL_TYPE; tarvo_type_kernels compiles this template once per type.

#include "TarvoCore/image/processing/DitherTransform.hpp"

#include "TarvoCore/image/processing/ErrorDiffusion.hpp"
#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"
#include "TarvoCore/math/ElementCast.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        namespace Vector = Math::Vector;

        template <typename T>
        using DitherWorking =
            std::conditional_t<(std::is_integral_v<T> && sizeof(T) <= 2) || std::is_same_v<T, Math::Half> ||
                                   std::is_same_v<T, float>,
                               float,
                               std::conditional_t<sizeof(T) == 4 || std::is_same_v<T, double>, double, long double>>;

        // The normalised form of a pixel in W, and back.
        template <typename T, std::size_t N>
        [[nodiscard]] inline Vector::packed_vec<DitherWorking<T>, N> readNormalised(
            const Vector::packed_vec<T, N>& pixel) noexcept
        {
            using W = DitherWorking<T>;
            if constexpr (std::is_same_v<T, W>)
                return pixel;
            else
                return Vector::normalisedCast<W, T, N>(pixel);
        }

        template <typename T, std::size_t N>
        [[nodiscard]] inline Vector::packed_vec<T, N> writeNormalised(
            const Vector::packed_vec<DitherWorking<T>, N>& values) noexcept
        {
            using W = DitherWorking<T>;
            if constexpr (std::is_same_v<T, W>)
                return values;
            else
                return Vector::normalisedCast<T, W, N>(values);
        }

        template <typename T, std::size_t N, typename E, std::size_t S>
        Container::StorageVariant ApplyDitherTransform(const Container::Storage<T, N>& source,
                                                       const ThresholdMatrix<E, S>& matrix, std::uint64_t levels,
                                                       const KernelOptions& options)
        {
            using W = DitherWorking<T>;
            Container::StorageVariant result;
            auto& target = makeStorage<T, N>(result, source.format, source.encoding, source.size);
            const W steps = static_cast<W>(levels - 1);
            const W step = W(1) / steps;
            const std::uint64_t height = static_cast<std::uint64_t>(target.height());
            const std::uint64_t rows = target.countPerVolume / target.countPerRow;
            const std::uint64_t available = source.data.size();
            forEachRowSpan(target.countPerRow, rows, options.threads,
                           [&](std::uint64_t first, std::uint64_t length)
                           {
                               const std::uint64_t row = first / target.countPerRow;
                               const std::uint64_t x0 = first % target.countPerRow;
                               const auto& thresholds = matrix[(row % height) % S];
                               // Pixels past the source's (a storage without
                               // pixels) are dithered from 0.
                               const std::uint64_t readable =
                                   first >= available ? 0 : std::min(length, available - first);
                               const auto* in = source.data.data() + first;
                               auto* out = target.data.data() + first;
                               for (std::uint64_t k = 0; k < length; ++k)
                               {
                                   const W t = static_cast<W>(thresholds[(x0 + k) % S]);
                                   auto v = k < readable ? readNormalised<T, N>(in[k]) : Vector::packed_vec<W, N>{};
                                   for (std::size_t c = 0; c < N; ++c)
                                       v.elements[c] = std::floor(v.elements[c] * steps + t) * step;
                                   out[k] = writeNormalised<T, N>(v);
                               }
                           });
            return result;
        }

        // In place: the image was handed over, so it is the working copy.
        template <typename T, std::size_t N>
        void diffuse(Container::Storage<T, N>& copy, DitherMode mode, std::uint64_t levels)
        {
            using W = DitherWorking<T>;
            const auto read = [](const Vector::packed_vec<T, N>& pixel) { return readNormalised<T, N>(pixel); };
            const auto write = [](const Vector::packed_vec<W, N>& values) { return writeNormalised<T, N>(values); };
            switch (mode)
            {
            case DitherMode::FloydSteinberg:
                diffuseErrors<W, FloydSteinbergDiffusionKernel>(copy, levels, read, write);
                break;
            case DitherMode::Atkinson:
                diffuseErrors<W, AtkinsonDiffusionKernel>(copy, levels, read, write);
                break;
            case DitherMode::Stucky:
                diffuseErrors<W, StuckyDiffusionKernel>(copy, levels, read, write);
                break;
            default:
                diffuseErrors<W, SierraDiffusionKernel>(copy, levels, read, write);
                break;
            }
        }

        template <typename T, std::size_t N>
        std::optional<Container::StorageVariant> dither(Container::Storage<T, N>& source, DitherMode mode,
                                                        std::uint64_t levels, const KernelOptions& options)
        {
            switch (mode)
            {
            case DitherMode::Nasik: return ApplyDitherTransform(source, thresholdMatrices().nasik, levels, options);
            case DitherMode::Bayer: return ApplyDitherTransform(source, thresholdMatrices().bayer, levels, options);
            case DitherMode::BlueNoise:
                return ApplyDitherTransform(source, thresholdMatrices().blueNoise, levels, options);
            case DitherMode::FloydSteinberg:
            case DitherMode::Atkinson:
            case DitherMode::Stucky:
            case DitherMode::Sierra: diffuse(source, mode, levels); return std::nullopt;
            default: return std::nullopt;
            }
        }
    } // namespace

    template <typename T>
    std::optional<Container::StorageVariant> ditherKernel(Container::StorageVariant& image, DitherMode mode,
                                                          std::uint64_t levels, const KernelOptions& options)
    {
        if (levels < 2)
            return std::nullopt;
        switch (image.index() % 4)
        {
        case 0: return dither(std::get<Container::Storage<T, 1>>(image.base()), mode, levels, options);
        case 1: return dither(std::get<Container::Storage<T, 2>>(image.base()), mode, levels, options);
        case 2: return dither(std::get<Container::Storage<T, 3>>(image.base()), mode, levels, options);
        default: return dither(std::get<Container::Storage<T, 4>>(image.base()), mode, levels, options);
        }
    }

    template std::optional<Container::StorageVariant> ditherKernel<TARVO_KERNEL_TYPE>(Container::StorageVariant&,
                                                                                      DitherMode, std::uint64_t,
                                                                                      const KernelOptions&);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
