/*
 * Checks that a call sequence passes an image through its steps in order, handing each result to
 * the next step. The steps are mostly Tag objects that write their number into the first free
 * pixel of a small image, so the finished pixels spell out the order in which they ran. blank()
 * supplies the image and tags() reads it back. The remaining tests cover steps that change the
 * storage type, the empty sequence, the lifetime of held steps and exceptions.
 */
#include "TarvoCore/image/CallSequence.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Functional = TarvoCore::Foundation::Functional;
    using Container::StorageVariant;

    // Appends its tag to pixel 0's channel list and widens nothing: the image
    // is a 4 x 1 UInt8 Y storage whose pixels record the steps in order.
    struct Tag
    {
        // Must not be 0, because a zero pixel counts as free and the next step would overwrite it.
        std::uint8_t tag;
        // Copies of a Tag share this pointer, so a weak pointer to it tells whether any copy is
        // still alive.
        std::shared_ptr<int> held = std::make_shared<int>(0);

        // Const, so that it can run from a const sequence. The image has room for four tags, and a
        // fifth would leave it unchanged.
        StorageVariant operator()(StorageVariant&& image) const
        {
            auto& storage = std::get<Container::Storage<std::uint8_t, 1>>(image);
            for (auto& pixel : storage.data)
                if (pixel[0] == 0)
                {
                    pixel[0] = tag;
                    break;
                }
            return std::move(image);
        }
    };

    StorageVariant blank()
    {
        // The tests count on these pixels starting at zero.
        return Container::MakeStorage(Channel::Type::UInt8, Channel::Format::Y, Channel::Encoding::Literal, {4, 1, 1});
    }

    std::vector<int> tags(const StorageVariant& image)
    {
        std::vector<int> result;
        for (const auto& pixel : std::get<Container::Storage<std::uint8_t, 1>>(image).data)
            result.push_back(pixel[0]);
        return result;
    }

    TEST(CallSequenceTest, StepsRunInOrderOnEachResult)
    {
        const Functional::CallSequence sequence(Tag{3}, Tag{1}, Tag{2});
        EXPECT_EQ(sequence.size(), 3u);
        const StorageVariant result = sequence(blank());
        EXPECT_EQ(tags(result), (std::vector<int>{3, 1, 2, 0}));
    }

    TEST(CallSequenceTest, StepsMayReturnNewStoragesAndTakeConstReferences)
    {
        Functional::CallSequence sequence;
        EXPECT_TRUE(sequence.empty());
        sequence.append(Tag{5});
        // A step that reads a const reference and returns a different storage.
        sequence.append([](const StorageVariant& image) {
            // The step returns another alternative of the variant, so the result cannot be the
            // input storage written in place.
            auto wide = Container::MakeStorage(Channel::Type::Float, Channel::Format::Y, Channel::Encoding::Literal,
                                               image.size());
            std::get<Container::Storage<float, 1>>(wide).data[0][0] =
                std::get<Container::Storage<std::uint8_t, 1>>(image).data[0][0];
            return wide;
        });
        const StorageVariant result = sequence(blank());
        // The number is the position of the float Y storage in the variant, so reordering the
        // alternatives breaks this line.
        ASSERT_EQ(result.index(), 36u);
        EXPECT_EQ((std::get<Container::Storage<float, 1>>(result).data[0][0]), 5.0f);
    }

    TEST(CallSequenceTest, EmptySequencePassesTheImageThrough)
    {
        StorageVariant image = blank();
        // Taken before the image is moved away. The same address at the end shows that no pixels
        // were copied.
        const void* pixels = image.pointer();
        const StorageVariant result = Functional::CallSequence()(std::move(image));
        EXPECT_EQ(result.pointer(), pixels);
    }

    TEST(CallSequenceTest, HoldsCopiesAndReleasesThemWithTheSequence)
    {
        Tag step{7};
        const std::weak_ptr<int> watch = step.held;
        {
            const Functional::CallSequence sequence(step);
            // Drops the test's own reference, which leaves the sequence's copy of the step as the
            // sole owner. The copied sequence adds a second, and both go at the end of the block.
            step.held.reset();
            EXPECT_FALSE(watch.expired());
            const Functional::CallSequence copy = sequence;
            EXPECT_EQ(tags(copy(blank()))[0], 7);
        }
        EXPECT_TRUE(watch.expired());
    }

    TEST(CallSequenceTest, StepExceptionPassesOn)
    {
        // The first step succeeds, so the exception comes from the middle of a run and has to
        // leave the sequence with its type intact.
        const Functional::CallSequence sequence(Tag{1}, [](StorageVariant&&) -> StorageVariant {
            throw std::runtime_error("step failed");
        });
        EXPECT_THROW((void)sequence(blank()), std::runtime_error);
    }
} // namespace
