// The element casts from the unsigned integers to all twelve element types, 1 to 4 lanes.
#include "TarvoCore/math/ElementCast.hpp"
#include "TarvoCore/math/ElementCastKernels.hpp"

namespace TarvoCore::Foundation::Math::Vector {

TARVO_ELEMENT_CAST_FROM(std::uint8_t)
TARVO_ELEMENT_CAST_FROM(std::uint16_t)
TARVO_ELEMENT_CAST_FROM(std::uint32_t)
TARVO_ELEMENT_CAST_FROM(std::uint64_t)

} // namespace TarvoCore::Foundation::Math::Vector
