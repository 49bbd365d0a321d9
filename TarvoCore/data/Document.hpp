#pragma once
// The roots of the document model: a design document, and a snippet (a
// fragment carrying one list of copied items with the constants, images and
// materials they use).
//
//   Data::Document document;                 // core version, 1920 × 1080, six empty lists
//   Data::Document copy = document;          // deep; every node keeps its key
//   const Data::PageLayer* layer = document.pageLayerAt({0, 2, 1});   // null when absent
//   Data::IndexPath where = document.insertablePageLayerPathAt({0, 3}); // {} when refused
//   Data::Snippet snippet;                   // content: an empty build-group list
//   snippet.content = Data::Array<ClonePtr<Data::Page>>{};
//
// Index paths address the page tree as (page, layer, child, ...) and the
// material tree as (material, layer). The accessors only read and never throw
// for bad paths; pointers they return point into the document and stay valid
// until that node is removed or replaced.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace TarvoCore::Data {

using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// A free-text note kept with a document or snippet.
struct UserNote {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    std::string content{};
};
TARVO_DESCRIBE(UserNote, name, content)

// The page at a path's first index and the page layers at each further
// index, outermost first; on any failure a null page and no layers.
struct PageLayerSequence {
    const Page* page = nullptr;
    std::vector<const PageLayer*> layers{};
};

// The version of the running core, as documents carry it.
[[nodiscard]] inline std::array<int, 3> coreVersion() noexcept {
    return TarvoCoreVersion.numbers();
}

struct Document {
    Hash::Key key = Hash::MakeKey();
    std::array<int, 3> version = coreVersion();
    Math::Vector::vec<double, 2> size{1920.0, 1080.0};
    Array<Memory::ClonePtr<UserNote>> userNoteList{};
    Array<Memory::ClonePtr<ConstantVariant>> constantList{};
    Array<Memory::ClonePtr<ImageVariant>> imageList{};
    Array<Memory::ClonePtr<Material>> materialList{};
    Array<Memory::ClonePtr<BuildGroup>> buildGroupList{};
    Array<Memory::ClonePtr<Page>> pageList{};

    // The page layer at a path of two or more indices, or null.
    [[nodiscard]] const PageLayer* pageLayerAt(const IndexPath& path) const noexcept;
    [[nodiscard]] PageLayer* pageLayerAt(const IndexPath& path) noexcept;

    // The material layer at a path of exactly two indices, or null.
    [[nodiscard]] const MaterialLayer* materialLayerAt(const IndexPath& path) const noexcept;
    [[nodiscard]] MaterialLayer* materialLayerAt(const IndexPath& path) noexcept;

    // The page and the chain of layers along a path.
    [[nodiscard]] PageLayerSequence pageLayerSequenceAt(const IndexPath& path) const;

    // The path itself when a new page (one index) or page layer may be
    // inserted there (an index equal to a list's size appends), else empty.
    // Nothing may be inserted beneath a document or image include.
    [[nodiscard]] IndexPath insertablePageLayerPathAt(const IndexPath& path) const;

    // The path itself when a new material (one index) or material layer (two
    // indices) may be inserted there, else empty.
    [[nodiscard]] IndexPath insertableMaterialLayerPathAt(const IndexPath& path) const;

    // The path (pageIndex, i, j, ...) of the first layer of that page, depth
    // first and parent before children, whose key equals the layer's key;
    // empty when none or when the page index is out of range.
    [[nodiscard]] IndexPath indexPathOf(const PageLayer& layer, std::size_t pageIndex) const;
};
TARVO_DESCRIBE(Document, version, size, userNoteList, constantList, imageList, materialList, buildGroupList, pageList)

// The one list a snippet carries.
using SnippetContentVariant =
    std::variant<Array<Memory::ClonePtr<BuildGroup>>, Array<Memory::ClonePtr<BuildTask>>,
                 Array<Memory::ClonePtr<ConstantVariant>>, Array<Memory::ClonePtr<ImageVariant>>,
                 Array<Memory::ClonePtr<Material>>, Array<Memory::ClonePtr<MaterialCategory>>,
                 Array<Memory::ClonePtr<MaterialLayer>>, Array<Memory::ClonePtr<Page>>,
                 Array<Memory::ClonePtr<PageLayer>>>;

// The type names the file form writes for the nine snippet contents, by
// variant index.
inline constexpr std::array<std::string_view, 9> snippetContentTypeNames = {
    "Data.SnippetContentBuildGroupList",  "Data.SnippetContentBuildTaskList",
    "Data.SnippetContentConstantList",    "Data.SnippetContentImageList",
    "Data.SnippetContentMaterialList",    "Data.SnippetContentMaterialCategoryList",
    "Data.SnippetContentMaterialLayerList", "Data.SnippetContentPageList",
    "Data.SnippetContentPageLayerList"};

struct Snippet {
    Hash::Key key = Hash::MakeKey();
    std::array<int, 3> version = coreVersion();
    Math::Vector::vec<double, 2> size{1920.0, 1080.0};
    Array<Memory::ClonePtr<UserNote>> userNoteList{};
    Array<Memory::ClonePtr<ConstantVariant>> constantList{};
    Array<Memory::ClonePtr<ImageVariant>> imageList{};
    Array<Memory::ClonePtr<Material>> materialList{};
    SnippetContentVariant content{};
};
TARVO_DESCRIBE(Snippet, version, size, userNoteList, constantList, imageList, materialList, content)

// What the reader produces.
using TarvoDocumentVariant = std::variant<Document, Snippet>;

// What the writer takes.
using TarvoDocumentReference = std::variant<std::reference_wrapper<const Document>, std::reference_wrapper<const Snippet>>;

} // namespace TarvoCore::Data
