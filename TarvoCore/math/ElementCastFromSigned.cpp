// The element casts from the signed integers to all twelve element types, 1 to 4 lanes.
#include "TarvoCore/math/ElementCast.hpp"
#include "TarvoCore/math/ElementCastKernels.hpp"

namespace TarvoCore::Foundation::Math::Vector {

TARVO_ELEMENT_CAST_FROM(std::int8_t)
TARVO_ELEMENT_CAST_FROM(std::int16_t)
TARVO_ELEMENT_CAST_FROM(std::int32_t)
TARVO_ELEMENT_CAST_FROM(std::int64_t)

} // namespace TarvoCore::Foundation::Math::Vector
