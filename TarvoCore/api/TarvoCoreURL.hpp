#pragma once
// The URL values of the client interface (NSURL stand-in): the text of an
// absolute or relative URL reference, or nil.
//
//   TarvoCoreURL nil;                                        // !nil, isNil()
//   TarvoCoreURL web = TarvoCoreURL::URLWithString("https://a.example/x");
//   TarvoCoreURL file = TarvoCoreURL::fileURLWithPath("out/My Icons/");  // a folder below the cwd
//   file.absoluteString();     // "file:///home/me/out/My%20Icons/"
//   file.path();               // "/home/me/out/My Icons" (escapes decoded, no final "/")
//   file.URLByAppendingPathComponent("x", true);             // ".../My%20Icons/x/"
//
// A URL is a value: copies compare equal when their texts are equal.
//
// Failure contract: nothing throws except std::bad_alloc; texts that are no
// URL reference give nil.

#include <string>
#include <string_view>

class TarvoCoreURL {
public:
    TarvoCoreURL() noexcept = default;

    // Nil for the empty text and for a text that does not parse as a URL
    // reference (a blank, for instance, must be escaped).
    [[nodiscard]] static TarvoCoreURL URLWithString(std::string_view text);
    // A file URL of the path (escaped), made absolute against the current
    // working folder; a folder URL (ending in "/") when isDirectory is true.
    [[nodiscard]] static TarvoCoreURL fileURLWithPath(std::string_view path, bool isDirectory);
    // As above, a folder when the path ends in "/".
    [[nodiscard]] static TarvoCoreURL fileURLWithPath(std::string_view path);

    [[nodiscard]] bool isNil() const noexcept { return text_.empty(); }
    [[nodiscard]] explicit operator bool() const noexcept { return !text_.empty(); }

    [[nodiscard]] const std::string& absoluteString() const noexcept { return text_; }
    // The scheme (empty for a relative reference).
    [[nodiscard]] std::string scheme() const;
    [[nodiscard]] bool isFileURL() const;
    // The path with escapes decoded and a final "/" removed (the root stays
    // "/"); for a relative reference its relative path.
    [[nodiscard]] std::string path() const;
    // The path with escapes decoded as it stands, a final "/" kept.
    [[nodiscard]] std::string relativePath() const;
    // The last component of the path ("" for an empty path, "/" for the root).
    [[nodiscard]] std::string lastPathComponent() const;
    [[nodiscard]] bool hasDirectoryPath() const noexcept { return !text_.empty() && text_.back() == '/'; }
    // This URL with the component (escaped) appended after a "/", and a final
    // "/" when isDirectory.
    [[nodiscard]] TarvoCoreURL URLByAppendingPathComponent(std::string_view component, bool isDirectory) const;

    [[nodiscard]] friend bool operator==(const TarvoCoreURL&, const TarvoCoreURL&) = default;

private:
    explicit TarvoCoreURL(std::string text) noexcept : text_(std::move(text)) {}
    std::string text_{};
};
