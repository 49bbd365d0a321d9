#pragma once
// Evaluation of the expression overrides of a document: for every document
// include layer, its override constants with a definition get the value the
// definition gives against the including document's constants and size.
//
//   auto layers = Graphics::Document::DocumentLayers::of(document);
//   auto result = Graphics::Document::evaluateExpressionOverrides(document.constantList, document.size, layers);
//   result.overrides[layerKey];   // the layer's constants list (same list key), values evaluated
//   result.issues;                // the definitions that failed, in evaluation order
//
// A failed definition leaves its constant as it was and adds an issue.
// Layers without any override with a definition get no entry.
//
// Failure contract: failures of definitions are issues; only allocation
// failures and the bad-variant-access error of a valueless constant escape.

#include "TarvoCore/graphics/document/constants/ConstantDefinitions.hpp"
#include "TarvoCore/graphics/document/constants/DocumentLayers.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Document {

struct ExpressionOverrideIssue {
    Hash::Key constantKey{};
    Hash::Key layerKey{};
    ExpressionOverrideError error = ExpressionOverrideError::InvalidDefinition;
    std::string detail{};

    [[nodiscard]] friend bool operator==(const ExpressionOverrideIssue&, const ExpressionOverrideIssue&) = default;
};

struct ExpressionOverridesResult {
    std::unordered_map<Hash::Key, ConstantList> overrides{};
    std::vector<ExpressionOverrideIssue> issues{};
};

[[nodiscard]] ExpressionOverridesResult evaluateExpressionOverrides(const ConstantList& constants,
                                                                    const DocumentSize& size,
                                                                    const DocumentLayers& layers);

} // namespace TarvoCore::Graphics::Document
