// Settings and bundle information read from any bytes: what reads writes a
// text that reads back equal, and that text writes again unchanged.
#include "../common/FuzzEntry.hpp"

#include "docktile/support/PropertyList.hpp"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto list = TarvoSupport::parsePropertyList(bytes);
    if (!list) {
        if (list.error().empty())
            std::abort();
        return 0;
    }
    const auto text = TarvoSupport::propertyListText(*list);
    if (!text)
        return 0; // a number too large for a double, or a text that is no UTF-8
    const auto back = TarvoSupport::parsePropertyList(*text);
    if (!back || *back != *list)
        std::abort();
    const auto again = TarvoSupport::propertyListText(*back);
    if (!again || *again != *text)
        std::abort();
    return 0;
}
