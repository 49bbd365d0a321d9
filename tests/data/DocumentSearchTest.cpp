// The key search: which keys pages, layer trees and materials refer to.

#include "TarvoCore/data/DocumentSearch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using TarvoCore::Action::Detail::KeySearchVisitor;

std::vector<std::uint64_t> sorted(const std::unordered_set<Hash::Key>& keys) {
    std::vector<std::uint64_t> values;
    for (Hash::Key key : keys) {
        values.push_back(key.value);
    }
    std::sort(values.begin(), values.end());
    return values;
}

// A page whose tree names build groups 0x10 and 0x11, material 0x20 and
// image 0x30, and holds references the search does not follow.
Data::Document referringDocument() {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.building.buildGroupKey = Hash::Key{0x10};
    Data::PageLayer& group = page.layerList.append();
    group.building.buildGroupKey = Hash::Key{0x11};
    Data::PageLayer& vector = group.layerList.append();
    vector.content = Data::PageVectorGroup{.materialKey = Hash::Key{0x20}};
    Data::PageLayer& light = vector.layerList.append();
    light.content = Data::PageIrradianceLight{.imageKey = Hash::Key{0x30}};
    group.layerList.append().content = Data::PageTarvoInclude{.pageKey = Hash::Key{0x40}};
    group.layerList.append().content = Data::PageVectorGroup{};  // key 0: no reference

    Data::Material& material = document.materialList.append();
    material.targetList.append().name = "target";
    Data::MaterialLayer& generator = material.layerList.append();
    generator.output = Hash::Key{0x50};
    generator.content = Data::MaterialImageGenerator{.imageKey = Hash::Key{0x31}};
    material.layerList.append().content = Data::MaterialBlurFilter{.input = Hash::Key{0x51}};
    material.layerList.append().content = Data::MaterialLambertModel{.inputDiffuse = Hash::Key{0x52}};
    return document;
}

TEST(DocumentSearch, FindsBuildGroupsMaterialsAndImagesOfPages) {
    const Data::Document document = referringDocument();
    KeySearchVisitor search;
    EXPECT_EQ(sorted(search.find(document.pageList)), (std::vector<std::uint64_t>{0x10, 0x11, 0x20, 0x30}));
    // A second find starts afresh.
    EXPECT_EQ(sorted(search.find(document.materialList)), (std::vector<std::uint64_t>{0x31}));
    EXPECT_EQ(sorted(search.find(Data::Array<Data::Memory::ClonePtr<Data::Page>>{})), std::vector<std::uint64_t>{});
}

TEST(DocumentSearch, CallOperatorsAddWithoutEmptyingOrDroppingZero) {
    const Data::Document document = referringDocument();
    KeySearchVisitor search;
    search(document.pageList[0]->layerList[0]->layerList);
    EXPECT_EQ(sorted(search.keys()), (std::vector<std::uint64_t>{0, 0x20, 0x30}));
    search(*document.materialList[0]);
    EXPECT_EQ(sorted(search.keys()), (std::vector<std::uint64_t>{0, 0x20, 0x30, 0x31}));
    // Constants, images and build groups refer to nothing.
    search(Data::ConstantVariant{});
    search(Data::ImageVariant{});
    search(Data::BuildGroup{});
    EXPECT_EQ(search.keys().size(), 4u);
}

TEST(DocumentSearch, UnitesKeySets) {
    using TarvoCore::Foundation::Hash::operator+;
    const std::unordered_set<Hash::Key> a{Hash::Key{1}, Hash::Key{2}};
    const std::unordered_set<Hash::Key> b{Hash::Key{2}, Hash::Key{3}};
    EXPECT_EQ(sorted(a + b), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
}

TEST(DocumentSearch, SelectsTheImagesThatTheDocumentUses) {
    Data::Document document = referringDocument();
    for (std::uint64_t key : {0x30, 0x31, 0x32}) {
        document.imageList.append(Data::ImageTexture{.key = Hash::Key{key}});
    }
    KeySearchVisitor pages;
    KeySearchVisitor materials;
    const auto used = pages.find(document.pageList) + materials.find(document.materialList);
    const auto kept = Data::selectArrayItems(document.imageList, used);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(Data::keyOf(*kept[0]).value, 0x30u);
    EXPECT_EQ(Data::keyOf(*kept[1]).value, 0x31u);
}

} // namespace
