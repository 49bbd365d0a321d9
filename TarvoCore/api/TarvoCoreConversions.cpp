/*
 * Converts small values between the client interface and the core: index paths, keys, sizes, text,
 * bytes and URLs. Absent client values mostly become empty core values, so that direction loses
 * the difference between nil and empty. List conversions keep length and order, so an index means
 * the same element on both sides.
 */
#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include "TarvoCore/api/TarvoCoreError.hpp"

namespace Locator = TarvoCore::Foundation::Locator;
namespace Hash = TarvoCore::Foundation::Hash;

Locator::IndexPath TarvoCoreToIndexPath(const TarvoCoreIndexPath& path)
{
    return path ? *path : Locator::IndexPath{};
}

Locator::IndexPathList TarvoCoreToIndexPathList(std::span<const Locator::IndexPath> paths)
{
    Locator::IndexPathList list;
    list.reserve(paths.size());
    for (const Locator::IndexPath& path : paths) {
        list.push_back(path);
    }
    return list;
}

TarvoCoreArray<TarvoCoreDataKey> TarvoCoreToObjcKeyArray(std::span<const Hash::Key> keys)
{
    TarvoCoreArray<TarvoCoreDataKey> objects;
    objects.reserve(keys.size());
    for (const Hash::Key key : keys) {
        objects.push_back(TarvoCoreDataKey::initWithImpl(key));
    }
    return objects;
}

std::vector<Hash::Key> TarvoCoreToKeyList(const TarvoCoreArray<TarvoCoreDataKey>& keys)
{
    std::vector<Hash::Key> list;
    list.reserve(keys.size());
    for (const auto& key : keys) {
        list.push_back(TarvoCoreKeyValue(key));
    }
    return list;
}

TarvoCoreSize TarvoCoreToCGSize(const TarvoCore::Foundation::Math::Vector::vec<double, 2>& size) noexcept
{
    return {size[0], size[1]};
}

// Text that is not valid UTF-8 gives nil instead of a repaired string; a lone byte 0xFF is enough.
// Empty input is valid and gives an empty string, not nil.
TarvoCoreString TarvoCoreToNSString(std::string_view bytes)
{
    if (!Detail::isValidUTF8(bytes)) {
        return std::nullopt;
    }
    return std::string(bytes);
}

std::string TarvoCoreToString(const TarvoCoreString& text)
{
    return text.value_or(std::string());
}

TarvoCore::Data::CDATA TarvoCoreToCDATA(const TarvoCoreData* data)
{
    if (data == nullptr || data->empty()) {
        return {};
    }
    // The explicit size keeps zero bytes inside the data, which a plain C string would end at.
    return TarvoCore::Data::CDATA(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

std::vector<std::byte> TarvoCoreToBuffer(const TarvoCoreData* data)
{
    return data != nullptr ? *data : std::vector<std::byte>{};
}

Locator::URI TarvoCoreToURI(const TarvoCoreURL& url)
{
    if (url.isNil()) {
        return {};
    }
    return Locator::URIFromEscapedString(url.absoluteString());
}

TarvoCoreURL TarvoCoreToNullableNSURL(const Locator::URI& uri)
{
    if (uri.empty()) {
        return {};
    }
    TarvoCoreURL url = TarvoCoreURL::URLWithString(uri.string());
    // A URL with a scheme is final. Without one, the text may be a bare file path, which is tried
    // next.
    if (url && !url.scheme().empty()) {
        return url;
    }
    const std::string path = uri.fileSystemPath();
    if (path.empty()) {
        return url;
    }
    // Only an absolute path becomes a file URL; for a relative one the scheme-less result from
    // above is returned, nil included.
    if (path.front() == '/') {
        return TarvoCoreURL::fileURLWithPath(path);
    }
    return url;
}

std::vector<TarvoCoreString> TarvoCoreToNSStrings(std::span<const std::string> strings)
{
    std::vector<TarvoCoreString> texts;
    texts.reserve(strings.size());
    for (const std::string& text : strings) {
        // Invalid text stays in the list as a nil element, so later indices do not shift.
        texts.push_back(TarvoCoreToNSString(text));
    }
    return texts;
}
