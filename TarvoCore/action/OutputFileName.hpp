#pragma once
// The names of the files a build writes.
//
//   Action::transformFileName("  Hello   World  ", Enum::BuildNameTransform::KebabCase);  // "hello-world"
//   Action::sanitiseFileName(" a/b:c*? ");                                               // "abc"
//   Action::makeFileName("Home", task, output, "png", "");  // prefix "icons/ios/app-", suffix "_2x":
//                                                           // "icons/ios/app-Home_2x.png"
//   std::string error = Action::createParentDirectories("/out/icons/a.png");            // "" on success
//
// Text is bytes; letters, digits and white space are the ASCII classes, and
// case mapping touches ASCII letters only. A name made here is relative and
// never starts with "/" nor has an empty, "." or ".." component, whatever
// bytes the document holds.
//
// Failure contract: no function throws on bad text (std::bad_alloc aside);
// an unusable name comes back empty, a folder that cannot be made as the
// message "Could not create the folder "<path>": <system text>".

#include "TarvoCore/data/BuildExport.hpp"
#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/data/Enumerations.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Action {

// The maximal runs of ASCII letters and digits, in order.
[[nodiscard]] std::vector<std::string> fileNameWords(std::string_view text);

// The trimmed name in the transform's case; values above KebabCase behave
// as None.
[[nodiscard]] std::string transformFileName(std::string_view name, Enum::BuildNameTransform transform);

// One path component made safe: control bytes and / \ : * ? " < > | dropped,
// then trimmed; empty when nothing but dots (or nothing) is left.
[[nodiscard]] std::string sanitiseFileName(std::string_view component);

// The relative path of an output file: the prefix's folders, then prefix
// name, transformed item name, name suffix and output suffix as one
// component, then ".<extension>" unless the name ends with it already.
// Empty when no usable name results.
[[nodiscard]] std::string makeFileName(std::string_view itemName, const Data::BuildTask& task,
                                       const Data::BuildOutput& output, std::string_view extension,
                                       std::string_view nameSuffix);

// Makes the folder that will hold the file at `path`, with every missing
// folder above it. Empty on success or when the path has no folder part.
[[nodiscard]] std::string createParentDirectories(const std::string& path);

} // namespace TarvoCore::Action
