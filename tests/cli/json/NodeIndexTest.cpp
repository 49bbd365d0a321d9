// The node index: document order with parents, lists and positions; ids met
// twice; addresses through lists of objects without ids; the id rules of
// node objects.

#include "TarvoCLI/json/NodeIndex.hpp"

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <gtest/gtest.h>

#include "SameIndex.hpp"

#include <random>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;
using Key = TarvoCore::Foundation::Hash::Key;

// Makes an object whose id is the key in uppercase hex, so keyed(0xB1) is found as "B1".
template <typename Object>
std::shared_ptr<Object> keyed(std::uint64_t key) {
    auto object = Object::init();
    object->setKey(TarvoCoreDataKey::initWithImpl(Key{key}));
    return object;
}

// Pages P1 (0xA1) and P2 (0xA2); P1 holds L1 (0xB1, holding L2 0xB2) and L3
// (0xB3); one build group (0xC1) with two tasks.
struct Fixture {
    // The tests change this document through its own setters and then compare or rebuild an index.
    std::shared_ptr<TarvoCoreDataDocument> document = TarvoCoreDataDocument::init();
    std::shared_ptr<TarvoCoreDataBuildGroup> group = keyed<TarvoCoreDataBuildGroup>(0xC1);
    // These have no keys, so they get no entries and can be reached only by position, as in
    // C1/tasks/0.
    std::vector<std::shared_ptr<TarvoCoreDataBuildTask>> tasks{TarvoCoreDataBuildTask::init(),
                                                               TarvoCoreDataBuildTask::init()};

    // Links the tree from the inside out, setting the layers of a holder before the holder goes
    // into its own list.
    Fixture() {
        auto l2 = keyed<TarvoCoreDataPageLayer>(0xB2);
        auto l1 = keyed<TarvoCoreDataPageLayer>(0xB1);
        l1->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{l2});
        auto l3 = keyed<TarvoCoreDataPageLayer>(0xB3);
        auto p1 = keyed<TarvoCoreDataPage>(0xA1);
        p1->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{l1, l3});
        auto p2 = keyed<TarvoCoreDataPage>(0xA2);
        document->setPages(TarvoCoreArray<TarvoCoreDataPage>{p1, p2});
        tasks[0]->setName("first");
        tasks[1]->setName("second");
        group->setTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{tasks[0], tasks[1]});
        document->setBuildGroups(TarvoCoreArray<TarvoCoreDataBuildGroup>{group});
    }

    // Builds a new index at each call, so it shows the document as it is now. It is const; tests
    // that call replaceObject or relist take theirs from NodeIndex::make.
    [[nodiscard]] std::shared_ptr<const NodeIndex> index() const { return NodeIndex::init(document, TypeTable::shared()); }
};

// The walk goes depth first: a node comes before the nodes in its lists, and those before its next
// sibling, hence B1, B2, B3.
TEST(NodeIndex, EntriesFollowDocumentOrderWithParentsListsAndPaths) {
    const Fixture fixture;
    const auto index = fixture.index();
    std::vector<std::string> ids;
    for (const NodeIndex::Entry& entry : index->entries()) {
        ids.push_back(entry.id);
    }
    // Build groups come before pages in the document's property order.
    EXPECT_EQ(ids, (std::vector<std::string>{"C1", "A1", "B1", "B2", "B3", "A2"}));
    EXPECT_TRUE(index->duplicateIDs().empty());

    const std::optional<NodeIndex::Entry> l2 = index->entry("B2");
    ASSERT_TRUE(l2);
    EXPECT_EQ(l2->parentID, "B1");
    EXPECT_EQ(l2->list, "layers");
    EXPECT_EQ(l2->index, 0);
    // One position for each list from the document down: page 0, layer 0 in it, layer 0 in that.
    // List names are not part of the path.
    EXPECT_EQ(l2->indexPath, (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(l2->type, "group");  // a layer is named by the kind of its content
    // The entry shares its object with the document, so this changes the document as well. The new
    // type is read from a freshly built index.
    l2->object->setValueForKey(std::static_pointer_cast<TarvoCoreObject>(
                                   TarvoCoreDataPageLayerContentVariant::contentWithStarShape()),
                               "content");
    EXPECT_EQ(fixture.index()->entry("B2")->type, "starShape");

    const std::optional<NodeIndex::Entry> p1 = index->entry("A1");
    ASSERT_TRUE(p1);
    // A node in a list of the document itself has no parent id, as the document has no entry. For
    // the same reason "document" resolves to nothing below.
    EXPECT_EQ(p1->parentID, std::nullopt);
    EXPECT_EQ(p1->list, "pages");
    EXPECT_EQ(p1->type, "page");
    EXPECT_EQ(index->entry("B3")->indexPath, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(index->entry("A2")->index, 1);
    EXPECT_EQ(index->entry("C1")->list, "buildGroups");

    ASSERT_NE(index->keyForID("B3"), nullptr);
    EXPECT_EQ(index->keyForID("B3")->impl(), Key{0xB3});
    EXPECT_EQ(index->keyForID("FF"), nullptr);
    EXPECT_EQ(index->entry("document"), std::nullopt);
    EXPECT_EQ(index->resolve("document"), nullptr);
    EXPECT_EQ(index->resolve("B2").get(), l2->object.get());
}

// replaceObject swaps one node for another with the same key and the same ids below it. The
// position and parent stay, while the objects of the nodes below are taken from the new one. The
// document still holds the old layer, so the result is not compared with a fresh build here.
TEST(NodeIndex, AReplacedNodeWithTheSameNodesBelowTakesTheNewObjects) {
    const Fixture fixture;
    const auto index = NodeIndex::make(fixture.document, TypeTable::shared());
    const auto l1 = index->entry("B1")->object;
    const auto copy = keyed<TarvoCoreDataPageLayer>(0xB1);
    const auto l2 = keyed<TarvoCoreDataPageLayer>(0xB2);
    copy->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{l2});
    ASSERT_TRUE(index->replaceObject("B1", copy));
    EXPECT_EQ(index->entry("B1")->object.get(), copy.get());
    // L2 was not named in the call, yet its entry must follow: otherwise B2 would lead to an
    // object that no longer hangs below B1.
    EXPECT_EQ(index->entry("B2")->object.get(), l2.get());
    EXPECT_EQ(index->entry("B2")->parentID, "B1");
    EXPECT_EQ(index->entry("B3")->index, 1);

    struct Refusal {
        const char* id;
        std::shared_ptr<TarvoCoreDataPageLayer> object;
    };
    auto childless = keyed<TarvoCoreDataPageLayer>(0xB1);
    auto otherChild = keyed<TarvoCoreDataPageLayer>(0xB1);
    otherChild->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{keyed<TarvoCoreDataPageLayer>(0xB9)});
    // Each of these would leave the entries at odds with the object, so replaceObject returns
    // false.
    const std::vector<Refusal> refusals{
        {"B1", childless},                            // a node below is gone
        {"B1", otherChild},                           // another id below
        {"B3", copy},                                 // another key
        {"F1", keyed<TarvoCoreDataPageLayer>(0xF1)},  // no such node
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_FALSE(index->replaceObject(refusal.id, refusal.object)) << refusal.id;
    }
    // A refusal must leave nothing half done: both entries still hold the objects from the
    // successful call.
    EXPECT_EQ(index->entry("B1")->object.get(), copy.get());
    EXPECT_EQ(index->entry("B2")->object.get(), l2.get());
    EXPECT_NE(l1.get(), copy.get());
}

using TarvoTest::expectSameIndex;

// Reads the list by its property name, so pages and layers can be handled alike. std::get throws
// if the holder has no such list.
[[nodiscard]] TarvoCoreArray<TarvoCoreObject> layersOf(TarvoCoreObject& holder) {
    return std::get<TarvoCoreArray<TarvoCoreObject>>(holder.valueForKey("layers"));
}

// Makes 400 random edits to the document, tells one long-lived index about each through relist,
// and compares it with an index built anew. An error in a step would otherwise carry on into later
// ones unseen.
TEST(NodeIndex, RelistedListsGiveWhatAFreshBuildGives) {
    Fixture fixture;
    const auto index = NodeIndex::make(fixture.document, TypeTable::shared());
    // The fixed seed makes a failing step come up again at the same number in the next run with
    // the same standard library.
    std::mt19937 random(79);
    // Starts above the fixture's highest key, 0xC1, so new nodes never share an id by accident.
    // Twins are made on purpose in their own case.
    std::uint64_t nextKey = 0x100;
    // Gives a position from 0 to count - 1. The count must not be zero, as count - 1 would wrap to
    // the largest size; callers check for an empty list or pass a size plus one.
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // A new layer, sometimes with a child.
    const auto newLayer = [&]() -> std::shared_ptr<TarvoCoreObject> {
        auto layer = keyed<TarvoCoreDataPageLayer>(nextKey++);
        // About one new layer in three brings a child along, so that relist also has to add nodes
        // below the new one.
        if (pick(3) == 0) {
            layer->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{keyed<TarvoCoreDataPageLayer>(nextKey++)});
        }
        return layer;
    };
    // The nodes that hold layers: the pages and the layers.
    const auto holders = [&] {
        // Holds copies of the entries, so an id or object taken from here stays usable after
        // relist has changed the index.
        std::vector<NodeIndex::Entry> found;
        for (const NodeIndex::Entry& entry : index->entries()) {
            if (entry.list == "layers" || entry.list == "pages") {
                found.push_back(entry);
            }
        }
        return found;
    };
    const auto layers = [&] {
        std::vector<NodeIndex::Entry> found;
        for (const NodeIndex::Entry& entry : index->entries()) {
            if (entry.list == "layers") {
                found.push_back(entry);
            }
        }
        return found;
    };
    // The object must get its new list before relist is called, because relist is told just the
    // holder and the name of the list and not the members.
    const auto setLayers = [&](const NodeIndex::Entry& holder, const TarvoCoreArray<TarvoCoreObject>& members) {
        holder.object->setValueForKey(TarvoCoreValue(members), "layers");
        index->relist(holder.id, "layers");
    };
    // Takes a layer out by the position in its entry, which is right only while the index matches
    // the document. The parent id is there to read, since a layer always lies in a page or another
    // layer.
    const auto takeOut = [&](const NodeIndex::Entry& layer) {
        const NodeIndex::Entry holder = *index->entry(*layer.parentID);
        auto members = layersOf(*holder.object);
        members.erase(members.begin() + layer.index);
        setLayers(holder, members);
        return holder;
    };

    for (int step = 0; step < 400; ++step) {
        std::string done;
        const std::vector<NodeIndex::Entry> all = layers();
        // Seven equal chances: two for an insert, one for each other case, with 6 falling to the
        // default.
        switch (pick(7)) {
        case 0:
        case 1: {  // insert
            const NodeIndex::Entry holder = holders()[pick(holders().size())];
            auto members = layersOf(*holder.object);
            // Picks from one position more than there are members, so the new layer can also go at
            // the end or into an empty list.
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(pick(members.size() + 1)), newLayer());
            setLayers(holder, members);
            done = "insert into " + holder.id;
            break;
        }
        case 2: {  // delete
            // With no layers there is nothing to edit, and the step ends without a comparison
            // because the document is unchanged.
            if (all.empty()) continue;
            const NodeIndex::Entry layer = all[pick(all.size())];
            (void)takeOut(layer);
            done = "delete " + layer.id;
            break;
        }
        case 3: {  // move within its list
            if (all.empty()) continue;
            const NodeIndex::Entry layer = all[pick(all.size())];
            const NodeIndex::Entry holder = *index->entry(*layer.parentID);
            auto members = layersOf(*holder.object);
            members.erase(members.begin() + layer.index);
            // The position is picked after the removal, so it counts the shortened list and may be
            // the old place again. The same object goes back in with its layers still below it.
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(pick(members.size() + 1)), layer.object);
            setLayers(holder, members);
            done = "reorder " + layer.id;
            break;
        }
        case 4: {  // move to another holder that is not below it
            if (all.empty()) continue;
            const NodeIndex::Entry layer = all[pick(all.size())];
            (void)takeOut(layer);
            // Read after the removal, so the positions and holders are those of the tree without
            // the layer.
            std::vector<NodeIndex::Entry> targets = holders();
            // Drops a target if the layer is found on the way from it up to the top, since moving
            // a layer below itself would close a loop. The climb ends at a node without a parent
            // id.
            std::erase_if(targets, [&](const NodeIndex::Entry& entry) {
                for (const NodeIndex::Entry* at = &entry; at != nullptr;
                     at = at->parentID ? index->find(*at->parentID) : nullptr) {
                    if (at->id == layer.id) return true;
                }
                return false;
            });
            if (targets.empty()) continue;
            const NodeIndex::Entry holder = targets[pick(targets.size())];
            auto members = layersOf(*holder.object);
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(pick(members.size() + 1)), layer.object);
            setLayers(holder, members);
            done = "move " + layer.id + " into " + holder.id;
            break;
        }
        case 5: {  // a layer with the key of a node already there, in and out again
            const NodeIndex::Entry holder = holders()[pick(holders().size())];
            auto twin = keyed<TarvoCoreDataPageLayer>(0);
            // Takes the key of some node in the index, be it a layer, a page or the build group.
            // If the twin lands ahead of that node in document order, the twin is now the first of
            // its id.
            twin->setKey(index->keyForID(index->entries()[pick(index->entries().size())].id));
            auto members = layersOf(*holder.object);
            const auto at = static_cast<std::ptrdiff_t>(pick(members.size() + 1));
            members.insert(members.begin() + at, twin);
            setLayers(holder, members);
            // Compared while the twin is still in, because the check at the end of the step sees
            // only the list without it.
            expectSameIndex(*index, *fixture.index(), std::to_string(step) + " twin into " + holder.id);
            // members is the local list with the twin at the position where it was put, so the
            // same position takes it out again.
            members.erase(members.begin() + at);
            holder.object->setValueForKey(TarvoCoreValue(members), "layers");
            index->relist(holder.id, "layers");
            done = "twin out of " + holder.id;
            break;
        }
        default: {  // a list of the document: a page in or out
            auto pages = fixture.document->pages();
            // Adds a page when fewer than two are left, so the document never runs out of pages
            // and holders() is never empty.
            if (pick(2) == 0 || pages.size() < 2) {
                pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(pick(pages.size() + 1)),
                             keyed<TarvoCoreDataPage>(nextKey++));
            } else {
                pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(pick(pages.size())));
            }
            fixture.document->setPages(pages);
            // An absent id stands for the document itself, which has no id of its own.
            index->relist(std::nullopt, "pages");
            done = "pages";
            break;
        }
        }
        expectSameIndex(*index, *fixture.index(), std::to_string(step) + " " + done);
        // Stops at the first mismatch, since the following steps would build on a wrong index and
        // bury the cause under further failures.
        if (::testing::Test::HasFailure()) return;
    }
    // A list that holds no nodes, and lists the index does not know.
    fixture.group->setTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{fixture.tasks[1]});
    // Tasks without keys have no entries, and the two calls after this name a node and a list that
    // are not there. All three must leave the index as it was.
    index->relist("C1", "tasks");
    index->relist("FFFF", "layers");
    index->relist(std::nullopt, "nothing");
    expectSameIndex(*index, *fixture.index(), "the end");
}

// makeForCopy takes an index and a copy of its document and must give what a fresh build of the
// copy gives, with the copy's objects in the entries.
TEST(NodeIndex, TheIndexOfACopyTakesTheOriginalsEntriesWithTheCopysObjects) {
    const Fixture fixture;
    const auto original = fixture.index();
    const std::shared_ptr<TarvoCoreObject> copy = fixture.document->copy();
    const auto index = NodeIndex::makeForCopy(*original, copy);
    expectSameIndex(*index, *NodeIndex::make(copy, TypeTable::shared()), "copy");
    // Equal ids and paths would also hold if the original's objects had been left in, so the
    // objects are compared too.
    EXPECT_NE(index->entry("B2")->object.get(), original->entry("B2")->object.get());

    // Not a copy: another layer where L3 was, a page more.
    Fixture other;
    // This document differs from the indexed one at several places: B1 has no layer below it, B9
    // stands where B3 was and a third page follows. The result must still match a fresh build, so
    // the original's entries cannot be taken over unchecked.
    auto pages = other.document->pages();
    pages.front()->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{keyed<TarvoCoreDataPageLayer>(0xB1),
                                                                    keyed<TarvoCoreDataPageLayer>(0xB9)});
    pages.push_back(keyed<TarvoCoreDataPage>(0xA3));
    other.document->setPages(pages);
    expectSameIndex(*NodeIndex::makeForCopy(*original, other.document), *other.index(), "another document");
}

// The id stays with the node met first. The twin gets no entry of its own, but the nodes below it
// are still indexed.
TEST(NodeIndex, ASecondNodeOfOneIdIsADuplicateWhoseChildrenNameIt) {
    Fixture fixture;
    auto child = keyed<TarvoCoreDataPageLayer>(0xD1);
    auto twin = keyed<TarvoCoreDataPageLayer>(0xB1);  // L1's key again
    twin->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{child});
    auto p3 = keyed<TarvoCoreDataPage>(0xA3);
    p3->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{twin});
    auto pages = fixture.document->pages();
    pages.push_back(p3);
    fixture.document->setPages(pages);

    const auto index = fixture.index();
    EXPECT_EQ(index->duplicateIDs(), std::vector<std::string>{"B1"});
    EXPECT_EQ(index->entry("B1")->indexPath, (std::vector<std::int64_t>{0, 0}));  // the first keeps it
    ASSERT_TRUE(index->entry("D1"));
    // The parent id leads to L1, which does not hold D1. Only the path, page 2, layer 0, layer 0,
    // shows that it lies below the twin.
    EXPECT_EQ(index->entry("D1")->parentID, "B1");
    EXPECT_EQ(index->entry("D1")->indexPath, (std::vector<std::int64_t>{2, 0, 0}));
}

// An address is an id followed by pairs of list name and position, which is how tasks without ids
// are reached. A plus sign before the position is accepted.
TEST(NodeIndex, AddressesWalkListsByPosition) {
    const Fixture fixture;
    const auto index = fixture.index();
    EXPECT_EQ(index->resolve("C1/tasks/0").get(), index->resolve("C1/tasks/+0").get());
    ASSERT_NE(index->resolve("C1/tasks/1"), nullptr);
    EXPECT_EQ(TarvoCoreClassName(index->resolve("C1/tasks/1").get()), "TarvoCoreDataBuildTask");
    EXPECT_EQ(std::get<std::string>(index->resolve("C1/tasks/1")->valueForKey("name")), "second");
    EXPECT_NE(index->resolve("A1/layers/0/layers/0"), nullptr);
    // A node with an id can be reached both ways, and both must lead to the same object.
    EXPECT_EQ(index->resolve("A1/layers/0/layers/0").get(), index->entry("B2")->object.get());
    // Each of these gives null and not an error: a position that is negative, missing, too large
    // or not plain decimal, a property that is no list, a trailing slash, an empty id, and an id
    // in lowercase, as ids match by exact case.
    for (const char* address : {"C1/tasks/-1", "C1/tasks/x", "C1/tasks/", "C1/tasks", "C1/tasks/2", "C1/name/0",
                                "C1/tasks/0/", "C1/tasks/+-0", "C1/tasks/ 0", "C1/tasks/0x1",
                                "C1/tasks/99999999999999999999", "/tasks/0", "", "c1/tasks/0"}) {
        EXPECT_EQ(index->resolve(address), nullptr) << address;
    }
}

// Key texts are uppercase hex without padding or prefix. An object without a key property, or no
// object, gives an empty text.
TEST(NodeIndex, IdsAreKeyTextsAndGoRightAfterTheType) {
    EXPECT_EQ(keyText(keyed<TarvoCoreDataPage>(255).get()), "FF");
    EXPECT_EQ(keyText(TarvoCoreDataKey::initWithImpl(Key{1}).get()), "");  // no key property
    EXPECT_EQ(keyText(nullptr), "");

    const auto object = [](std::initializer_list<std::pair<const char*, JSONValue>> members) {
        JSONObject result;
        for (const auto& [key, value] : members) {
            result.setValue(value, key);
        }
        return result;
    };
    const auto keysOf = [](const JSONObject& o) { return o.keys(); };
    // The id goes right behind type, or to the end if there is no type.
    EXPECT_EQ(keysOf(withIDAfterType("A1", object({{"type", JSONValue("page")}, {"name", JSONValue("P")},
                                                   {"hidden", JSONValue(false)}}))),
              (std::vector<std::string>{"type", "id", "name", "hidden"}));
    EXPECT_EQ(keysOf(withIDAfterType("A1", object({{"name", JSONValue("P")}, {"hidden", JSONValue(false)}}))),
              (std::vector<std::string>{"name", "hidden", "id"}));
    // An id that is already there keeps its place, even ahead of type, and just takes the new
    // value.
    const JSONObject placed = withIDAfterType("A1", object({{"id", JSONValue("old")}, {"type", JSONValue("page")}}));
    EXPECT_EQ(keysOf(placed), (std::vector<std::string>{"id", "type"}));
    EXPECT_EQ(*placed.value("id")->stringValue(), "A1");
    const JSONObject late = withIDAfterType("A1", object({{"type", JSONValue("page")}, {"id", JSONValue("old")}}));
    EXPECT_EQ(keysOf(late), (std::vector<std::string>{"type", "id"}));
    EXPECT_EQ(*late.value("id")->stringValue(), "A1");
}

// The key sits on the variant, but the type names the image inside it, so two entries of one list
// can have different types.
TEST(NodeIndex, AnImageEntryHasTheTypeOfTheImageInItsVariant) {
    Fixture fixture;
    auto texture = TarvoCoreDataImageVariant::imageWithTexture();
    texture->setKey(TarvoCoreDataKey::initWithImpl(Key{0xE1}));
    auto cube = TarvoCoreDataImageVariant::imageWithCubeFaces();
    cube->setKey(TarvoCoreDataKey::initWithImpl(Key{0xE2}));
    fixture.document->setImages(TarvoCoreArray<TarvoCoreDataImageVariant>{texture, cube});
    const auto index = fixture.index();
    // Images come first in the document's property order.
    EXPECT_EQ(index->entries().front().id, "E1");
    EXPECT_EQ(index->entry("E1")->type, "textureImage");
    EXPECT_EQ(index->entry("E1")->list, "images");
    EXPECT_EQ(index->entry("E2")->type, "cubeFacesImage");
    EXPECT_EQ(index->entry("E2")->indexPath, (std::vector<std::int64_t>{1}));
}

// Without a document there is still an index, just an empty one, so callers can look things up
// without a check for null.
TEST(NodeIndex, AnEmptyDocumentOrNoneHasNoEntries) {
    EXPECT_TRUE(NodeIndex::init(TarvoCoreDataDocument::init(), TypeTable::shared())->entries().empty());
    const auto none = NodeIndex::init(nullptr, TypeTable::shared());
    EXPECT_TRUE(none->entries().empty());
    EXPECT_EQ(none->resolve("A1"), nullptr);
}

} // namespace
