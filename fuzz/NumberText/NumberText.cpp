// Number and key texts read from documents: the lenient and strict number
// readers and the key reader must accept any bytes, and a number the strict
// reader accepts must read the same through the lenient one.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace String = TarvoCore::Foundation::String;
namespace Hash = TarvoCore::Foundation::Hash;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double lenient = String::toNumeric(text);
    double strict = 0.0;
    const bool whole = String::toNumeric(text, strict);
    if (whole && !std::isnan(strict) && !(strict == lenient)) {
        std::abort();
    }
    if (!whole && !std::isnan(strict)) {
        std::abort();
    }
    if (!std::isnan(lenient)) {
        // The written text of what was read reads back to the same value.
        double again = 0.0;
        if (!String::toNumeric(String::toString(lenient), again) || !(again == lenient)) {
            std::abort();
        }
    }

    const Hash::Key key = Hash::UnserialiseKey(text);
    if (Hash::UnserialiseKey(Hash::SerialiseKey(key)) != key) {
        std::abort();
    }
    return 0;
}
