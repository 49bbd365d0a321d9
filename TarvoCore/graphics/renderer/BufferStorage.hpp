#pragma once

// A typed GPU buffer: the buffer, the processor address of its contents and
// the number of elements it holds.
//
//   BufferStorage<Backend, Math::double2> vertices(device, points.size(),
//                                                  GPU::Common::ResourceOptions::ManagedStorage,
//                                                  "Bezier Vertices");
//   std::ranges::copy(points, vertices.elements().begin());
//   vertices.buffer.modifiedAll();
//
// A storage made for 0 elements (or for more bytes than a buffer can hold)
// stays empty: no buffer, a null address and a count of 0. The buffer is
// made with managed storage when the given options are odd and with the
// default options otherwise; `options` keeps the value given.
//
// Failure contract: making never throws except for exhausted memory while
// copying the label; a buffer the device cannot make leaves the storage
// empty.

#include "TarvoCore/gpu/common/BufferDescriptor.hpp"
#include "TarvoCore/gpu/common/TextureEnumerations.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend, typename Element>
    struct BufferStorage
    {
        static_assert(std::is_trivially_copyable_v<Element>, "buffer elements are copied byte for byte");

        using ResourceOptions = Foundation::GPU::Common::ResourceOptions;

        typename Backend::Buffer buffer{};
        Element* contents = nullptr;
        std::uint64_t count = 0;
        ResourceOptions options = ResourceOptions::Default;

        BufferStorage() noexcept = default;

        BufferStorage(const typename Backend::Device& device, std::uint64_t elementCount, ResourceOptions resourceOptions,
                      std::string label)
            : options(resourceOptions)
        {
            if (elementCount == 0 || elementCount > std::numeric_limits<std::uint64_t>::max() / sizeof(Element))
                return;
            Foundation::GPU::Common::BufferDescriptor descriptor;
            descriptor.label = std::move(label);
            descriptor.resourceOptions = (static_cast<std::uint32_t>(resourceOptions) & 1u) != 0
                                             ? ResourceOptions::ManagedStorage
                                             : ResourceOptions::Default;
            buffer = device.makeBuffer(elementCount * sizeof(Element), descriptor);
            if (!buffer)
                return;
            contents = reinterpret_cast<Element*>(buffer.content().data());
            count = buffer.length() / sizeof(Element);
        }

        BufferStorage(BufferStorage&& other) noexcept
            : buffer(std::move(other.buffer)), contents(std::exchange(other.contents, nullptr)),
              count(std::exchange(other.count, 0)), options(other.options)
        {
        }

        BufferStorage& operator=(BufferStorage&& other) noexcept
        {
            if (this != &other)
            {
                buffer = std::move(other.buffer);
                contents = std::exchange(other.contents, nullptr);
                count = std::exchange(other.count, 0);
                options = other.options;
            }
            return *this;
        }

        BufferStorage(const BufferStorage&) = delete;
        BufferStorage& operator=(const BufferStorage&) = delete;

        /// The number of elements a reader takes: `count` for the default and
        /// managed options, the buffer's current length for private storage,
        /// 0 for any other options.
        [[nodiscard]] std::uint64_t elementCount() const noexcept
        {
            switch (static_cast<std::uint32_t>(options))
            {
            case 0:
            case 1:
                return count;
            case 2:
                return buffer.length() / sizeof(Element);
            default:
                return 0;
            }
        }

        /// The elements, writable; empty for an empty storage.
        [[nodiscard]] std::span<Element> elements() const noexcept
        {
            return contents != nullptr ? std::span<Element>(contents, static_cast<std::size_t>(count))
                                       : std::span<Element>();
        }
    };
} // namespace TarvoCore::Graphics::Renderer
