#pragma once

// The twelve element types of image storages, in the order of their
// Channel::Type numbers, and the traits that tie a C++ type to its number.
//
// TARVO_IMAGE_FOR_EACH_ELEMENT_TYPE(X) expands X(Name, CppType) once per type,
// Int8 first and LDouble last. It is also the list from which the build writes
// one translation unit per type for every kernel template (*.kernel.inl, see
// cmake/TarvoTypeKernels.cmake), so that no widely included header carries
// pixel loops and no translation unit holds all twelve types:
//
//   // MyKernel.hpp (light):      template <typename T> StorageVariant myKernel(const StorageVariant&);
//   // MyKernel.kernel.inl:       defines myKernel, then
//   //                            template StorageVariant myKernel<TARVO_KERNEL_TYPE>(const StorageVariant&);
//   // MyOperation.cpp:           forElementType(image.type(), [&]<typename T>(std::type_identity<T>) {
//   //                                result = myKernel<T>(image); });
//
// The build compiles MyKernel.kernel.inl as MyKernelInt8.cpp ... MyKernelLDouble.cpp
// with TARVO_KERNEL_TYPE_NAME and TARVO_KERNEL_TYPE defined; re-run cmake
// after adding a template. The entries below must keep the form X(Name, CppType),
// one a line: the build reads them.

#include "TarvoCore/image/Channel.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#define TARVO_IMAGE_FOR_EACH_ELEMENT_TYPE(X) \
    X(Int8, std::int8_t)                     \
    X(Int16, std::int16_t)                   \
    X(Int32, std::int32_t)                   \
    X(Int64, std::int64_t)                   \
    X(UInt8, std::uint8_t)                   \
    X(UInt16, std::uint16_t)                 \
    X(UInt32, std::uint32_t)                 \
    X(UInt64, std::uint64_t)                 \
    X(Half, ::TarvoCore::Foundation::Math::Half) \
    X(Float, float)                          \
    X(Double, double)                        \
    X(LDouble, long double)

namespace TarvoCore::Foundation::Image::Channel
{
    /// The element type with the given number (Int8 to LDouble).
    template <Type type>
    struct ElementOf;

#define TARVO_IMAGE_ELEMENT_OF(Name, CppType) \
    template <>                               \
    struct ElementOf<Type::Name>              \
    {                                         \
        using type = CppType;                 \
    };
    TARVO_IMAGE_FOR_EACH_ELEMENT_TYPE(TARVO_IMAGE_ELEMENT_OF)
#undef TARVO_IMAGE_ELEMENT_OF

    template <Type type>
    using Element = typename ElementOf<type>::type;

    /// The Channel::Type number of an element type; Unspecified for any
    /// type that is not an image element type.
    template <typename T>
    inline constexpr Type typeOf = []
    {
        using U = std::remove_cv_t<T>;
#define TARVO_IMAGE_TYPE_OF(Name, CppType) \
    if constexpr (std::is_same_v<U, CppType>) \
        return Type::Name;                 \
    else
        TARVO_IMAGE_FOR_EACH_ELEMENT_TYPE(TARVO_IMAGE_TYPE_OF)
#undef TARVO_IMAGE_TYPE_OF
        return Type::Unspecified;
    }();

    /// True for the twelve image element types.
    template <typename T>
    concept ImageElement = typeOf<T> != Type::Unspecified;

    /// The alternative index of Storage<T,N> in the storage variant:
    /// 4 x (type - 1) + (N - 1).
    template <ImageElement T, std::size_t N>
        requires(N >= 1 && N <= 4)
    inline constexpr std::size_t alternativeIndex = 4 * (static_cast<std::size_t>(typeOf<T>) - 1) + (N - 1);

    /// Calls f(std::type_identity<T>{}) with the element type T of `type` and
    /// returns true; returns false without calling f for Unspecified and
    /// unknown values. The one switch of an operation that hands a storage
    /// to per-type kernels:
    ///
    ///   forElementType(image.type(), [&]<typename T>(std::type_identity<T>) { result = myKernel<T>(image); });
    template <typename F>
    bool forElementType(Type type, F&& f)
    {
        switch (type)
        {
#define TARVO_IMAGE_ELEMENT_CASE(Name, CppType) \
    case Type::Name:                            \
        f(std::type_identity<CppType>{});       \
        return true;
            TARVO_IMAGE_FOR_EACH_ELEMENT_TYPE(TARVO_IMAGE_ELEMENT_CASE)
#undef TARVO_IMAGE_ELEMENT_CASE
        case Type::Unspecified:
            break;
        }
        return false;
    }

    /// The element type number of alternative index 0 to 47.
    [[nodiscard]] constexpr Type typeOfAlternative(std::size_t index) noexcept
    {
        return index < 48 ? static_cast<Type>(index / 4 + 1) : Type::Unspecified;
    }

    /// The channel count of alternative index 0 to 47.
    [[nodiscard]] constexpr Count countOfAlternative(std::size_t index) noexcept
    {
        return index < 48 ? index % 4 + 1 : 0;
    }
} // namespace TarvoCore::Foundation::Image::Channel
