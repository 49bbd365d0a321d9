#pragma once
// Converting expressions to values: every equation of a document that
// evaluates (against the document's constants and size) to a finite number
// becomes that number, keeping the equation's key, and every include
// override with a working definition becomes its evaluated value without the
// definition. The document is only read: the walk converts copies and
// returns them as a change list, with the number of conversions.
//
//   Action::Detail::ExpressionValueWalk walk(document);
//   auto [changes, count] = walk.run(document);   // "w / 2" at width 1920 → 960; 1
//
// Leading blanks (backspace through carriage return, and space) and one
// leading ":=" are dropped before compiling. Equations that do not compile
// or give infinity or NaN stay, uncounted. Colours and the texts of text
// shapes are never converted. Every equation sees the document's own
// constants, whatever include or page it sits in.
//
// Failure contract: a valueless variant stops the walk with
// std::bad_variant_access (the document is untouched in every case);
// otherwise only allocation failures. One run per walk; one thread.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentChange.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/ModelWalk.hpp"
#include "TarvoCore/data/NodeKeys.hpp"
#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

class ExpressionValueConverter {
public:
    // Loads the solver with the document's constants and size and evaluates
    // the overrides of its include layers.
    explicit ExpressionValueConverter(const Data::Document& document);

    void operator()(Data::ExpressionVariant& expression);
    void operator()(Data::PageTarvoInclude& include);
    void operator()(Data::ColorVariant&) noexcept {}

    template <typename T>
    void operator()(T& value) {
        Data::Detail::visitChildren(value, *this);
    }

    [[nodiscard]] std::size_t count() const noexcept { return count_; }

    // The visits of the walk, as for renaming; `layer` makes the layer the
    // current one for its include overrides.
    void page(Data::Page& page);
    void layer(Data::PageLayer& layer);
    void materialLayer(Data::MaterialLayer& layer);

private:
    ExpressionSolver solver_{};
    // The value each equation text gave (nothing: it stays an equation); the
    // constants do not change during a walk, so a text is compiled once.
    std::unordered_map<std::string, std::optional<double>> values_{};
    Graphics::Document::ExpressionOverridesResult overrides_{};
    std::unordered_map<Hash::Key, std::unordered_set<Hash::Key>> issueKeys_{};
    Hash::Key currentLayer_{};
    std::size_t count_ = 0;
};

struct ExpressionValueResult {
    Graphics::Interaction::Support::ChangeList changes{};
    std::size_t count = 0;
};

class ExpressionValueWalk {
public:
    explicit ExpressionValueWalk(const Data::Document& document) : converter_(document) {}

    [[nodiscard]] ExpressionValueResult run(const Data::Document& document);

    void convertLayers(Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers, const Data::IndexPath& parent);

private:
    ExpressionValueConverter converter_;
    Graphics::Interaction::Support::ChangeList changes_{};
};

} // namespace TarvoCore::Action::Detail
