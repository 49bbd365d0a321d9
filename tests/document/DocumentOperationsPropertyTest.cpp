// Properties of the document operations over random documents (fixed seeds):
// what an operation does not mean to change survives it and a save and load,
// flattening keeps world matrices, snapped boxes lie on the grid, renaming
// there and back restores the document and the clean keeps what is used.

#include "TarvoCore/data/ConstantNames.hpp"
#include "TarvoCore/data/DocumentSearch.hpp"
#include "TarvoCore/data/ModelWalk.hpp"
#include "TarvoCore/document/DocumentAction.hpp"
#include "TarvoCore/document/SnapToGrid.hpp"

#include "DocumentTestSupport.hpp"
#include "file/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using TarvoTest::Document::Matrix4;
using TarvoTest::Document::RandomDocument;

// Seeds run from 1 to this number, and the same number is the lower bound for the changed leaves
// counted in two tests. With 24, more than 24 leaves must have been rewritten over the whole run,
// so raising it raises the work and the threshold together.
constexpr std::uint32_t kSeeds = 24;

// Every expression of the pages and materials, in walk order.
struct ExpressionWalk {
    // These point into the walked document, so they hold only as long as it lives and its lists
    // and contents are not replaced.
    std::vector<Data::ExpressionVariant*> expressions;
    // Overload resolution prefers this non-template function for an expression, so the walk
    // records it and does not descend into it. Other types reach the template below.
    void operator()(Data::ExpressionVariant& expression) { expressions.push_back(&expression); }
    template <typename T>
    void operator()(T& value) {
        Data::Detail::visitChildren(value, *this);
    }
};

// Materials come before pages. Callers pair the results of two documents by position, so this
// order must be the same for both and the two documents must have the same structure.
std::vector<Data::ExpressionVariant*> expressionsOf(Data::Document& document) {
    ExpressionWalk walk;
    walk(document.materialList);
    walk(document.pageList);
    return walk.expressions;
}

// Every page layer by key.
std::unordered_map<Hash::Key, Data::PageLayer*> layersOf(Data::Document& document) {
    // The layers stay owned by the document. Copies of a document keep the layer keys, which is
    // what lets callers find the counterpart of a layer in another copy.
    std::unordered_map<Hash::Key, Data::PageLayer*> layers;
    // A lambda cannot name itself, so it receives itself as the first argument. The written return
    // type is needed because the body calls it before a type could be deduced.
    auto walk = [&](auto& self, Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& list) -> void {
        for (auto& layer : list) {
            layers[layer->key] = layer.get();
            self(self, layer->layerList);
        }
    };
    for (auto& page : document.pageList) {
        walk(walk, page->layerList);
    }
    return layers;
}

// The document as saved, after a save and load of `document` gave it back
// unchanged.
std::string savedAfterRoundTrip(const Data::Document& document) {
    // Comparing saved text stands in for comparing documents: whatever the format stores must come
    // out the same the second time.
    const std::string text = TarvoTest::File::saveText(document);
    auto loaded = TarvoTest::File::loadText(text);
    EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error());
    // The fatal ASSERT macros need a function returning void, so a failed load is recorded by the
    // EXPECT above and then ends here with an empty string. That also keeps the access to the
    // loaded value below from running without one.
    if (!loaded) {
        return {};
    }
    EXPECT_EQ(TarvoTest::File::saveText(std::get<Data::Document>(*loaded)), text);
    return text;
}

// The transforms of `from` copied into the same layers of `to`.
void restoreTransforms(Data::Document& to, Data::Document& from) {
    // Looking layers up by key rather than by position requires that `from` has every layer of
    // `to`; a missing one makes `at` throw. Whole transforms are copied, their keys included, so
    // the result does not mix old and new parts.
    auto source = layersOf(from);
    for (auto& [key, layer] : layersOf(to)) {
        layer->transform = source.at(key)->transform;
    }
}

// The operations that return a change list leave their input alone, so a test must apply the list
// to its own copy to see the outcome. A change carries a complete replacement object, which is
// assigned into the existing one at the index.
void applyChanges(Data::Document& document, const Support::ChangeList& changes) {
    for (const auto& change : changes) {
        // `get_if` gives null for another alternative, so the chain picks the one kind that the
        // change holds. A kind that is not listed here is passed over without effect.
        if (const auto* page = std::get_if<Support::PageChange>(&change)) {
            *document.pageList[page->index] = *page->page;
        } else if (const auto* layer = std::get_if<Support::PageLayerChange>(&change)) {
            *document.pageLayerAt(layer->index) = *layer->layer;
        } else if (const auto* material = std::get_if<Support::MaterialLayerChange>(&change)) {
            *document.materialLayerAt(material->index) = *material->layer;
        }
    }
}

bool near(const Matrix4& a, const Matrix4& b) {
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            // The tolerance mixes absolute and relative error, with `b` as the reference: about
            // 1e-7 where `b` is 0 and about 1e-4 where it is 1000. A fixed bound would be too
            // strict for large translations or too loose for small entries.
            if (std::fabs(a(r, c) - b(r, c)) > 1e-7 * (1.0 + std::fabs(b(r, c)))) {
                return false;
            }
        }
    }
    return true;
}

// Two things are checked per seed: a leaf ends up at the same place on the page, and with the old
// transforms put back the document saves exactly as before, so nothing but transforms was touched.
TEST(DocumentOperationsProperty, FlatteningKeepsWorldMatricesAndAllElse) {
    std::size_t moved = 0;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        // A new generator per seed makes the document depend on the seed alone, so a failure can
        // be repeated from the number in its message.
        const Data::Document original = RandomDocument(seed).make();
        Data::Document flattened = original;
        for (std::size_t page = 0; page < flattened.pageList.size(); ++page) {
            // A path with a single index names a page, so the groups of the whole page are
            // flattened.
            TarvoCore::Action::Document{}.flattenTransforms(flattened, {page});
        }
        const auto before = TarvoTest::Document::worldMatrices(original);
        const auto after = TarvoTest::Document::worldMatrices(flattened);
        // The cast is there only because `layersOf` takes a mutable document; the layers are just
        // read through it.
        auto originalLayers = layersOf(const_cast<Data::Document&>(original));
        for (const Data::PageLayer* leaf : TarvoTest::Document::leavesOf(flattened)) {
            EXPECT_TRUE(near(after.at(leaf->key), before.at(leaf->key))) << "seed " << seed;
            // A rewritten translation carries a new key, so differing keys show that flattening
            // changed this leaf. Comparing values would not tell a rewrite from an untouched part.
            moved += leaf->transform.translate.key != originalLayers.at(leaf->key)->transform.translate.key ? 1 : 0;
        }
        const std::string saved = savedAfterRoundTrip(flattened);
        Data::Document restored = flattened;
        Data::Document source = original;
        // Undoing the one intended change leaves any other difference visible in the comparison of
        // the saved texts.
        restoreTransforms(restored, source);
        EXPECT_EQ(TarvoTest::File::saveText(restored), TarvoTest::File::saveText(original)) << "seed " << seed;
        EXPECT_FALSE(saved.empty());
    }
    // Without this the test would also pass if flattening did nothing, since the matrices would
    // then trivially match.
    EXPECT_GT(moved, kSeeds);
}

// Snapping may rewrite the transform of a leaf, so its box is measured again from the new world
// matrix. As with flattening, restoring the transforms must give back the original document.
TEST(DocumentOperationsProperty, SnappedBoxesLieOnTheGrid) {
    const double spacing = 8.0;
    std::size_t checked = 0;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const Data::Document original = RandomDocument(seed).make();
        Data::Document snapped = original;
        for (std::size_t page = 0; page < snapped.pageList.size(); ++page) {
            TarvoCore::Action::Document{}.snapToGrid(snapped, {page}, {spacing, spacing});
        }
        // Computed after all pages are snapped, since the boxes must be those of the finished
        // document.
        const auto world = TarvoTest::Document::worldMatrices(snapped);
        auto before = layersOf(const_cast<Data::Document&>(original));
        for (const Data::PageLayer* leaf : TarvoTest::Document::leavesOf(snapped)) {
            // Snapping may rewrite any of these four parts, so a leaf counts as unchanged only if
            // all four keys are the old ones.
            if (leaf->transform.scale.key == before.at(leaf->key)->transform.scale.key &&
                leaf->transform.translate.key == before.at(leaf->key)->transform.translate.key &&
                leaf->transform.centerShear.key == before.at(leaf->key)->transform.centerShear.key &&
                leaf->transform.centerRotate.key == before.at(leaf->key)->transform.centerRotate.key) {
                continue;  // unchanged: on the grid already or degenerate
            }
            ++checked;
            const Detail::Box3 box = Detail::unitCubeBounds(world.at(leaf->key));
            // Just x and y are tested, matching the two spacings passed to the operation; the
            // depth of the box is not looked at.
            for (double edge : {box.min[0], box.max[0], box.min[1], box.max[1]}) {
                // Measured in cells, an edge on the grid is a whole number: 24 / 8 is 3 and
                // passes, while 20 / 8 is 2.5 and misses the nearest whole number by 0.5. The
                // tolerance of 1e-5 cells is 8e-5 page units.
                const double cells = edge / spacing;
                EXPECT_NEAR(cells, std::round(cells), 1e-5) << "seed " << seed << " edge " << edge;
            }
        }
        Data::Document restored = snapped;
        Data::Document source = original;
        restoreTransforms(restored, source);
        EXPECT_EQ(TarvoTest::File::saveText(restored), savedAfterRoundTrip(original)) << "seed " << seed;
    }
    EXPECT_GT(checked, kSeeds);  // the documents do have leaves off the grid
}

// The random documents spell the constant as gap, Gap and GAP, so the renames also have to match
// names without regard to case.
TEST(DocumentOperationsProperty, RenamingThereAndBackRestoresTheDocument) {
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const Data::Document original = RandomDocument(seed).make();
        const TarvoCore::Action::Document operations;
        // "spacing" occurs nowhere in the document beforehand.
        const auto there = operations.renameConstantReferences({{"gap", "spacing"}, {"accent", "Brand"}}, original);
        Data::Document renamed = original;
        // A rename that found nothing would make the rest of the test meaningless.
        EXPECT_GT(there.count, 0u) << "seed " << seed;
        applyChanges(renamed, there.changes);
        // The constant list still defines Gap here, because only references are renamed and
        // applied. The count therefore has to ignore the definition.
        EXPECT_EQ(operations.countReferencesToConstant("gap", renamed), 0u) << "seed " << seed;
        // This must start from the renamed document, after the first changes are applied. Asking
        // for "brand" where "Brand" was written checks the folding on the way back as well.
        const auto back = operations.renameConstantReferences({{"spacing", "gap"}, {"brand", "accent"}}, renamed);
        EXPECT_EQ(back.count, there.count) << "seed " << seed;
        // Names come back in the spelling given; compare folded spelling by
        // renaming the original the same way (gap → gap).
        Data::Document expected = original;
        // "Gap + 1" becomes "spacing + 1" and then "gap + 1", so the original spelling is lost.
        // Renaming gap to gap in the original gives the same "gap + 1", which makes the two texts
        // comparable.
        applyChanges(expected, operations.renameConstantReferences({{"gap", "gap"}, {"accent", "accent"}}, original).changes);
        applyChanges(renamed, back.changes);
        EXPECT_EQ(TarvoTest::File::saveText(renamed), TarvoTest::File::saveText(expected)) << "seed " << seed;
        // The returned text is not needed; the call is made for the checks inside it.
        savedAfterRoundTrip(renamed);
    }
}

// Expressions of the document before and after are compared pair by pair. Each one that changed is
// then set back, so the final comparison of saved texts catches a change anywhere else.
TEST(DocumentOperationsProperty, ConversionChangesOnlyEquationsToValues) {
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        Data::Document original = RandomDocument(seed).make();
        const auto result = TarvoCore::Action::Document{}.convertExpressionsToValues(original);
        Data::Document converted = original;
        applyChanges(converted, result.changes);
        const auto before = expressionsOf(original);
        const auto after = expressionsOf(converted);
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(before.size(), after.size());
        std::size_t count = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(Data::keyOf(*before[i]), Data::keyOf(*after[i]));
            // The variant index tells which alternative is held. A difference is allowed in one
            // direction only, ending in a plain value, and the original expression is then written
            // back into the converted copy.
            if (before[i]->index() != after[i]->index()) {
                EXPECT_TRUE(std::holds_alternative<Data::ExpressionValue>(*after[i]));
                *after[i] = *before[i];
                ++count;
            }
        }
        // The reported count must equal the number of expressions that really changed kind, not
        // the number of layers or changes.
        EXPECT_EQ(count, result.count) << "seed " << seed;
        EXPECT_EQ(TarvoTest::File::saveText(converted), savedAfterRoundTrip(original)) << "seed " << seed;
    }
}

// What counts as used is read from the cleaned document, then each kind of item in the original is
// checked against it.
TEST(DocumentOperationsProperty, TheCleanNeverDropsAReferencedItem) {
    namespace Search = TarvoCore::Action::Detail;
    using TarvoCore::Foundation::Hash::operator+;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const Data::Document original = RandomDocument(seed).make();
        Data::Document cleaned = original;
        TarvoCore::Action::Document{}.clean(cleaned,
                                            {.constants = true, .images = true, .materials = true, .buildGroups = true});
        // Searching the cleaned document matters for chains: an image used only by a material that
        // was itself dropped is no longer in use, so the clean may drop it too.
        const auto keys = Search::KeySearchVisitor{}.find(cleaned.pageList) +
                          Search::KeySearchVisitor{}.find(cleaned.materialList);
        // Counting the original images that are still referenced gives the exact size expected, so
        // both a lost image and a leftover one fail.
        std::size_t images = 0;
        for (const auto& image : original.imageList) {
            images += keys.contains(Data::keyOf(*image)) ? 1 : 0;
        }
        EXPECT_EQ(cleaned.imageList.size(), images) << "seed " << seed;
        for (const auto& material : original.materialList) {
            // Shared materials stay even without a reference. The opposite is not asserted here: a
            // material that is neither shared nor referenced may be there or not.
            if (material->shared || keys.contains(material->key)) {
                EXPECT_TRUE(std::ranges::any_of(cleaned.materialList, [&](const auto& m) { return m->key == material->key; }))
                    << "seed " << seed;
            }
        }
        const auto names = Search::NameSearchVisitor{}.find(cleaned.pageList, cleaned.materialList, cleaned.imageList);
        for (const auto& constant : original.constantList) {
            // The search yields folded names, so the constant must be folded before the lookup;
            // "Gap" would otherwise miss its own references.
            const bool used = names.contains(TarvoCore::Action::ConstantNames::folded(Data::nameOf(*constant)));
            const bool kept = std::ranges::any_of(cleaned.constantList, [&](const auto& c) {
                return Data::keyOf(*c) == Data::keyOf(*constant);
            });
            // Equality checks both directions: a used constant has to stay and an unused one has
            // to go. The constant named "unused" occurs in no random expression, so every seed
            // exercises the second case.
            EXPECT_EQ(kept, used) << "seed " << seed << " " << Data::nameOf(*constant);
        }
        savedAfterRoundTrip(cleaned);
    }
}

} // namespace
