#pragma once

// Channel shuffle: every pixel rebuilt from a list of selectors, one per
// output channel: a source channel number, Channel::ConstantZero or
// Channel::ConstantOne.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::Detail::ShuffleTransform(std::move(image), {2, 1, 0});            // BGR to RGB
//   steps.append(Processing::MakeShuffleTransform({0, 1, 2, Channel::ConstantOne}));     // add opaque alpha
//
// The element type, format, encoding and size stay; the channel count becomes
// the number of selectors. A selector that names no source channel gives 0.
//
// Failure contract: a variant without a value throws std::bad_variant_access;
// an empty selector list gives the image back unchanged. A result over the
// storage limit throws Debug::Exception, memory exhaustion std::bad_alloc.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <boost/container/static_vector.hpp>

#include <utility>

namespace TarvoCore::Foundation::Image::Processing
{
    using ShuffleSelectors = boost::container::static_vector<unsigned long, 4>;

    namespace Detail
    {
        [[nodiscard]] Container::StorageVariant ShuffleTransform(Container::StorageVariant&& image,
                                                                 const ShuffleSelectors& selectors);
        [[nodiscard]] Container::StorageVariant ShuffleTransform(Container::StorageVariant&& image,
                                                                 const ShuffleSelectors& selectors,
                                                                 const KernelOptions& options);
    } // namespace Detail

    struct ShuffleStep
    {
        ShuffleSelectors selectors;

        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const
        {
            return Detail::ShuffleTransform(std::move(image), selectors);
        }
    };

    [[nodiscard]] inline ShuffleStep MakeShuffleTransform(const ShuffleSelectors& selectors)
    {
        return {selectors};
    }
} // namespace TarvoCore::Foundation::Image::Processing
