#pragma once
// Definitions of override constants: how the definition of a document
// include's override constant is evaluated against the including document's
// constants and size, why it fails, and how it is rewritten when constants
// are renamed.
//
//   namespace Document = TarvoCore::Graphics::Document;
//   auto value = Document::Detail::evaluateNumber(":= w * 2", constants, size);  // 1600 for width 800
//   auto merged = std::visit(Document::Detail::DefinitionVisitor{definition, constants, size}, overrideConstant);
//   if (!merged) { merged.error().error; merged.error().detail; }
//   std::string renamed = Document::renameDefinition("width + 1", constant,
//       [](std::string_view name) -> const std::string* { ... });   // null: the name stays
//
// Definitions by kind: unit, bool and value constants hold an equation (a
// leading ":=" is allowed); vector and colour constants the name of a vector
// or colour constant; string constants a UTF-8 text with "{name}"
// references. Names are compared ignoring the case of A to Z.
//
// Failure contract: failures are values (Detail::Failure), never exceptions;
// only allocation failures and the standard bad-variant-access error of a
// valueless constant escape. Every numeric definition gets a fresh expression
// solver and every string definition a fresh text solver.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace TarvoCore::Graphics::Document {

namespace Data = TarvoCore::Data;
using ConstantList = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;
using DocumentSize = Foundation::Math::Vector::vec<double, 2>;

// Numbered like the client's override error enumeration.
enum class ExpressionOverrideError : std::uint32_t {
    UnknownName = 0,
    WrongType = 1,
    InvalidDefinition = 2,
};

namespace Detail {

struct Failure {
    ExpressionOverrideError error = ExpressionOverrideError::InvalidDefinition;
    std::string detail{};

    [[nodiscard]] friend bool operator==(const Failure&, const Failure&) = default;
};

// The first non-empty constant whose name equals `name` ignoring the case of
// A to Z; null when none.
[[nodiscard]] const Data::ConstantVariant* findNamed(const ConstantList& constants, std::string_view name) noexcept;

// The value of a numeric definition, or why it has none.
[[nodiscard]] std::expected<double, Failure> evaluateNumber(std::string_view definition, const ConstantList& constants,
                                                            const DocumentSize& documentSize);

// Evaluates the visited constant's definition (`definition`, its own
// source's text). On success: a copy of the constant (same key, name,
// visibility and source) with its value fields replaced.
struct DefinitionVisitor {
    std::string_view definition;
    const ConstantList& constants;
    const DocumentSize& documentSize;

    using Result = std::expected<Data::ConstantVariant, Failure>;

    [[nodiscard]] Result operator()(const Data::ConstantUnit& constant) const;
    [[nodiscard]] Result operator()(const Data::ConstantBool& constant) const;
    [[nodiscard]] Result operator()(const Data::ConstantValue& constant) const;
    [[nodiscard]] Result operator()(const Data::ConstantVector& constant) const;
    [[nodiscard]] Result operator()(const Data::ConstantColor& constant) const;
    [[nodiscard]] Result operator()(const Data::ConstantString& constant) const;
};

} // namespace Detail

// The definition with every name that `rename` gives a new name for
// replaced; unchanged, byte for byte, when nothing is replaced. The kind of
// `constant` decides how the definition is read. `rename` receives names as
// written and returns the new name or null.
[[nodiscard]] std::string renameDefinition(std::string_view definition, const Data::ConstantVariant& constant,
                                           const std::function<const std::string*(std::string_view)>& rename);

} // namespace TarvoCore::Graphics::Document
