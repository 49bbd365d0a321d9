#pragma once
// The client error convention: a method that can fail takes a
// `TarvoCoreError*` as its last argument (null when the caller does not want
// the error), returns its empty result on failure and stores there the error
// made from the core's error text.
//
//   TarvoCoreError error;
//   auto document = action->openDocumentFromURL(url, &error);
//   if (!document) { error.localizedDescription; error.debugDescription; }
//
//   TarvoCoreError made = TarvoCoreToNSError(coreText);  // log-entry form undone
//   std::string text = Detail::lossyNSString(bytes);    // bad UTF-8 as U+FFFD
//
// The description is the core text without the time stamp, the level word
// and the location lines of a log entry, and without trailing white space;
// whenever it differs from the core text, the whole core text is kept as the
// debug description.
//
// Failure contract: nothing here throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view TarvoCoreErrorDomain = "com.dravik.TarvoCore.ErrorDomain";
inline constexpr std::string_view TarvoCoreErrorDebugDescriptionKey = "TarvoCoreErrorDebugDescriptionKey";

struct TarvoCoreError {
    std::string domain{};
    NSInteger code = 0;
    // The user information: the description, and under
    // TarvoCoreErrorDebugDescriptionKey the full core text when it differs.
    std::string localizedDescription{};
    std::optional<std::string> debugDescription{};
};

[[nodiscard]] TarvoCoreError TarvoCoreToNSError(std::string_view text);

// Stores the error made from the text when the out-parameter is given.
void TarvoCoreStoreError(TarvoCoreError* error, std::string_view text);

namespace Detail {

// The bytes as UTF-8, each byte that starts no well-formed sequence replaced
// by U+FFFD; never fails.
[[nodiscard]] std::string lossyNSString(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 throughout.
[[nodiscard]] bool isValidUTF8(std::string_view bytes) noexcept;

} // namespace Detail
