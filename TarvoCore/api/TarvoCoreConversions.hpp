#pragma once
// Conversions between the client's values and the core's: texts, bytes,
// URLs, keys, index paths and sizes.
//
//   TarvoCoreString name = TarvoCoreToNSString(layer.name);   // nil for bad UTF-8
//   std::string bytes = TarvoCoreToString(name);               // nil gives ""
//   Locator::URI uri = TarvoCoreToURI(url);                    // nil gives the empty URI
//   TarvoCoreURL back = TarvoCoreToNullableNSURL(uri);         // the empty URI gives nil
//   auto keys = TarvoCoreToObjcKeyArray(issue.relatedLayerKeys);
//
// They hold no state, take no locks and run on the calling thread.
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// NSIndexPath: a sequence of indexes, std::nullopt for nil.
using TarvoCoreIndexPath = std::optional<TarvoCore::Foundation::Locator::IndexPath>;

[[nodiscard]] TarvoCore::Foundation::Locator::IndexPath TarvoCoreToIndexPath(const TarvoCoreIndexPath& path);
[[nodiscard]] TarvoCore::Foundation::Locator::IndexPathList
TarvoCoreToIndexPathList(std::span<const TarvoCore::Foundation::Locator::IndexPath> paths);

[[nodiscard]] TarvoCoreArray<TarvoCoreDataKey>
TarvoCoreToObjcKeyArray(std::span<const TarvoCore::Foundation::Hash::Key> keys);
[[nodiscard]] std::vector<TarvoCore::Foundation::Hash::Key>
TarvoCoreToKeyList(const TarvoCoreArray<TarvoCoreDataKey>& keys);

[[nodiscard]] TarvoCoreSize TarvoCoreToCGSize(const TarvoCore::Foundation::Math::Vector::vec<double, 2>& size) noexcept;

// The bytes as text; nil when they are not valid UTF-8.
[[nodiscard]] TarvoCoreString TarvoCoreToNSString(std::string_view bytes);
[[nodiscard]] std::string TarvoCoreToString(const TarvoCoreString& text);
[[nodiscard]] TarvoCore::Data::CDATA TarvoCoreToCDATA(const TarvoCoreData* data);
[[nodiscard]] std::vector<std::byte> TarvoCoreToBuffer(const TarvoCoreData* data);

[[nodiscard]] TarvoCore::Foundation::Locator::URI TarvoCoreToURI(const TarvoCoreURL& url);
// Nil for the empty URI; the URL of the URI's text when it has a scheme;
// else a file URL of an absolute file-system path; else the scheme-less URL.
[[nodiscard]] TarvoCoreURL TarvoCoreToNullableNSURL(const TarvoCore::Foundation::Locator::URI& uri);

// One text per string, in order, each read as UTF-8 (nil when it is not).
[[nodiscard]] std::vector<TarvoCoreString> TarvoCoreToNSStrings(std::span<const std::string> strings);
