/*
 * Finds, cuts out, creates and copies rectangles of pixels in the first plane of a storage. Each
 * public function uses the storage's concrete type to reach the templates in the unnamed
 * namespace, so one body serves every element type and channel count. Crop and BlankLike get their
 * result from blankOf, which turns a size that cannot be allocated into the empty result. Crop and
 * Blit clip their rectangle in 64-bit arithmetic and then hand it to copyRows, which does no
 * bounds checks of its own.
 */
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/UnfilledStorage.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace TarvoCore::Foundation::Image::Processing
{
    namespace
    {
        // The alpha channel of N channels in `format`, or -1 when the format
        // is not the alpha format of that count.
        template <std::size_t N>
        [[nodiscard]] int alphaChannel(Channel::Format format) noexcept
        {
            // The count and the label must agree: an RGBA label on a three-channel storage gives
            // -1, so elements[channel] is never indexed past the pixel's N elements.
            if constexpr (N == 1)
                return format == Channel::Format::A ? 0 : -1;
            else if constexpr (N == 2)
                return format == Channel::Format::YA ? 1 : -1;
            else if constexpr (N == 4)
                return format == Channel::Format::RGBA ? 3 : -1;
            else
                return -1;
        }

        template <typename T>
        [[nodiscard]] bool visible(T alpha) noexcept
        {
            if constexpr (std::is_same_v<T, Math::Half>)
                return static_cast<float>(alpha) > 0.0f;
            else
                return alpha > T(0); // NaN compares false
        }

        // Shrinks the box row by row, scanning each row inwards from both ends, so pixels between
        // the first and last visible one are not read. The caller has already ruled out empty
        // storages.
        template <typename T, std::size_t N>
        std::optional<PixelBox> alphaBounds(const Container::Storage<T, N>& image)
        {
            const int width = image.width();
            const int height = image.height();
            const int channel = alphaChannel<N>(image.format);
            // Without alpha every pixel counts as visible, so the whole plane is returned and no
            // pixel is read.
            if (channel < 0)
                return PixelBox{{0, 0}, {width, height}};
            const auto at = [&](int x, int y) { return visible(image.data[image.indexOf(x, y)].elements[channel]); };
            // Inverted start values: the first visible row replaces all four, and maxX still at -1
            // after the loop means that nothing was visible.
            int minX = width, minY = height, maxX = -1, maxY = -1;
            for (int y = 0; y < height; ++y)
            {
                int first = 0;
                while (first < width && !at(first, y))
                    ++first;
                if (first == width)
                    continue;
                int last = width - 1;
                // This scan needs no test for a missing pixel, because the one at first is known
                // to be visible. With only columns 1 and 3 of 5 visible, first is 1 and last is 3.
                while (last > first && !at(last, y))
                    --last;
                minX = std::min(minX, first);
                maxX = std::max(maxX, last);
                minY = std::min(minY, y);
                // Rows are visited in rising order, so the latest visible row is the lowest one
                // and needs no std::max.
                maxY = y;
            }
            if (maxX < 0)
                return std::nullopt;
            // The maxima are inclusive pixel positions; adding 1 makes the box half-open, so
            // columns 1 to 3 become [1, 4).
            return PixelBox{{minX, minY}, {maxX + 1, maxY + 1}};
        }

        // A storage of the image's alternative and w x h x 1 pixels, zero-
        // filled unless `zeroed` is false (the caller then writes every
        // pixel), or the empty result when no such storage can be made.
        template <typename T, std::size_t N>
        Container::StorageVariant blankOf(const Container::Storage<T, N>& image, std::int64_t w, std::int64_t h,
                                          bool zeroed = true)
        {
            // Must come before the casts to int below, which would otherwise cut a large 64-bit
            // size down to a wrong one.
            if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX)
                return {};
            Container::StorageVariant result;
            try
            {
                const Container::Size size{static_cast<int>(w), static_cast<int>(h), 1};
                if (zeroed)
                    Detail::makeStorage<T, N>(result, image.format, image.encoding, size);
                else
                    Container::Detail::MakeStorage(Channel::typeOf<T>, N, image.format, image.encoding, size, result,
                                                   Container::unfilled);
            }
            catch (const Debug::Exception&)
            {
                // A fresh empty variant is returned here rather than result, whatever state the
                // failed allocation left that in.
                return {};
            }
            catch (const std::bad_alloc&)
            {
                return {};
            }
            return result;
        }

        // Row copies between plane 0 of two storages of one alternative;
        // rectangles already clipped to both.
        template <typename T, std::size_t N>
        void copyRows(const Container::Storage<T, N>& from, std::int64_t fx, std::int64_t fy,
                      Container::Storage<T, N>& to, std::int64_t tx, std::int64_t ty, std::int64_t w,
                      std::int64_t h) noexcept
        {
            // The cast to an unsigned size needs w to be positive, which both callers check before
            // the call.
            const std::size_t bytes = static_cast<std::size_t>(w) * Container::Storage<T, N>::bytesPerElement;
            // Both offsets are worked out anew for each row, since the two storages may differ in
            // width.
            for (std::int64_t k = 0; k < h; ++k)
                std::memmove(to.data.data() + to.indexOf(static_cast<int>(tx), static_cast<int>(ty + k)),
                             from.data.data() + from.indexOf(static_cast<int>(fx), static_cast<int>(fy + k)), bytes);
        }
    } // namespace

    std::optional<PixelBox> AlphaBounds(const Container::StorageVariant& image)
    {
        return Detail::withStorage(image, [](const auto& storage) -> std::optional<PixelBox>
        {
            if (storage.data.empty() || storage.width() <= 0 || storage.height() <= 0 || storage.depth() <= 0)
                return std::nullopt;
            return alphaBounds(storage);
        });
    }

    Container::StorageVariant Crop(const Container::StorageVariant& image, const PixelBox& region)
    {
        return Detail::withStorage(image, [&](const auto& storage) -> Container::StorageVariant
        {
            if (!image.isValid())
                return {};
            const std::int64_t minX = region.min[0], minY = region.min[1];
            // Widening before the subtraction matters: a region from INT_MIN to INT_MAX has a
            // width of 4294967295, which overflows int but is simply refused by blankOf here.
            const std::int64_t w = std::int64_t{region.max[0]} - minX;
            const std::int64_t h = std::int64_t{region.max[1]} - minY;
            // Clips the region to the image. For a 10 x 10 image and the region (-2, -1) to (3,
            // 2), the result is 5 x 3, the clipped part is (0, 0) to (3, 2), and it lands at (2,
            // 1) in the result; the rest stays zero.
            const std::int64_t x0 = std::max<std::int64_t>(minX, 0);
            const std::int64_t y0 = std::max<std::int64_t>(minY, 0);
            const std::int64_t x1 = std::min<std::int64_t>(storage.width(), region.max[0]);
            const std::int64_t y1 = std::min<std::int64_t>(storage.height(), region.max[1]);
            // A region inside the image is wholly written by the copyRows
            // below (its h rows of w pixels): it needs no zero fill.
            const bool inside = x0 == minX && y0 == minY && x1 == region.max[0] && y1 == region.max[1];
            Container::StorageVariant result = blankOf(storage, w, h, !inside);
            if (!result.isValid())
                return result;
            // blankOf made the same alternative as the source, so this std::get finds its type.
            auto& target = std::get<std::remove_cvref_t<decltype(storage)>>(result.base());
            // A region wholly outside the image fails this test and gives a zero-filled result of
            // the full requested size, not the empty one. The test also keeps a negative width
            // away from copyRows.
            if (x0 < x1 && y0 < y1)
                copyRows(storage, x0, y0, target, x0 - minX, y0 - minY, x1 - x0, y1 - y0);
            return result;
        });
    }

    Container::StorageVariant BlankLike(const Container::StorageVariant& image, const Math::Vector::vec<int, 2>& size)
    {
        return Detail::withStorage(image, [&](const auto& storage) -> Container::StorageVariant
        {
            if (!image.isValid())
                return {};
            return blankOf(storage, size[0], size[1]);
        });
    }

    bool Blit(const Container::StorageVariant& source, const PixelBox& region, Container::StorageVariant& destination,
              const Math::Vector::vec<int, 2>& position)
    {
        // Checked first, so that a source without a value throws even when the destination has
        // none either.
        if (source.valueless_by_exception())
            throw std::bad_variant_access();
        // Equal indexes mean the same element type and channel count, which the std::get below
        // relies on.
        if (destination.valueless_by_exception() || destination.index() != source.index())
            return false;
        if (!source.isValid() || !destination.isValid())
            return false;
        return Detail::withStorage(source, [&](const auto& from) -> bool
        {
            auto& to = std::get<std::remove_cvref_t<decltype(from)>>(destination.base());
            // 64-bit arithmetic throughout: corners and positions may be
            // anywhere in the int range.
            const std::int64_t minX = region.min[0], minY = region.min[1];
            std::int64_t sx0 = std::max<std::int64_t>(minX, 0);
            std::int64_t sy0 = std::max<std::int64_t>(minY, 0);
            std::int64_t sx1 = std::min<std::int64_t>(from.width(), region.max[0]);
            std::int64_t sy1 = std::min<std::int64_t>(from.height(), region.max[1]);
            // Where the clipped source corner lands in the destination: pixels cut off at the
            // source's left or top edge move the target by the same amount.
            std::int64_t dx0 = std::int64_t{position[0]} + sx0 - minX;
            std::int64_t dy0 = std::int64_t{position[1]} + sy0 - minY;
            // A start left of the destination skips that many source columns. With position -10,
            // region 0 to 64 and a destination 40 wide, sx0 becomes 10 and dx0 becomes 0.
            if (dx0 < 0)
            {
                sx0 -= dx0;
                dx0 = 0;
            }
            if (dy0 < 0)
            {
                sy0 -= dy0;
                dy0 = 0;
            }
            // Depends on the adjusted sx0 and dx0, so it has to follow the steps above. In the
            // same example sx1 becomes min(64, 10 + 40 - 0) = 50, and 40 columns are copied.
            sx1 = std::min(sx1, sx0 + to.width() - dx0);
            sy1 = std::min(sy1, sy0 + to.height() - dy0);
            // No overlap is a success with nothing to copy, unlike the mismatches above that
            // return false.
            if (sx1 <= sx0 || sy1 <= sy0)
                return true;
            copyRows(from, sx0, sy0, to, dx0, dy0, sx1 - sx0, sy1 - sy0);
            return true;
        });
    }
} // namespace TarvoCore::Foundation::Image::Processing
