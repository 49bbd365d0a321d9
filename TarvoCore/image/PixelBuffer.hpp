#pragma once

// The pixel array of an image storage: a contiguous, owned array of trivially
// copyable pixel records, zero-filled on creation.
//
// Zero filling comes from the allocator (calloc), not from constructing every
// element, so making a large storage touches no memory until it is written;
// copies are one memcpy. The interface is the read/write part of a vector:
// data(), size(), empty(), begin()/end(), operator[], front()/back(), bytes().
//
// Failure contract: making or copying a non-empty buffer throws std::bad_alloc
// when memory runs out (the buffer then holds nothing). Element access is not
// checked. A default-made buffer is empty and allocates nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Image::Container
{
    namespace Detail
    {
        /// count x size zero bytes, aligned for any scalar; throws
        /// std::bad_alloc on failure or when the byte count overflows.
        [[nodiscard]] void* allocateZeroed(std::size_t count, std::size_t size);
        /// A copy of `bytes` bytes of source; throws std::bad_alloc on failure.
        [[nodiscard]] void* allocateCopy(const void* source, std::size_t bytes);
        void release(void* memory) noexcept;
    } // namespace Detail

    template <typename E>
    class PixelBuffer
    {
        static_assert(std::is_trivially_copyable_v<E>, "pixels are copied as bytes");
        static_assert(alignof(E) <= alignof(std::max_align_t), "pixels come from calloc");

    public:
        using value_type = E;
        using size_type = std::size_t;
        using iterator = E*;
        using const_iterator = const E*;

        PixelBuffer() noexcept = default;

        /// count zero-filled elements.
        explicit PixelBuffer(std::size_t count)
            : m_data(count == 0 ? nullptr : static_cast<E*>(Detail::allocateZeroed(count, sizeof(E)))),
              m_size(count)
        {
        }

        PixelBuffer(const PixelBuffer& other)
            : m_data(other.m_size == 0 ? nullptr
                                        : static_cast<E*>(Detail::allocateCopy(other.m_data, other.bytes()))),
              m_size(other.m_size)
        {
        }

        PixelBuffer(PixelBuffer&& other) noexcept
            : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
        {
        }

        PixelBuffer& operator=(const PixelBuffer& other)
        {
            if (this != &other)
            {
                PixelBuffer copy(other);
                swap(copy);
            }
            return *this;
        }

        PixelBuffer& operator=(PixelBuffer&& other) noexcept
        {
            PixelBuffer moved(std::move(other));
            swap(moved);
            return *this;
        }

        ~PixelBuffer() { Detail::release(m_data); }

        void swap(PixelBuffer& other) noexcept
        {
            std::swap(m_data, other.m_data);
            std::swap(m_size, other.m_size);
        }

        [[nodiscard]] E* data() noexcept { return m_data; }
        [[nodiscard]] const E* data() const noexcept { return m_data; }
        [[nodiscard]] std::size_t size() const noexcept { return m_size; }
        [[nodiscard]] bool empty() const noexcept { return m_size == 0; }
        [[nodiscard]] std::size_t bytes() const noexcept { return m_size * sizeof(E); }

        [[nodiscard]] E* begin() noexcept { return m_data; }
        [[nodiscard]] E* end() noexcept { return m_data + m_size; }
        [[nodiscard]] const E* begin() const noexcept { return m_data; }
        [[nodiscard]] const E* end() const noexcept { return m_data + m_size; }

        [[nodiscard]] E& operator[](std::size_t index) noexcept { return m_data[index]; }
        [[nodiscard]] const E& operator[](std::size_t index) const noexcept { return m_data[index]; }
        [[nodiscard]] E& front() noexcept { return m_data[0]; }
        [[nodiscard]] const E& front() const noexcept { return m_data[0]; }
        [[nodiscard]] E& back() noexcept { return m_data[m_size - 1]; }
        [[nodiscard]] const E& back() const noexcept { return m_data[m_size - 1]; }

        [[nodiscard]] std::span<E> span() noexcept { return {m_data, m_size}; }
        [[nodiscard]] std::span<const E> span() const noexcept { return {m_data, m_size}; }

    private:
        E* m_data = nullptr;
        std::size_t m_size = 0;
    };
} // namespace TarvoCore::Foundation::Image::Container
