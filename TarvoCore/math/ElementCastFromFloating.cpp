// The element casts from the floating types to all twelve element types, 1 to 4 lanes.
#include "TarvoCore/math/ElementCast.hpp"
#include "TarvoCore/math/ElementCastKernels.hpp"

namespace TarvoCore::Foundation::Math::Vector {

TARVO_ELEMENT_CAST_FROM(Half)
TARVO_ELEMENT_CAST_FROM(float)
TARVO_ELEMENT_CAST_FROM(double)
TARVO_ELEMENT_CAST_FROM(long double)

} // namespace TarvoCore::Foundation::Math::Vector
