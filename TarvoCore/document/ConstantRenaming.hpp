#pragma once
// Renaming references to constants: every equation name, colour name, name
// between braces in a text shape and include override definition that names
// one of the old names (ignoring the case of A to Z) is given the new name,
// exactly as the caller wrote it. The document is only read: the walk renames
// copies and returns them as a change list, with the number of references it
// met. Counting the references to a name is the same walk with the map
// (name → name).
//
//   Action::Detail::ConstantRenameWalk walk({{"width", "size"}});
//   auto [changes, count] = walk.run(document);   // "Width * 2" → "size * 2"; 1
//
// Equations are scanned like the name search reads them (text in single
// quotes and numbers skipped; "a.b" is one name) and keep their exact text
// when nothing matches. Text shapes rename between "\{" and "\}" in RTF and
// "{" and "}" in UTF-8 plain text; other media types keep their text.
//
// Failure contract: a valueless variant stops the walk with
// std::bad_variant_access (the document is untouched in every case);
// otherwise only allocation failures. One run per walk.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentChange.hpp"
#include "TarvoCore/data/ModelWalk.hpp"
#include "TarvoCore/data/NodeKeys.hpp"
#include "TarvoCore/data/Text.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

class ConstantReferenceRenamer {
public:
    // Folded old names to new names; of old names that fold alike, the first
    // met wins.
    explicit ConstantReferenceRenamer(const std::unordered_map<std::string, std::string>& names);

    void operator()(Data::ExpressionVariant& expression);
    void operator()(Data::ColorVariant& color);
    void operator()(Data::PageTarvoInclude& include);
    void operator()(Data::PageTextShape& text);

    // Structures, lists and variants are visited member by member in their
    // declared order; other members (texts, numbers, keys) hold no references.
    template <typename T>
    void operator()(T& value) {
        Data::Detail::visitChildren(value, *this);
    }

    // Renames, in place, the names written between the opening and closing
    // marks (raw, untrimmed). The next opening mark is looked for from the
    // start of the previous name, so in "{a{b}" both "a{b" and "b" are names.
    void renameInBraces(Data::CDATA& text, std::string_view open, std::string_view close);

    // The new name for a name as written, counting the hit; null on a miss.
    [[nodiscard]] const std::string* lookup(std::string_view name);

    [[nodiscard]] std::size_t count() const noexcept { return count_; }

    // The visits of the walk: a page's clipping; a page layer's transform,
    // compositing, clipping and content; a material layer's transform,
    // compositing, masking and content.
    void page(Data::Page& page);
    void layer(Data::PageLayer& layer);
    void materialLayer(Data::MaterialLayer& layer);

private:
    // Folded old name → new name.
    std::unordered_map<std::string, std::string> names_{};
    std::size_t count_ = 0;
};

struct ConstantRenameResult {
    Graphics::Interaction::Support::ChangeList changes{};
    std::size_t count = 0;
};

class ConstantRenameWalk {
public:
    explicit ConstantRenameWalk(const std::unordered_map<std::string, std::string>& names) : renamer_(names) {}

    [[nodiscard]] ConstantRenameResult run(const Data::Document& document);

    // Renames a layer list of a working copy, recording changes under the
    // parent's index path.
    void renameLayers(Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers, const Data::IndexPath& parent);

private:
    ConstantReferenceRenamer renamer_;
    Graphics::Interaction::Support::ChangeList changes_{};
};

} // namespace TarvoCore::Action::Detail
