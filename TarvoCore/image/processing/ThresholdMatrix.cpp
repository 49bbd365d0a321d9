/*
 * Builds the three dither matrices inside a function-local static, so the first caller pays for
 * the work and the language makes concurrent first callers wait until it is finished.
 */
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"

#include <memory>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        ThresholdMatrix<float, 4> makeNasikMatrix()
        {
            constexpr int odd[4][4] = {{1, 29, 7, 27}, {23, 11, 17, 13}, {25, 5, 31, 3}, {15, 19, 9, 21}};
            ThresholdMatrix<float, 4> matrix{};
            // The quotient is taken in double and rounded to float at the end: 29 gives about
            // 0.9667, and 31 gives about 1.0333, so entries can pass 1.
            for (std::size_t i = 0; i < 4; ++i)
                for (std::size_t j = 0; j < 4; ++j)
                    matrix[i][j] = static_cast<float>(static_cast<double>(odd[i][j]) / 30.0);
            return matrix;
        }
    } // namespace

    const ThresholdMatrices& thresholdMatrices()
    {
        // Half a megabyte: kept on the heap, built once, in this order.
        static const std::unique_ptr<const ThresholdMatrices> matrices = []
        {
            auto made = std::make_unique<ThresholdMatrices>();
            made->nasik = makeNasikMatrix();
            made->bayer = MakeBayerThresholdMatrix<128>();
            made->blueNoise = NormaliseThresholdMatrix<std::uint16_t, 128, float>(BlueNoiseThresholdMatrix);
            return made;
        }();
        return *matrices;
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
