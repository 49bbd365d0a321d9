#pragma once

// A buffer of the software backend: zero-filled, 64-byte aligned CPU memory
// that kernels and the processor share directly.

#include "TarvoCore/gpu/software/Allocation.hpp"
#include "TarvoCore/gpu/software/Label.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        struct BufferObject
        {
            std::shared_ptr<Allocation> memory;
            std::uint32_t resourceOptions = 0;

            [[nodiscard]] std::span<std::byte> bytes() const noexcept
            {
                return memory ? std::span<std::byte>(memory->data(), static_cast<std::size_t>(memory->size()))
                              : std::span<std::byte>();
            }

            Label label;
        };
    } // namespace Detail

    class Buffer : public Wrapper<Detail::BufferObject>
    {
    public:
        using Wrapper::Wrapper;

        /// The buffer's bytes, writable; empty for the empty handle.
        [[nodiscard]] std::span<std::byte> content() const noexcept
        {
            return held ? held->bytes() : std::span<std::byte>();
        }

        /// The processor and the kernels share one memory: nothing to do.
        void modifiedAll() const noexcept {}

        [[nodiscard]] std::uint64_t length() const noexcept { return content().size(); }
        [[nodiscard]] std::string label() const { return held ? held->label.get() : std::string(); }
        void setLabel(std::string text) const
        {
            if (held)
                held->label.set(std::move(text));
        }
    };
} // namespace TarvoCore::Foundation::GPU::Software
