/*
 * Turns the core's include and expression override records into client result objects, and finds
 * the overrides of one layer by key. Each conversion creates an empty result object, fills it
 * through its setters and returns it. Constants and URL chains go through two shared list helpers
 * that leave out entries with nothing to wrap, so an index in a result need not match the index in
 * the core's list.
 */
#include "TarvoCore/api/TarvoCoreActionInclude.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"

#include <string_view>

namespace Document = TarvoCore::Graphics::Document;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Hash = TarvoCore::Foundation::Hash;

namespace {

// Nil for an empty text, else the text when it is UTF-8.
[[nodiscard]] TarvoCoreString detailText(std::string_view text)
{
    return text.empty() ? TarvoCoreString{} : TarvoCoreToNSString(text);
}

} // namespace

std::optional<TarvoCoreArray<TarvoCoreDataConstantVariant>>
TarvoCoreActionExpressionOverrides::overridesForKey(const std::shared_ptr<TarvoCoreDataKey>& key) const
{
    // The getter returns a copy, so the whole search runs on one state even if another thread
    // stores new overrides meanwhile.
    const OverrideEntries entries = overrides();
    for (const auto& [stored, constants] : entries) {
        // The first equal key wins, and a null stored key is stepped over. A layer stored with no
        // constants gives an empty array; nullopt only means that no entry matched.
        if (stored && stored->isEqualToKey(key.get())) {
            return constants;
        }
    }
    return std::nullopt;
}

std::vector<TarvoCoreURL> TarvoCoreToNSURLArray(std::span<const Locator::URI> uris)
{
    std::vector<TarvoCoreURL> urls;
    urls.reserve(uris.size());
    for (const Locator::URI& uri : uris) {
        // With three URIs of which the second gives no URL, the result has two entries and the
        // third URI's URL sits at index 1.
        if (TarvoCoreURL url = TarvoCoreToNullableNSURL(uri)) {
            urls.push_back(std::move(url));
        }
    }
    return urls;
}

namespace Detail {

TarvoCoreArray<TarvoCoreDataConstantVariant>
toConstants(const TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<TarvoCore::Data::ConstantVariant>>& list)
{
    TarvoCoreArray<TarvoCoreDataConstantVariant> objects;
    objects.reserve(list.size());
    for (const auto& item : list) {
        // A list of constant, empty slot, constant gives two objects, so clients must not pair
        // these objects with core slots by index.
        if (item) {
            objects.push_back(TarvoCoreDataConstantVariant::initWithImpl(item.shared()));
        }
    }
    return objects;
}

} // namespace Detail

std::shared_ptr<TarvoCoreActionIncludeInfo> TarvoCoreToIncludeInfo(const Document::IncludeInfo& info)
{
    auto result = TarvoCoreActionIncludeInfo::init();
    result->setResolvedURL(TarvoCoreToNullableNSURL(info.resolvedURL));
    // The number passes through without a mapping table: a core status of 5 reads as
    // TarvoCoreEnumIncludeStatusBadPage. Both enums must therefore keep the same numbering.
    result->setStatus(static_cast<NSUInteger>(info.status));
    result->setStatusDetail(detailText(info.statusDetail));
    TarvoCoreArray<TarvoCoreActionIncludePage> pages;
    pages.reserve(info.pages.size());
    for (const Document::IncludePage& entry : info.pages) {
        auto page = TarvoCoreActionIncludePage::init();
        page->setKey(TarvoCoreDataKey::initWithImpl(entry.key));
        page->setName(TarvoCoreToNSString(entry.name));
        pages.push_back(std::move(page));
    }
    result->setPages(std::move(pages));
    // A key value of 0 becomes a null pointer here, so clients can test for a resolved page
    // without knowing the null key.
    result->setResolvedPageKey(info.resolvedPageKey.value != 0 ? TarvoCoreDataKey::initWithImpl(info.resolvedPageKey)
                                                               : nullptr);
    result->setDocumentSize({info.documentSize[0], info.documentSize[1]});
    result->setConstants(Detail::toConstants(info.constants));
    result->setUnusedOverrides(Detail::toConstants(info.unusedOverrides));
    result->setChain(TarvoCoreToNSURLArray(info.chain));
    return result;
}

std::shared_ptr<TarvoCoreActionIncludeIssue> TarvoCoreToIncludeIssue(const Document::IncludeIssue& issue)
{
    auto result = TarvoCoreActionIncludeIssue::init();
    // Unlike the resolved page key of an include info, the layer and page keys are wrapped without
    // a test for 0.
    result->setLayerKey(TarvoCoreDataKey::initWithImpl(issue.layerKey));
    result->setPageKey(TarvoCoreDataKey::initWithImpl(issue.pageKey));
    result->setResolvedURL(TarvoCoreToNullableNSURL(issue.resolvedURL));
    result->setStatus(static_cast<NSUInteger>(issue.status));
    result->setStatusDetail(detailText(issue.statusDetail));
    result->setChain(TarvoCoreToNSURLArray(issue.chain));
    return result;
}

std::shared_ptr<TarvoCoreActionExpressionOverrides> TarvoCoreToExpressionOverrides(
    const std::unordered_map<Hash::Key, TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<TarvoCore::Data::ConstantVariant>>>&
        overrides,
    std::span<const Document::ExpressionOverrideIssue> issues)
{
    auto result = TarvoCoreActionExpressionOverrides::init();
    TarvoCoreActionExpressionOverrides::OverrideEntries entries;
    entries.reserve(overrides.size());
    // The source is an unordered_map, so the order of the entries is unspecified. Its keys are
    // unique, which is why overridesForKey may stop at its first match.
    for (const auto& [key, list] : overrides) {
        entries.emplace_back(TarvoCoreDataKey::initWithImpl(key), Detail::toConstants(list));
    }
    result->setOverrides(std::move(entries));
    TarvoCoreArray<TarvoCoreActionExpressionOverrideIssue> objects;
    objects.reserve(issues.size());
    for (const Document::ExpressionOverrideIssue& issue : issues) {
        auto object = TarvoCoreActionExpressionOverrideIssue::init();
        object->setConstantKey(TarvoCoreDataKey::initWithImpl(issue.constantKey));
        object->setLayerKey(TarvoCoreDataKey::initWithImpl(issue.layerKey));
        object->setError(static_cast<NSUInteger>(issue.error));
        object->setDetail(detailText(issue.detail));
        objects.push_back(std::move(object));
    }
    // The object is still known only to this function, so no reader can see the overrides without
    // their issues.
    result->setIssues(std::move(objects));
    return result;
}
