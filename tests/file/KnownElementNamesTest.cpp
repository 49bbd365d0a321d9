// The names the readers know: every name the writer puts into a file is
// among them, in any letter case, and other names are not.

#include "TarvoCore/file/KnownElementNames.hpp"

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include "TestPaths.hpp"

namespace {

using namespace TarvoTest::File;
namespace Names = TarvoCore::Action::File::Tarvo::KnownElementNames;

// Every element name of a text.
std::set<std::string> elementNames(const std::string& text) {
    std::set<std::string> names;
    xmlDoc* tree = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", 0);
    // The walk keeps its own stack instead of recursing. A text that does not parse gives a null
    // root and so an empty set.
    std::vector<const xmlNode*> pending{xmlDocGetRootElement(tree)};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        for (; node != nullptr; node = node->next) {
            if (node->type == XML_ELEMENT_NODE) {
                names.insert(reinterpret_cast<const char*>(node->name));
                // The children wait on the stack while the loop goes on through the siblings. A
                // childless element pushes null, which the inner loop passes over.
                pending.push_back(node->children);
            }
        }
    }
    // The names were copied into strings above, so they outlive the tree.
    xmlFreeDoc(tree);
    return names;
}

TEST(KnownElementNames, KnowEveryNameTheWriterWrites) {
    Data::SerialiserOptions everything;
    everything.saveAllNodes = true;
    everything.saveAllKeys = true;
    std::set<std::string> names;
    for (const char* example : {"Poster.tarvo", "Showcase.tarvo"}) {
        std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/examples/" + example, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        ASSERT_FALSE(text.empty()) << example;
        auto loaded = loadText(text);
        ASSERT_TRUE(loaded) << loaded.error();
        names.merge(elementNames(text));
        // The example's own names and those of its resave are both gathered, since the options may
        // bring out elements the file leaves out. Each example listed here has to be a document,
        // or std::get throws.
        names.merge(elementNames(saveText(std::get<Data::Document>(*loaded), everything)));
    }
    // Default values are saved as well, which also brings in the names written for a snippet, a
    // root the examples above do not cover.
    for (const std::string& text : {saveText(Data::Document{}, everything), saveText(Data::Snippet{}, everything)}) {
        names.merge(elementNames(text));
    }
    // The loop below would pass on an empty set, so this makes sure that names were really
    // gathered.
    EXPECT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        EXPECT_NE(Names::find(name), Names::unknown) << name;
    }
}

TEST(KnownElementNames, IgnoreLetterCaseAndKnowNothingElse) {
    EXPECT_EQ(Names::find("pageList"), Names::find("PAGELIST"));
    EXPECT_EQ(Names::find("tarvo"), Names::find("Tarvo"));
    EXPECT_NE(Names::find("page"), Names::find("pageList"));
    // Near misses are included: "pageLis" is one letter short of a known name and "pageLists" one
    // too long, so a match on a prefix alone would fail here.
    for (const char* name : {"", "bogus", "pageLis", "pageLists", "tarvos", "unknown"}) {
        EXPECT_EQ(Names::find(name), Names::unknown) << name;
    }
    EXPECT_LT(Names::find("document"), Names::count());
}

} // namespace
