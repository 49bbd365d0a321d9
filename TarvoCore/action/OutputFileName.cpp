/*
 * Builds the relative path of an output file and makes the folder that will hold it. makeFileName
 * drives the naming: transformFileName sets the case of the raw item name, then sanitiseFileName
 * cleans the prefix's folders one by one and the joined last component as a whole. An empty result
 * means "no usable name" from the naming functions, but success from createParentDirectories.
 */
#include "TarvoCore/action/OutputFileName.hpp"

#include "TarvoCore/foundation/ASCIICase.hpp"

#include <filesystem>
#include <system_error>

namespace TarvoCore::Action {

namespace {

// Compares ranges directly, so the answer does not depend on the locale, and bytes above 0x7F are
// simply not letters.
[[nodiscard]] constexpr bool isLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[nodiscard]] constexpr bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool isWhite(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The result points into the argument's bytes, so it must not outlive them.
[[nodiscard]] std::string_view trimmed(std::string_view text) noexcept {
    while (!text.empty() && isWhite(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhite(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

[[nodiscard]] std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = Foundation::String::lowerASCII(c);
    }
    return result;
}

// Lowers the whole word first, so "iOS" becomes "Ios"; a word that starts with a digit only gets
// lowered, "2X" to "2x".
[[nodiscard]] std::string capitalised(std::string_view word) {
    std::string result = lowered(word);
    if (!result.empty() && result.front() >= 'a' && result.front() <= 'z') {
        result.front() = static_cast<char>(result.front() - 'a' + 'A');
    }
    return result;
}

// A run of white space gives one replacement: "a \t b" with '_' becomes "a_b". A run at either end
// would give one too, so callers trim first.
[[nodiscard]] std::string substituteSpaces(std::string_view text, char replacement) {
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (isWhite(c)) {
            if (!inRun) {
                result.push_back(replacement);
            }
            inRun = true;
        } else {
            result.push_back(c);
            inRun = false;
        }
    }
    return result;
}

[[nodiscard]] constexpr bool isDroppedByte(char c) noexcept {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // be dropped as control bytes.
    if (static_cast<unsigned char>(c) < 0x20) {
        return true;
    }
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

// A change of case does not split a word: "helloWorld-2x" gives "helloWorld" and "2x". Non-ASCII
// bytes act as separators, so a name without ASCII letters or digits gives no words.
std::vector<std::string> fileNameWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isLetter(text[i]) && !isDigit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && (isLetter(text[i]) || isDigit(text[i]))) {
            ++i;
        }
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::string transformFileName(std::string_view name, Enum::BuildNameTransform transform) {
    const std::string_view t = trimmed(name);
    switch (transform) {
    case Enum::BuildNameTransform::CamelCase: {
        const auto words = fileNameWords(t);
        std::string result;
        for (std::size_t i = 0; i < words.size(); ++i) {
            result += i == 0 ? lowered(words[i]) : capitalised(words[i]);
        }
        return result;
    }
    case Enum::BuildNameTransform::PascalCase: {
        std::string result;
        for (const auto& word : fileNameWords(t)) {
            result += capitalised(word);
        }
        return result;
    }
    // Only white space is replaced here, so other punctuation stays: "Icon-Home Big" becomes
    // "icon-home_big".
    case Enum::BuildNameTransform::SnakeCase:
        return substituteSpaces(lowered(t), '_');
    case Enum::BuildNameTransform::KebabCase:
        return substituteSpaces(lowered(t), '-');
    default:
        return std::string(t);
    }
}

std::string sanitiseFileName(std::string_view component) {
    std::string copy;
    copy.reserve(component.size());
    for (char c : component) {
        if (!isDroppedByte(c)) {
            copy.push_back(c);
        }
    }
    // Trimmed after the dropping, because a dropped byte can uncover a space: "* a" is " a" by now
    // and ends as "a".
    const std::string_view result = trimmed(copy);
    // Also true for an empty text, where the search finds nothing either; "..a" passes.
    if (result.find_first_not_of('.') == std::string_view::npos) {
        return {};
    }
    return std::string(result);
}

std::string makeFileName(std::string_view itemName, const Data::BuildTask& task, const Data::BuildOutput& output,
                         std::string_view extension, std::string_view nameSuffix) {
    const std::string name = transformFileName(itemName, task.nameTransform);
    // With a name suffix the item name must be usable by itself, or the file would be named by its
    // affixes alone. Without one, a prefix such as "app-" may still carry an empty name.
    if (!nameSuffix.empty() && sanitiseFileName(name).empty()) {
        return {};
    }

    const std::string_view prefix = output.prefix;
    std::string folder;
    std::string_view namePrefix = prefix;
    // Splits at the last slash: "icons/ios/app-" gives the folders "icons/ios" and the name prefix
    // "app-".
    if (const auto slash = prefix.rfind('/'); slash != std::string_view::npos) {
        namePrefix = prefix.substr(slash + 1);
        std::string_view folderText = prefix.substr(0, slash);
        while (true) {
            const auto next = folderText.find('/');
            const std::string piece = sanitiseFileName(folderText.substr(0, next));
            // Unusable pieces are skipped, so the prefix "/a//../b/" yields the folder "a/b/",
            // which stays relative and cannot climb.
            if (!piece.empty()) {
                folder += piece;
                folder += '/';
            }
            if (next == std::string_view::npos) {
                break;
            }
            folderText.remove_prefix(next + 1);
        }
    }

    std::string joined;
    joined.reserve(namePrefix.size() + name.size() + nameSuffix.size() + output.suffix.size());
    joined.append(namePrefix).append(name).append(nameSuffix).append(output.suffix);
    // Cleaned as one component, so a slash from the item name or a suffix is dropped and makes no
    // folder.
    std::string base = sanitiseFileName(joined);
    if (base.empty()) {
        return {};
    }
    if (!extension.empty()) {
        // The size test keeps the index below from wrapping and means a bare "png" becomes
        // "png.png". The match is case-sensitive: "a.PNG" becomes "a.PNG.png".
        const bool hasExtension = base.size() > extension.size() &&
                                  base.ends_with(extension) && base[base.size() - extension.size() - 1] == '.';
        if (!hasExtension) {
            base.push_back('.');
            base.append(extension);
        }
    }
    return folder + base;
}

std::string createParentDirectories(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) {
        return {};
    }
    std::error_code error;
    if (std::filesystem::is_directory(parent, error)) {
        return {};
    }
    // An error from the look is discarded; a missing folder is expected here, and
    // create_directories reports the failure that counts.
    error.clear();
    std::filesystem::create_directories(parent, error);
    if (error) {
        return "Could not create the folder \"" + parent.string() + "\": " + error.message();
    }
    return {};
}

} // namespace TarvoCore::Action
