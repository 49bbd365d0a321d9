// The include and expression-override results and their conversions.

#include "TarvoCore/api/TarvoCoreActionInclude.hpp"

#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;

[[nodiscard]] Locator::URI uri(const std::string& text) { return Locator::URIFromEscapedString(text); }

// Each constant gets the value 1.0, since the tests tell them apart by name, position or address.
[[nodiscard]] Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Data::ConstantVariant>> constantsNamed(
    std::initializer_list<const char*> names)
{
    Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Data::ConstantVariant>> list;
    for (const char* name : names) {
        Data::ConstantValue value;
        value.name = name;
        value.value = 1.0;
        list.push_back(TarvoCore::Foundation::Memory::ClonePtr<Data::ConstantVariant>(
            std::make_shared<Data::ConstantVariant>(value)));
    }
    return list;
}

// Some numbers are compared with the core enumerators and others with literals. The first kind
// catches the two enums drifting apart, the second catches both being renumbered together, which
// would break clients that stored the numbers.
TEST(TarvoCoreEnumIncludeStatus, NumberedAsTheController) {
    EXPECT_EQ(TarvoCoreEnumIncludeStatusOk, static_cast<NSUInteger>(Document::IncludeStatus::ok));
    EXPECT_EQ(TarvoCoreEnumIncludeStatusMissing, 2u);
    EXPECT_EQ(TarvoCoreEnumIncludeStatusBadPage, static_cast<NSUInteger>(Document::IncludeStatus::badPage));
    EXPECT_EQ(TarvoCoreEnumIncludeStatusTooDeep, 7u);
    EXPECT_EQ(TarvoCoreEnumExpressionOverrideErrorUnknownName, 0u);
    EXPECT_EQ(TarvoCoreEnumExpressionOverrideErrorWrongType, 1u);
    EXPECT_EQ(TarvoCoreEnumExpressionOverrideErrorInvalidDefinition, 2u);
}

TEST(TarvoCoreToIncludeInfo, EmptyValuesGiveNil) {
    Document::IncludeInfo info;
    info.status = Document::IncludeStatus::missing;
    // The page has a key but an empty name, to contrast with the empty status detail: the detail
    // reads as nil, while the name stays an empty string.
    info.pages.push_back({Hash::Key{5}, ""});
    const auto result = TarvoCoreToIncludeInfo(info);
    EXPECT_FALSE(result->resolvedURL());
    // No page was resolved, so the result has no key object at all. Issues behave differently and
    // wrap even the null key.
    EXPECT_EQ(result->resolvedPageKey(), nullptr);
    EXPECT_EQ(result->statusDetail(), std::nullopt);
    EXPECT_EQ(result->status(), TarvoCoreEnumIncludeStatusMissing);
    ASSERT_EQ(result->pages().size(), 1u);
    EXPECT_EQ(result->pages()[0]->name(), std::string());
    EXPECT_EQ(result->pages()[0]->key()->impl(), Hash::Key{5});
    // A size that was not set reads as 1 by 1, not 0 by 0.
    EXPECT_EQ(result->documentSize(), (TarvoCoreSize{1, 1}));
    EXPECT_TRUE(result->constants().empty());
    EXPECT_TRUE(result->chain().empty());
}

TEST(TarvoCoreToIncludeInfo, CarriesEveryField) {
    Document::IncludeInfo info;
    info.resolvedURL = uri("file:///art/logo.tarvo");
    info.status = Document::IncludeStatus::unreadable;
    info.statusDetail = "Permission denied";
    info.pages.push_back({Hash::Key{1}, "Front"});
    info.pages.push_back({Hash::Key{2}, "Back"});
    info.resolvedPageKey = Hash::Key{2};
    info.documentSize = {640.0, 480.0};
    info.constants = constantsNamed({"a", "b"});
    info.unusedOverrides = constantsNamed({"z"});
    // The entry in the middle is a default URI, which has no URL form. Placing it between two good
    // ones shows that the conversion carries on after it.
    info.chain = {uri("file:///art/root.tarvo"), Locator::URI{}, uri("file:///art/logo.tarvo")};
    const auto result = TarvoCoreToIncludeInfo(info);
    EXPECT_EQ(result->resolvedURL().absoluteString(), "file:///art/logo.tarvo");
    // The literal pins the number clients see for an unreadable include.
    EXPECT_EQ(result->status(), 3u);
    EXPECT_EQ(result->statusDetail(), "Permission denied");
    ASSERT_EQ(result->pages().size(), 2u);
    EXPECT_EQ(result->pages()[1]->name(), "Back");
    ASSERT_TRUE(result->resolvedPageKey());
    EXPECT_EQ(result->resolvedPageKey()->impl(), Hash::Key{2});
    EXPECT_EQ(result->documentSize(), (TarvoCoreSize{640, 480}));
    ASSERT_EQ(result->constants().size(), 2u);
    // Equal addresses mean that the wrapper shares the core's constant instead of cloning it, so a
    // change made through one is visible through the other.
    EXPECT_EQ(result->constants()[0]->impl().get(), info.constants[0].get());
    EXPECT_EQ(result->unusedOverrides().size(), 1u);
    // The entry that gives no URL drops out; the others keep their order.
    ASSERT_EQ(result->chain().size(), 2u);
    EXPECT_EQ(result->chain()[0].absoluteString(), "file:///art/root.tarvo");
    EXPECT_EQ(result->chain()[1].absoluteString(), "file:///art/logo.tarvo");
}

TEST(TarvoCoreToIncludeInfo, TextsThatAreNotUTF8ReadNil) {
    Document::IncludeInfo info;
    // The byte 0xFF does not occur in UTF-8, and 0xC3 opens a two-byte sequence that has no second
    // byte here. Both texts read as nil and not as partly repaired strings, and the page itself
    // stays in the list.
    info.statusDetail = "bad \xff byte";
    info.pages.push_back({Hash::Key{1}, "\xc3"});
    const auto result = TarvoCoreToIncludeInfo(info);
    EXPECT_EQ(result->statusDetail(), std::nullopt);
    EXPECT_EQ(result->pages()[0]->name(), std::nullopt);
}

TEST(TarvoCoreToIncludeIssue, KeysAreMadeEvenForTheNullKey) {
    // The layer key is left unset on purpose, so that the null key passes through the conversion.
    Document::IncludeIssue issue;
    issue.pageKey = Hash::Key{3};
    issue.status = Document::IncludeStatus::cycle;
    issue.chain = {uri("file:///a.tarvo")};
    const auto result = TarvoCoreToIncludeIssue(issue);
    ASSERT_TRUE(result->layerKey());
    // Callers get a key object in either case and have to ask isValid; a check for a null pointer
    // would not detect the missing layer.
    EXPECT_FALSE(result->layerKey()->isValid());
    EXPECT_EQ(result->pageKey()->impl(), Hash::Key{3});
    EXPECT_FALSE(result->resolvedURL());
    EXPECT_EQ(result->status(), TarvoCoreEnumIncludeStatusCycle);
    EXPECT_EQ(result->statusDetail(), std::nullopt);
    EXPECT_EQ(result->chain().size(), 1u);
}

TEST(TarvoCoreToExpressionOverrides, EmptyInputGivesEmptyCollections) {
    const auto result = TarvoCoreToExpressionOverrides({}, {});
    EXPECT_TRUE(result->overrides().empty());
    EXPECT_TRUE(result->issues().empty());
}

TEST(TarvoCoreToExpressionOverrides, EntriesAndIssues) {
    std::unordered_map<Hash::Key, Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Data::ConstantVariant>>> table;
    // Two constants under one key show that the order within an entry is kept, as the check on the
    // second element relies on it.
    table.emplace(Hash::Key{10}, constantsNamed({"size", "gap"}));
    std::vector<Document::ExpressionOverrideIssue> issues;
    // This issue has neither a layer nor a detail text, while the next has both, so each optional
    // part is seen present and absent.
    issues.push_back({.constantKey = Hash::Key{7}, .layerKey = Hash::Key{},
                      .error = Document::ExpressionOverrideError::WrongType, .detail = ""});
    issues.push_back({.constantKey = Hash::Key{8}, .layerKey = Hash::Key{10},
                      .error = Document::ExpressionOverrideError::InvalidDefinition, .detail = "Bad text"});
    const auto result = TarvoCoreToExpressionOverrides(table, issues);
    ASSERT_EQ(result->overrides().size(), 1u);
    // The lookup uses a newly made key object, so entries are found by key value and not by object
    // identity.
    const auto found = result->overridesForKey(TarvoCoreDataKey::initWithImpl(Hash::Key{10}));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[1]->impl().get(), table.at(Hash::Key{10})[1].get());
    // An unknown key gives no list at all, which a caller can tell apart from an entry with an
    // empty list.
    EXPECT_FALSE(result->overridesForKey(TarvoCoreDataKey::initWithImpl(Hash::Key{11})));
    ASSERT_EQ(result->issues().size(), 2u);
    const auto first = result->issues()[0];
    ASSERT_TRUE(first->layerKey());
    EXPECT_FALSE(first->layerKey()->isValid());
    EXPECT_EQ(first->constantKey()->impl(), Hash::Key{7});
    EXPECT_EQ(first->error(), TarvoCoreEnumExpressionOverrideErrorWrongType);
    // An empty detail becomes nil, the same rule as for the status detail of an include.
    EXPECT_EQ(first->detail(), std::nullopt);
    EXPECT_EQ(result->issues()[1]->detail(), "Bad text");
    EXPECT_EQ(result->issues()[1]->error(), 2u);
}

TEST(TarvoCoreActionIncludeIssue, KeysAreCopiedOnSet) {
    const auto issue = TarvoCoreActionIncludeIssue::init();
    const auto key = TarvoCoreDataKey::initWithImpl(Hash::Key{4});
    issue->setLayerKey(key);
    // The setter stores its own key object, equal in value to the one passed in, so the caller's
    // object is not shared with the issue.
    EXPECT_NE(issue->layerKey(), key);
    EXPECT_TRUE(issue->layerKey()->isEqualToKey(key.get()));
    issue->setLayerKey(nullptr);
    EXPECT_EQ(issue->layerKey(), nullptr);
}

TEST(TarvoCoreToNSURLArray, DropsURIsWithoutURL) {
    const std::vector<Locator::URI> uris{uri("https://a.example/x"), Locator::URI{}, uri("file:///b")};
    const auto urls = TarvoCoreToNSURLArray(uris);
    // The result can be shorter than the input, so positions do not carry over: the second URL
    // here comes from the third URI. Code that pairs the two lists by index would go wrong.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].absoluteString(), "https://a.example/x");
    EXPECT_EQ(urls[1].absoluteString(), "file:///b");
}

} // namespace
