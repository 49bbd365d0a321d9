/*
 * Gives constants new names in copies of a document's pages and layers, and counts the references
 * met. ConstantRenameWalk::run passes its renamer to collectDocumentChanges, which calls page,
 * layer and materialLayer on the copies; these send the fields through the operator() overloads,
 * which get new names from lookup. The counter raised by lookup ties both sides together: a copy
 * becomes a change record when its visit moved the counter.
 */
#include "TarvoCore/document/ConstantRenaming.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"
#include "TarvoCore/data/ConstantNames.hpp"
#include "TarvoCore/document/ChangeWalk.hpp"
#include "TarvoCore/graphics/document/constants/ConstantDefinitions.hpp"

#include <utility>

namespace TarvoCore::Action::Detail {

// If the map holds both "Width" and "width", they fold to one entry and try_emplace keeps the one
// iterated first, an order that unordered_map leaves unspecified.
ConstantReferenceRenamer::ConstantReferenceRenamer(const std::unordered_map<std::string, std::string>& names) {
    names_.max_load_factor(1.0f);
    for (const auto& [oldName, newName] : names) {
        names_.try_emplace(ConstantNames::folded(oldName), newName);
    }
}

// A hit counts even when the new name equals the old one, which counting by a map of name to
// itself relies on. The pointer leads into names_, which stays unchanged after construction.
const std::string* ConstantReferenceRenamer::lookup(std::string_view name) {
    if (names_.empty()) {
        return nullptr;
    }
    const auto found = names_.find(ConstantNames::folded(name));
    if (found == names_.end()) {
        return nullptr;
    }
    ++count_;
    return &found->second;
}

void ConstantReferenceRenamer::operator()(Data::ExpressionVariant& expression) {
    auto* equation = std::get_if<Data::ExpressionEquation>(&expression);
    if (equation == nullptr) {
        (void)std::get<Data::ExpressionValue>(expression);
        return;
    }
    if (names_.empty()) {
        return;
    }
    const std::string_view text = equation->equation;
    std::string renamed;
    std::size_t mark = 0;
    bool hit = false;
    ConstantNames::forEachEquationName(text, [&](std::size_t at, std::size_t length) {
        const std::string* name = lookup(text.substr(at, length));
        if (name == nullptr) {
            return;
        }
        // mark is the end of the last replaced name, so missed names are copied with the text
        // between hits. With width → size, "Width * 2" hits at 0 with length 5: "size" is
        // appended, mark becomes 5, and " * 2" follows after the scan.
        renamed.append(text.substr(mark, at - mark));
        renamed.append(*name);
        mark = at + length;
        hit = true;
    });
    if (hit) {
        renamed.append(text.substr(mark));
        equation->equation = std::move(renamed);
    }
}

void ConstantReferenceRenamer::operator()(Data::ColorVariant& color) {
    auto* name = std::get_if<Data::Name>(&color);
    if (name == nullptr) {
        (void)std::get<Data::Color>(color);
        return;
    }
    if (const std::string* renamed = lookup(*name)) {
        *name = Data::Name(*renamed);
    }
}

void ConstantReferenceRenamer::operator()(Data::PageTarvoInclude& include) {
    const auto rename = [this](std::string_view name) { return lookup(name); };
    for (auto& item : include.constantList) {
        if (!item) {
            continue;
        }
        auto& source = Graphics::Document::constantSource(*item);
        if (source) {
            source->definition = Graphics::Document::renameDefinition(source->definition, *item, rename);
        }
    }
}

// Chosen over the member-by-member template, so in a text shape only the members named here are
// searched.
void ConstantReferenceRenamer::operator()(Data::PageTextShape& text) {
    (*this)(text.padding);
    if (text.mediaType == Enum::MediaType::RTF) {
        renameInBraces(text.text, "\\{", "\\}");
    } else if (text.mediaType == Enum::MediaType::UTF8) {
        renameInBraces(text.text, "{", "}");
    }
}

void ConstantReferenceRenamer::renameInBraces(Data::CDATA& text, std::string_view open, std::string_view close) {
    if (names_.empty() || open.empty() || close.empty()) {
        return;
    }
    std::size_t at = text.find(open);
    while (at != std::string::npos) {
        const std::size_t start = at + open.size();
        if (text.size() - start < close.size()) {
            return;
        }
        const std::size_t end = text.find(close, start);
        if (end == std::string::npos) {
            return;
        }
        std::size_t from = start;
        // With width → size, "{width} x" has start 1 and end 6; it becomes "{size} x" and from is
        // 5, the closing mark. After a miss from stays at start, already past the opening mark, so
        // the loop still advances.
        if (const std::string* renamed = lookup(std::string_view(text).substr(start, end - start))) {
            text.replace(start, end - start, *renamed);
            // Past the new name: a new name holding the opening mark must not
            // be renamed again (and again).
            from = start + renamed->size();
        }
        at = text.find(open, from);
    }
}

void ConstantReferenceRenamer::page(Data::Page& page) { visitPageFields(*this, page); }

void ConstantReferenceRenamer::layer(Data::PageLayer& layer) {
    visitLayerFields(*this, layer);
}

void ConstantReferenceRenamer::materialLayer(Data::MaterialLayer& layer) {
    visitMaterialLayerFields(*this, layer);
}

ConstantRenameResult ConstantRenameWalk::run(const Data::Document& document) {
    ConstantRenameResult result;
    result.changes = collectDocumentChanges(renamer_, document);
    result.count = renamer_.count();
    changes_.clear();
    return result;
}

void ConstantRenameWalk::renameLayers(Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers,
                                      const Data::IndexPath& parent) {
    collectLayerChanges(renamer_, layers, parent, changes_);
}

} // namespace TarvoCore::Action::Detail
