/*
 * Turns equations and include overrides into plain values while a change walk visits the document.
 * The converter's constructor loads the solver and evaluates the overrides once, and the later
 * visits rely on both. A layer visit sets the current layer key, by which the include operator
 * finds its overrides. Equation results are cached by text, failures included, and both kinds of
 * conversion add to the one count that run() returns with the changes.
 */
#include "TarvoCore/document/ExpressionConversion.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"
#include "TarvoCore/document/ChangeWalk.hpp"
#include "TarvoCore/graphics/document/constants/DocumentLayers.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace TarvoCore::Action::Detail {

namespace {

// The blanks skipped before an equation: backspace through carriage return,
// and space.
[[nodiscard]] constexpr bool isLeadingBlank(char c) noexcept { return c == ' ' || (c >= '\b' && c <= '\r'); }

} // namespace

ExpressionValueConverter::ExpressionValueConverter(const Data::Document& document) {
    solver_.setConstants(document.constantList, document.size);
    const auto layers = Graphics::Document::DocumentLayers::of(document);
    overrides_ = Graphics::Document::evaluateExpressionOverrides(document.constantList, document.size, layers);
    // Issues are regrouped by layer, since an include asks about the constants of its own layer.
    for (const auto& issue : overrides_.issues) {
        issueKeys_[issue.layerKey].insert(issue.constantKey);
    }
}

void ExpressionValueConverter::operator()(Data::ExpressionVariant& expression) {
    auto* equation = std::get_if<Data::ExpressionEquation>(&expression);
    // A plain value needs no work; the std::get, whose result is dropped, is there to throw
    // std::bad_variant_access on a valueless variant.
    if (equation == nullptr) {
        (void)std::get<Data::ExpressionValue>(expression);
        return;
    }
    std::string_view text = equation->equation;
    while (!text.empty() && isLeadingBlank(text.front())) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return;
    }
    if (text.size() >= 2 && text.starts_with(":=")) {
        text.remove_prefix(2);
    }
    // A new entry starts empty and stays so when validation fails, so a text that gives no value
    // is tried once. ":=w / 2" and "w / 2" share one entry.
    auto [found, inserted] = values_.try_emplace(std::string(text));
    if (inserted) {
        // The solver's validation compiles the text as given and refuses
        // infinite and NaN results.
        auto checked = solver_.validate(Data::ExpressionEquation{.key = equation->key, .equation = found->first});
        if (checked) {
            if (const auto* value = std::get_if<Data::ExpressionValue>(&*checked)) {
                found->second = value->value;
            }
        }
    }
    if (found->second) {
        // The new value takes its key before the assignment destroys the equation; `equation` and
        // `text` dangle afterwards.
        expression = Data::ExpressionValue{.key = equation->key, .value = *found->second};
        ++count_;
    }
}

void ExpressionValueConverter::operator()(Data::PageTarvoInclude& include) {
    if (overrides_.overrides.empty()) {
        return;
    }
    const auto evaluated = overrides_.overrides.find(currentLayer_);
    if (evaluated == overrides_.overrides.end()) {
        return;
    }
    static const std::unordered_set<Hash::Key> kNoIssues;
    const auto issues = issueKeys_.find(currentLayer_);
    const auto& issueKeys = issues == issueKeys_.end() ? kNoIssues : issues->second;
    for (auto& item : include.constantList) {
        if (!item || !Graphics::Document::constantSource(*item)) {
            continue;
        }
        const Hash::Key key = Graphics::Document::constantKey(*item);
        // An override whose evaluation raised an issue keeps its definition and is not counted.
        if (issueKeys.contains(key)) {
            continue;
        }
        const auto& list = evaluated->second;
        const auto match = std::ranges::find_if(
            list, [key](const auto& candidate) { return candidate && Graphics::Document::constantKey(*candidate) == key; });
        if (match == list.end()) {
            continue;
        }
        *item = **match;
        // Clearing the source after the copy leaves a plain value, whatever definition the
        // evaluated constant brought along.
        Graphics::Document::constantSource(*item).reset();
        ++count_;
    }
}

void ExpressionValueConverter::page(Data::Page& page) { visitPageFields(*this, page); }

void ExpressionValueConverter::layer(Data::PageLayer& layer) {
    // Has to precede the field visit, which can reach an include that looks up currentLayer_.
    currentLayer_ = layer.key;
    visitLayerFields(*this, layer);
}

void ExpressionValueConverter::materialLayer(Data::MaterialLayer& layer) {
    visitMaterialLayerFields(*this, layer);
}

ExpressionValueResult ExpressionValueWalk::run(const Data::Document& document) {
    ExpressionValueResult result;
    result.changes = collectDocumentChanges(converter_, document);
    // A running total, so conversions made earlier through convertLayers are part of it.
    result.count = converter_.count();
    changes_.clear();
    return result;
}

void ExpressionValueWalk::convertLayers(Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers,
                                        const Data::IndexPath& parent) {
    collectLayerChanges(converter_, layers, parent, changes_);
}

} // namespace TarvoCore::Action::Detail
