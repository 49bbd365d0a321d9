/*
 * Turns the text of a constant's definition into a value, or into a Failure that says which name
 * or form is at fault, and rewrites such text when names change. The visited kind picks one of
 * three routes: unit, bool and value constants go through evaluateNumber, vector and colour
 * constants through namedConstant, and strings through a text solver. When a solver rejects a
 * definition, its names are walked a second time to find the first one to blame. The functions
 * share no state, so each result depends on the arguments alone.
 */
#include "TarvoCore/graphics/document/constants/ConstantDefinitions.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"
#include "TarvoCore/data/ConstantNames.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/TextSolver.hpp"
#include "TarvoCore/foundation/ASCIICase.hpp"

#include <unordered_set>
#include <variant>

namespace TarvoCore::Graphics::Document {

namespace Detail {

namespace {

namespace ConstantNames = TarvoCore::Action::ConstantNames;

// std::unexpected<Failure> converts to a std::expected of whatever value type, so evaluateNumber,
// namedConstant and the visitor can all return it directly.
[[nodiscard]] std::unexpected<Failure> fail(ExpressionOverrideError error, std::string detail) {
    return std::unexpected(Failure{.error = error, .detail = std::move(detail)});
}

constexpr const char* kEmpty = "The definition is empty.";

// The failure of an equation the solver rejected: the first name it does not
// know, or the solver's own message.
[[nodiscard]] Failure rejected(const Action::ExpressionSolver& solver, const std::string& equation,
                               const ConstantList& constants, std::string message) {
    // Names from the solver and names from the equation both pass through folded, so the lookup
    // below compares like with like.
    std::unordered_set<std::string> known;
    for (const auto& names :
         {solver.constantNames(), solver.functionNames(), solver.builtInConstantNames(), solver.keywordNames()}) {
        for (const std::string& name : names) {
            known.insert(ConstantNames::folded(name));
        }
    }
    // These four count as known whatever the solver lists, so "w * 2 +" is not blamed on w. They
    // are inserted unfolded and must stay lower case.
    for (const char* name : {"w", "h", "width", "height"}) {
        known.insert(name);
    }
    // The walk has no way to stop early, so the first failure is kept and later calls return at
    // once.
    std::optional<Failure> failure;
    ConstantNames::forEachEquationName(equation, [&](std::size_t at, std::size_t length) {
        if (failure) {
            return;
        }
        const std::string_view name = std::string_view(equation).substr(at, length);
        if (!known.contains(ConstantNames::folded(name))) {
            // A name found in the constants but not among the solver's names belongs to a constant
            // the equation cannot use, hence WrongType; a name found in neither place is
            // UnknownName.
            const bool exists = findNamed(constants, name) != nullptr;
            failure = Failure{.error = exists ? ExpressionOverrideError::WrongType : ExpressionOverrideError::UnknownName,
                              .detail = std::string(name)};
        }
    });
    if (failure) {
        return *failure;
    }
    // Every name is known, so the fault lies elsewhere in the equation and the solver's message is
    // the best detail there is.
    return Failure{.error = ExpressionOverrideError::InvalidDefinition, .detail = std::move(message)};
}

// The constant a vector or colour definition names, of the visited kind.
template <typename Kind>
[[nodiscard]] std::expected<const Kind*, Failure> namedConstant(std::string_view definition,
                                                                const ConstantList& constants) {
    // The whole trimmed text is taken as one name; there is no arithmetic on vectors or colours.
    const std::string_view name = trimmedDefinition(definition);
    if (name.empty()) {
        return fail(ExpressionOverrideError::InvalidDefinition, kEmpty);
    }
    const Data::ConstantVariant* named = findNamed(constants, name);
    if (named == nullptr) {
        return fail(ExpressionOverrideError::UnknownName, std::string(name));
    }
    // The lookup ignores kind and stops at the first match, so a number constant named "a" hides a
    // later colour constant named "a" and gives WrongType.
    const auto* kind = std::get_if<Kind>(named);
    if (kind == nullptr) {
        return fail(ExpressionOverrideError::WrongType, std::string(name));
    }
    // The pointer refers into the constants list, so the visitor copies the value out at once.
    return kind;
}

} // namespace

const Data::ConstantVariant* findNamed(const ConstantList& constants, std::string_view name) noexcept {
    for (const auto& item : constants) {
        if (item && Foundation::String::equalIgnoringASCIICase(Data::nameOf(*item), name)) {
            return item.get();
        }
    }
    return nullptr;
}

std::expected<double, Failure> evaluateNumber(std::string_view definition, const ConstantList& constants,
                                              const DocumentSize& documentSize) {
    // Emptiness is tested on the equation, not the raw definition, and before a solver is set up.
    const std::string equation = equationOf(definition);
    if (equation.empty()) {
        return fail(ExpressionOverrideError::InvalidDefinition, kEmpty);
    }
    Action::ExpressionSolver solver;
    solver.setConstants(constants, documentSize);
    // One validate call both checks and evaluates. Success may carry something other than an
    // ExpressionValue, so the alternative is tested before its number is read.
    auto checked = solver.validate(Data::ExpressionEquation{.key = Foundation::Hash::MakeKey(), .equation = equation});
    if (checked) {
        if (const auto* value = std::get_if<Data::ExpressionValue>(&*checked)) {
            return value->value;
        }
        return fail(ExpressionOverrideError::InvalidDefinition, "The definition gives no value.");
    }
    // The equation, not the raw definition, is passed on, so the names examined come from the very
    // text the solver saw.
    return std::unexpected(rejected(solver, equation, constants, std::move(checked.error())));
}

DefinitionVisitor::Result DefinitionVisitor::operator()(const Data::ConstantUnit& constant) const {
    auto value = evaluateNumber(definition, constants, documentSize);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    // Copying first keeps key, name and source; only the scale changes. With width 800, ":= w * 2"
    // sets it to 1600.
    Data::ConstantUnit result = constant;
    result.scale = *value;
    return result;
}

DefinitionVisitor::Result DefinitionVisitor::operator()(const Data::ConstantBool& constant) const {
    auto value = evaluateNumber(definition, constants, documentSize);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    Data::ConstantBool result = constant;
    // Anything but zero is true, negative numbers and NaN included: "w - 800" is false at width
    // 800 and true at 799.
    result.value = *value != 0.0;
    return result;
}

DefinitionVisitor::Result DefinitionVisitor::operator()(const Data::ConstantValue& constant) const {
    auto value = evaluateNumber(definition, constants, documentSize);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    Data::ConstantValue result = constant;
    result.value = *value;
    return result;
}

DefinitionVisitor::Result DefinitionVisitor::operator()(const Data::ConstantVector& constant) const {
    auto named = namedConstant<Data::ConstantVector>(definition, constants);
    if (!named) {
        return std::unexpected(std::move(named.error()));
    }
    // The result keeps the identity of the overriding constant and takes only the vector from the
    // named one.
    Data::ConstantVector result = constant;
    result.vector = (*named)->vector;
    return result;
}

DefinitionVisitor::Result DefinitionVisitor::operator()(const Data::ConstantColor& constant) const {
    auto named = namedConstant<Data::ConstantColor>(definition, constants);
    if (!named) {
        return std::unexpected(std::move(named.error()));
    }
    Data::ConstantColor result = constant;
    result.color = (*named)->color;
    return result;
}

// The text is validated before it is solved, and the document size plays no part. Braced names are
// searched only after a rejection, to tell which of them caused it.
DefinitionVisitor::Result DefinitionVisitor::operator()(const Data::ConstantString& constant) const {
    Action::TextSolver solver;
    solver.setConstants(constants);
    const Data::CDATA text{std::string(definition)};
    auto valid = solver.validate(text, Enum::MediaType::UTF8);
    if (valid) {
        Data::ConstantString result = constant;
        result.string = solver(text, Enum::MediaType::UTF8);
        return result;
    }
    std::optional<Failure> bad;
    ConstantNames::forEachBracedName(definition, [&](std::size_t at, std::size_t length) {
        if (bad) {
            return;
        }
        std::string name;
        // Spaces and backslashes are dropped before the lookup, so "{a\b}" is looked up, and
        // reported, as "ab".
        for (char c : definition.substr(at, length)) {
            if (!isDefinitionSpace(c) && c != '\\') {
                name += c;
            }
        }
        // Empty braces name nothing; they are skipped so that a later bad name, or else the
        // solver's message, is reported.
        if (name.empty()) {
            return;
        }
        // Colour is the one kind reported as WrongType in a text; constants of other kinds are
        // passed over.
        const Data::ConstantVariant* named = findNamed(constants, name);
        if (named == nullptr) {
            bad = Failure{.error = ExpressionOverrideError::UnknownName, .detail = std::move(name)};
        } else if (std::holds_alternative<Data::ConstantColor>(*named)) {
            bad = Failure{.error = ExpressionOverrideError::WrongType, .detail = std::move(name)};
        }
    });
    if (bad) {
        return std::unexpected(std::move(*bad));
    }
    return fail(ExpressionOverrideError::InvalidDefinition, std::move(valid.error()));
}

} // namespace Detail

std::string renameDefinition(std::string_view definition, const Data::ConstantVariant& constant,
                             const std::function<const std::string*(std::string_view)>& rename) {
    namespace ConstantNames = TarvoCore::Action::ConstantNames;
    // holds_alternative is false for every kind of a valueless variant, so without this check the
    // definition would be read as an equation.
    if (constant.valueless_by_exception()) {
        throw std::bad_variant_access();
    }
    // The definition is a single name here. A rename returns the new name alone, without the
    // surrounding space; otherwise the original text comes back untrimmed.
    if (std::holds_alternative<Data::ConstantVector>(constant) || std::holds_alternative<Data::ConstantColor>(constant)) {
        const std::string* renamed = rename(Detail::trimmedDefinition(definition));
        return renamed != nullptr ? *renamed : std::string(definition);
    }
    // The output is built from pieces. For "width + 1" with width renamed to "b", the visit
    // appends "b" and sets last to 5, then the tail " + 1" gives "b + 1".
    std::string output;
    std::size_t last = 0;
    bool replaced = false;
    auto visit = [&](std::size_t at, std::size_t length) {
        // Braced candidates may overlap ("{a{b}"): one inside a replaced name stays.
        if (at < last) {
            return;
        }
        const std::string* renamed = rename(definition.substr(at, length));
        if (renamed == nullptr) {
            return;
        }
        output.append(definition.substr(last, at - last));
        output.append(*renamed);
        // This is a position in the definition, not in the output. It moves only on a replacement,
        // so names left alone are copied along with the text around them.
        last = at + length;
        replaced = true;
    };
    if (std::holds_alternative<Data::ConstantString>(constant)) {
        ConstantNames::forEachBracedName(definition, visit);
    } else {
        ConstantNames::forEachEquationName(definition, visit);
    }
    if (!replaced) {
        return std::string(definition);
    }
    output.append(definition.substr(last));
    return output;
}

} // namespace TarvoCore::Graphics::Document
