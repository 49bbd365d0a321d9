// Key references below a model object with the nearest keyed owner of each,
// in depth-first property order.

#include "TarvoCLI/mcp/ReferenceScanner.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI;
using namespace TarvoCLI::MCP;
using Reference = ReferenceScanner::Reference;

TEST(ReferenceScanner, ListsReferencesWithTheirOwners) {
    const auto material = TarvoCoreDataKey::keyWithHashString("5A");
    const auto group = TarvoCoreDataKey::keyWithHashString("6B");
    // The key source supplies known keys for 5A and 6B, the two ids that are referred to. For p,
    // v, g and w it returns null, and the test reads the keys they received from assignedIDs().
    auto decoder = JSON::DocumentDecoder::init(
        JSON::TypeTable::shared(),
        {.keySource = [&](std::string_view id) { return id == "5A" ? material : id == "6B" ? group : nullptr; }});
    auto json = JSON::JSONValue::fromText(R"({"name":"P","id":"p","building":{"buildGroupKey":"6B"},"layers":[
        {"type":"vectorGroup","id":"v","materialKey":"5A"},
        {"type":"group","id":"g","building":{"buildGroupKey":"6B"},"layers":[{"type":"vectorGroup","id":"w","materialKey":"5A"}]}]})");
    ASSERT_TRUE(json.has_value());
    const auto page = decoder->decode(*json, "TarvoCoreDataPage");
    const auto ids = decoder->assignedIDs();

    std::vector<Reference> references;
    // The scan starts without an owner. The page has a key of its own, so it becomes the owner of
    // the reference inside its building.
    ReferenceScanner{JSON::TypeTable::shared()}.collect(*page, std::nullopt, references);
    // A building comes before the layers beside it, so g reports 6B before the scan goes down to
    // w. The owner of the last reference is w itself, not the group g around it, because the
    // nearest keyed object counts.
    EXPECT_EQ(references, (std::vector<Reference>{{ids.at("p"), "buildGroupKey", "6B"},
                                                  {ids.at("v"), "materialKey", "5A"},
                                                  {ids.at("g"), "buildGroupKey", "6B"},
                                                  {ids.at("w"), "materialKey", "5A"}}));
}

TEST(ReferenceScanner, UnknownClassesAndMissingValuesAddNothing) {
    std::vector<Reference> references;
    // A key is itself a model object, but it holds no references. Passing an owner must not
    // produce an entry either.
    const auto key = TarvoCoreDataKey::uniqueKey();
    ReferenceScanner{JSON::TypeTable::shared()}.collect(*key, std::string("X"), references);
    EXPECT_TRUE(references.empty());

    auto decoder = JSON::DocumentDecoder::init(JSON::TypeTable::shared(), {});
    // A vector group without a materialKey must add no entry, rather than one with an empty value.
    auto json = JSON::JSONValue::fromText(R"({"type":"vectorGroup"})");
    const auto layer = decoder->decode(*json, "TarvoCoreDataPageLayer");
    ReferenceScanner{JSON::TypeTable::shared()}.collect(*layer, std::nullopt, references);
    EXPECT_TRUE(references.empty());
}

} // namespace
