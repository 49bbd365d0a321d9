/*
 * Builds the byte string by which FunctionCache tells shader function requests apart, and logs
 * requests made without a library.
 */
#include "TarvoCore/graphics/renderer/FunctionCache.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <cstdint>
#include <cstring>
#include <variant>

namespace TarvoCore::Graphics::Renderer::Detail
{
    namespace
    {
        // Copies the object's bytes with an explicit length, so zero bytes are kept. T must be
        // trivially copyable and free of padding, or equal values could give different keys.
        template <typename T>
        void appendRaw(std::string& key, const T& value)
        {
            char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            key.append(bytes, sizeof(T));
        }

        template <typename T>
        void appendValue(std::string& key, const T& value)
        {
            appendRaw(key, value);
        }

        // Chosen over the general overload for vectors; it appends element by element, so padding
        // in the vector type cannot enter the key.
        template <typename T, std::size_t N>
        void appendValue(std::string& key, const Foundation::GPU::Common::PackedVector<T, N>& value)
        {
            for (const T& element : value.values)
                appendRaw(key, element);
        }
    } // namespace

    std::string functionKeyOf(const Foundation::GPU::Common::FunctionDescriptor& descriptor)
    {
        std::string key;
        // The 6 covers two terminators and four option bytes; 24 covers index, alternative and a
        // value of up to 8 bytes.
        key.reserve(descriptor.name.size() + descriptor.specialisedName.size() + 6 +
                    descriptor.constantValues.size() * 24);
        key.append(descriptor.name).push_back('\0');
        key.append(descriptor.specialisedName).push_back('\0');
        appendRaw(key, static_cast<std::int32_t>(descriptor.options));
        for (const Foundation::GPU::Common::ConstantValueDescriptor& constant : descriptor.constantValues)
        {
            appendRaw(key, std::uint64_t{constant.index});
            // The alternative separates values of equal bytes but different types and fixes how
            // many bytes follow. Constants are keyed in the order given, so reordering them makes
            // a new entry.
            appendRaw(key, static_cast<std::uint64_t>(constant.value.index()));
            std::visit([&key](const auto& value) { appendValue(key, value); }, constant.value);
        }
        return key;
    }

    void logMissingLibrary(const Foundation::GPU::Common::FunctionDescriptor& descriptor) noexcept
    {
        try
        {
            Foundation::Debug::Error(TARVO_DEBUG_ERROR, "Failed to create function '", descriptor.name, "': ");
        }
        catch (...)
        {
            // Exhausted memory drops the entry; the handle is empty either way.
        }
    }

    template class FunctionCache<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer::Detail
