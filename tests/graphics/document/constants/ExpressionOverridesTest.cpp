// The layer index of a document and the evaluation of its expression
// overrides.

#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;

Data::PageTarvoInclude includeOf(const char* path) {
    Data::PageTarvoInclude include;
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString(path);
    return include;
}

TEST(DocumentLayers, IndexesLayersAndListsIncludesInDocumentOrder) {
    // The temporary document lives until the end of this statement, long enough for the list to be
    // read.
    EXPECT_TRUE(Document::DocumentLayers::of(Data::Document{}).includes.empty());
    Data::Document document;
    Data::Page& page = document.pageList.append();
    Data::PageLayer& group = page.layerList.append();
    Data::PageLayer& inner = group.layerList.append();
    inner.content = includeOf("file:///a.tarvo");
    Data::PageLayer& unnamed = page.layerList.append();
    unnamed.content = Data::PageTarvoInclude{};  // no path: found, not listed
    Data::PageLayer& last = page.layerList.append();
    last.content = includeOf("file:///b.tarvo");
    const auto layers = Document::DocumentLayers::of(document);
    EXPECT_EQ(layers.includes, (std::vector<Hash::Key>{inner.key, last.key}));
    EXPECT_EQ(layers.pageLayer(unnamed.key), &unnamed);
    // A freshly made key belongs to no layer here, so the lookup must give null.
    EXPECT_EQ(layers.pageLayer(Hash::MakeKey()), nullptr);
}

TEST(ExpressionOverrides, EvaluatesDefinitionsAndReportsIssues) {
    Data::Document document;
    document.size = {800.0, 600.0};
    // Neither definition below names gap, so the results do not depend on it.
    document.constantList.append(Data::ConstantValue{.name = "gap", .value = 3.0});
    Data::PageLayer& layer = document.pageList.append().layerList.append();
    Data::PageTarvoInclude include = includeOf("file:///a.tarvo");
    // No value is given, so the 1600 expected below can only come from evaluating w*2 with the
    // document's width of 800.
    include.constantList.append(Data::ConstantValue{.name = "twice", .source = Data::ConstantSource{.definition = "w*2"}});
    // nope is a name that evaluation does not know. The 7 given here must survive the failure,
    // which is reported as an issue instead.
    include.constantList.append(Data::ConstantValue{.name = "bad", .value = 7.0, .source = Data::ConstantSource{.definition = "nope"}});
    // A constant without a definition still takes its place in the result. Dropping it would leave
    // two entries against the layer's three, and the lists would no longer line up by position.
    include.constantList.append(Data::ConstantValue{.name = "plain", .value = 1.0});
    layer.content = include;
    // This layer's one constant has no definition, so the layer gets no entry in the overrides,
    // which is why their count stays at 1.
    Data::PageLayer& without = document.pageList[0]->layerList.append();
    Data::PageTarvoInclude plain = includeOf("file:///b.tarvo");
    plain.constantList.append(Data::ConstantValue{.name = "plain"});
    without.content = plain;

    const auto result = Document::evaluateExpressionOverrides(document.constantList, document.size,
                                                              Document::DocumentLayers::of(document));
    ASSERT_EQ(result.overrides.size(), 1u);
    const auto& list = result.overrides.at(layer.key);
    EXPECT_EQ(list.key, include.constantList.key);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::get<Data::ConstantValue>(*list[0]).value, 1600.0);
    EXPECT_TRUE(Document::constantSource(*list[0]).has_value());  // the definition stays
    EXPECT_EQ(std::get<Data::ConstantValue>(*list[1]).value, 7.0);
    // Only the failed definition makes an issue: twice evaluates, and plain has nothing to
    // evaluate.
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0], (Document::ExpressionOverrideIssue{Data::keyOf(*list[1]), layer.key,
                                                                   Document::ExpressionOverrideError::UnknownName,
                                                                   "nope"}));
}

} // namespace
