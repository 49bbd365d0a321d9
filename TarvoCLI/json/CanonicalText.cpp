#include "TarvoCLI/json/CanonicalText.hpp"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <cstring>
#include <functional>

namespace TarvoCLI::JSON {

namespace {

[[nodiscard]] const icu::Normalizer2* composer()
{
    static const icu::Normalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
        return U_SUCCESS(status) ? normalizer : nullptr;
    }();
    return instance;
}

} // namespace

bool isASCII(std::string_view text) noexcept
{
    const char* data = text.data();
    std::size_t size = text.size();
    // Eight bytes at a time: no byte has its top bit set.
    while (size >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data, 8);
        if ((word & 0x8080808080808080ull) != 0) {
            return false;
        }
        data += 8;
        size -= 8;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string canonicalForm(std::string_view text)
{
    const icu::Normalizer2* normalizer = composer();
    if (normalizer == nullptr || isASCII(text)) {
        return std::string(text);
    }
    const icu::StringPiece piece(text.data(), static_cast<std::int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    if (normalizer->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) {
        return std::string(text);
    }
    std::string composed;
    composed.reserve(text.size());
    icu::StringByteSink<std::string> sink(&composed);
    status = U_ZERO_ERROR;
    normalizer->normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    return composed;
}

std::size_t canonicalHash(std::string_view text)
{
    if (isASCII(text)) {
        return std::hash<std::string_view>{}(text);
    }
    return std::hash<std::string>{}(canonicalForm(text));
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    if (isASCII(a) && isASCII(b)) {
        return false;
    }
    return canonicalForm(a) == canonicalForm(b);
}

bool canonicallyLess(std::string_view a, std::string_view b)
{
    if (isASCII(a) && isASCII(b)) {
        return a < b;
    }
    return canonicalForm(a) < canonicalForm(b);
}

} // namespace TarvoCLI::JSON
