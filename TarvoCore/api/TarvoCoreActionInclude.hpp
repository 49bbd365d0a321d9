#pragma once
// What clients learn about includes and expression overrides: the include
// records of a canvas, the include issues, and the evaluated overrides of a
// document or canvas, with the conversions that make them of the core's
// records.
//
//   auto info = TarvoCoreToIncludeInfo(coreInfo);
//   info->status();            // a TarvoCoreEnumIncludeStatus
//   info->resolvedURL();       // nil for an empty resolved URI
//   info->resolvedPageKey();   // null for the null key
//   auto result = TarvoCoreToExpressionOverrides(core.overrides, core.issues);
//   result->overridesForKey(layerKey);   // that include layer's evaluated constants, or nullopt
//   result->issues()[0]->error();        // a TarvoCoreEnumExpressionOverrideError
//
// Result classes: stored properties with atomic accessors, nothing behind
// them. Keys are copied on set; arrays keep the given objects. The constant
// objects share their constants with the core record they were made from.
//
// Failure contract: nothing throws except std::bad_alloc. Texts that are not
// UTF-8 read nil.

#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"
#include "TarvoCore/graphics/document/controller/IncludeIssue.hpp"

#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document {
struct IncludeInfo;
} // namespace TarvoCore::Graphics::Document

// The status of an include, numbered as the document controller numbers it.
enum TarvoCoreEnumIncludeStatus : NSUInteger {
    TarvoCoreEnumIncludeStatusOk = 0,
    TarvoCoreEnumIncludeStatusUnset = 1,
    TarvoCoreEnumIncludeStatusMissing = 2,
    TarvoCoreEnumIncludeStatusUnreadable = 3,
    TarvoCoreEnumIncludeStatusInvalid = 4,
    TarvoCoreEnumIncludeStatusBadPage = 5,
    TarvoCoreEnumIncludeStatusCycle = 6,
    TarvoCoreEnumIncludeStatusTooDeep = 7,
};

// Why an expression override could not be applied.
enum TarvoCoreEnumExpressionOverrideError : NSUInteger {
    TarvoCoreEnumExpressionOverrideErrorUnknownName = 0,
    TarvoCoreEnumExpressionOverrideErrorWrongType = 1,
    TarvoCoreEnumExpressionOverrideErrorInvalidDefinition = 2,
};

namespace Detail {

// Stores a copy of the key (null stays null).
inline void setCopiedKey(TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>>& property,
                         const std::shared_ptr<TarvoCoreDataKey>& key)
{
    property.set(key ? key->copy() : nullptr);
}

} // namespace Detail

// One page of an included document.
class TarvoCoreActionIncludePage final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionIncludePage"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionIncludePage> init() { return std::make_shared<TarvoCoreActionIncludePage>(); }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> key() const { return key_.get(); }
    void setKey(const std::shared_ptr<TarvoCoreDataKey>& key) { Detail::setCopiedKey(key_, key); }
    [[nodiscard]] TarvoCoreString name() const { return name_.get(); }
    void setName(TarvoCoreString name) { name_.set(std::move(name)); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> key_{};
    TarvoCoreAtomic<TarvoCoreString> name_{};
};

// What a canvas knows about one include.
class TarvoCoreActionIncludeInfo final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionIncludeInfo"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionIncludeInfo> init() { return std::make_shared<TarvoCoreActionIncludeInfo>(); }

    [[nodiscard]] TarvoCoreURL resolvedURL() const { return resolvedURL_.get(); }
    void setResolvedURL(TarvoCoreURL url) { resolvedURL_.set(std::move(url)); }
    // A TarvoCoreEnumIncludeStatus.
    [[nodiscard]] NSUInteger status() const { return status_.get(); }
    void setStatus(NSUInteger status) { status_.set(status); }
    [[nodiscard]] TarvoCoreString statusDetail() const { return statusDetail_.get(); }
    void setStatusDetail(TarvoCoreString detail) { statusDetail_.set(std::move(detail)); }
    [[nodiscard]] TarvoCoreArray<TarvoCoreActionIncludePage> pages() const { return pages_.get(); }
    void setPages(TarvoCoreArray<TarvoCoreActionIncludePage> pages) { pages_.set(std::move(pages)); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> resolvedPageKey() const { return resolvedPageKey_.get(); }
    void setResolvedPageKey(const std::shared_ptr<TarvoCoreDataKey>& key) { Detail::setCopiedKey(resolvedPageKey_, key); }
    [[nodiscard]] TarvoCoreSize documentSize() const { return documentSize_.get(); }
    void setDocumentSize(TarvoCoreSize size) { documentSize_.set(size); }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataConstantVariant> constants() const { return constants_.get(); }
    void setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant> constants) { constants_.set(std::move(constants)); }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataConstantVariant> unusedOverrides() const { return unusedOverrides_.get(); }
    void setUnusedOverrides(TarvoCoreArray<TarvoCoreDataConstantVariant> overrides) { unusedOverrides_.set(std::move(overrides)); }
    [[nodiscard]] std::vector<TarvoCoreURL> chain() const { return chain_.get(); }
    void setChain(std::vector<TarvoCoreURL> chain) { chain_.set(std::move(chain)); }

private:
    TarvoCoreAtomic<TarvoCoreURL> resolvedURL_{};
    TarvoCoreAtomic<NSUInteger> status_{};
    TarvoCoreAtomic<TarvoCoreString> statusDetail_{};
    TarvoCoreAtomic<TarvoCoreArray<TarvoCoreActionIncludePage>> pages_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> resolvedPageKey_{};
    TarvoCoreAtomic<TarvoCoreSize> documentSize_{};
    TarvoCoreAtomic<TarvoCoreArray<TarvoCoreDataConstantVariant>> constants_{};
    TarvoCoreAtomic<TarvoCoreArray<TarvoCoreDataConstantVariant>> unusedOverrides_{};
    TarvoCoreAtomic<std::vector<TarvoCoreURL>> chain_{};
};

// One include that could not be shown as asked.
class TarvoCoreActionIncludeIssue final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionIncludeIssue"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionIncludeIssue> init() { return std::make_shared<TarvoCoreActionIncludeIssue>(); }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> layerKey() const { return layerKey_.get(); }
    void setLayerKey(const std::shared_ptr<TarvoCoreDataKey>& key) { Detail::setCopiedKey(layerKey_, key); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> pageKey() const { return pageKey_.get(); }
    void setPageKey(const std::shared_ptr<TarvoCoreDataKey>& key) { Detail::setCopiedKey(pageKey_, key); }
    [[nodiscard]] TarvoCoreURL resolvedURL() const { return resolvedURL_.get(); }
    void setResolvedURL(TarvoCoreURL url) { resolvedURL_.set(std::move(url)); }
    // A TarvoCoreEnumIncludeStatus.
    [[nodiscard]] NSUInteger status() const { return status_.get(); }
    void setStatus(NSUInteger status) { status_.set(status); }
    [[nodiscard]] TarvoCoreString statusDetail() const { return statusDetail_.get(); }
    void setStatusDetail(TarvoCoreString detail) { statusDetail_.set(std::move(detail)); }
    [[nodiscard]] std::vector<TarvoCoreURL> chain() const { return chain_.get(); }
    void setChain(std::vector<TarvoCoreURL> chain) { chain_.set(std::move(chain)); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> layerKey_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> pageKey_{};
    TarvoCoreAtomic<TarvoCoreURL> resolvedURL_{};
    TarvoCoreAtomic<NSUInteger> status_{};
    TarvoCoreAtomic<TarvoCoreString> statusDetail_{};
    TarvoCoreAtomic<std::vector<TarvoCoreURL>> chain_{};
};

// One expression override that could not be applied.
class TarvoCoreActionExpressionOverrideIssue final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionExpressionOverrideIssue"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionExpressionOverrideIssue> init()
    {
        return std::make_shared<TarvoCoreActionExpressionOverrideIssue>();
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> constantKey() const { return constantKey_.get(); }
    void setConstantKey(const std::shared_ptr<TarvoCoreDataKey>& key) { Detail::setCopiedKey(constantKey_, key); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> layerKey() const { return layerKey_.get(); }
    void setLayerKey(const std::shared_ptr<TarvoCoreDataKey>& key) { Detail::setCopiedKey(layerKey_, key); }
    // A TarvoCoreEnumExpressionOverrideError.
    [[nodiscard]] NSUInteger error() const { return error_.get(); }
    void setError(NSUInteger error) { error_.set(error); }
    [[nodiscard]] TarvoCoreString detail() const { return detail_.get(); }
    void setDetail(TarvoCoreString detail) { detail_.set(std::move(detail)); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> constantKey_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> layerKey_{};
    TarvoCoreAtomic<NSUInteger> error_{};
    TarvoCoreAtomic<TarvoCoreString> detail_{};
};

// The evaluated overrides of a document or canvas.
class TarvoCoreActionExpressionOverrides final : public TarvoCoreObject {
public:
    // NSDictionary stand-in: entries of (include layer key, its evaluated
    // override constants), in the order they were stored; keys are distinct.
    using OverrideEntries = std::vector<std::pair<std::shared_ptr<TarvoCoreDataKey>, TarvoCoreArray<TarvoCoreDataConstantVariant>>>;

    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionExpressionOverrides"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionExpressionOverrides> init()
    {
        return std::make_shared<TarvoCoreActionExpressionOverrides>();
    }

    [[nodiscard]] OverrideEntries overrides() const { return overrides_.get(); }
    void setOverrides(OverrideEntries overrides) { overrides_.set(std::move(overrides)); }
    // The constants stored under a key equal to the given one, or nullopt.
    [[nodiscard]] std::optional<TarvoCoreArray<TarvoCoreDataConstantVariant>>
    overridesForKey(const std::shared_ptr<TarvoCoreDataKey>& key) const;
    [[nodiscard]] TarvoCoreArray<TarvoCoreActionExpressionOverrideIssue> issues() const { return issues_.get(); }
    void setIssues(TarvoCoreArray<TarvoCoreActionExpressionOverrideIssue> issues) { issues_.set(std::move(issues)); }

private:
    TarvoCoreAtomic<OverrideEntries> overrides_{};
    TarvoCoreAtomic<TarvoCoreArray<TarvoCoreActionExpressionOverrideIssue>> issues_{};
};

// One URL per URI in order; URIs that give no URL are left out.
[[nodiscard]] std::vector<TarvoCoreURL> TarvoCoreToNSURLArray(std::span<const TarvoCore::Foundation::Locator::URI> uris);

[[nodiscard]] std::shared_ptr<TarvoCoreActionIncludeInfo>
TarvoCoreToIncludeInfo(const TarvoCore::Graphics::Document::IncludeInfo& info);

[[nodiscard]] std::shared_ptr<TarvoCoreActionIncludeIssue>
TarvoCoreToIncludeIssue(const TarvoCore::Graphics::Document::IncludeIssue& issue);

[[nodiscard]] std::shared_ptr<TarvoCoreActionExpressionOverrides> TarvoCoreToExpressionOverrides(
    const std::unordered_map<TarvoCore::Foundation::Hash::Key,
                             TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<TarvoCore::Data::ConstantVariant>>>&
        overrides,
    std::span<const TarvoCore::Graphics::Document::ExpressionOverrideIssue> issues);

namespace Detail {

// One constant object per filled slot, in order, sharing the slot's constant.
[[nodiscard]] TarvoCoreArray<TarvoCoreDataConstantVariant>
toConstants(const TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<TarvoCore::Data::ConstantVariant>>& list);

} // namespace Detail
