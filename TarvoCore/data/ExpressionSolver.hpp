#pragma once
// The expression solver: turns the expressions of a document (literal values
// and equation texts) into numbers, against the document's named constants
// and its size.
//
//   Action::ExpressionSolver solver;
//   solver.setConstants(document.constantList, document.size);
//   double half = solver(Data::makeEquation("w / 2"));        // 960 for 1920 × 1080
//   auto checked = solver.validate(Data::makeEquation("2*3")); // an ExpressionValue 6
//   auto bad = solver.validate(Data::makeEquation("1/0"));
//   // bad.error() == "Expression evaluates to infinity, or not a number."
//   Math::Vector::vec<double, 3> s = solver(layer.transform.scale);
//   solver.functionNames();                                    // for completion
//
// The language. Equations use the arithmetic, comparison and logic of the
// expression engine, the conditional `if (c) a; else b` (and `if (c, a, b)`),
// the engine's mathematical functions and the solver's own functions: clamp,
// iclamp and inrange take the value first (clamp(x, lo, hi)), clamp01(x),
// mixnearest / mixlinear / mixcosine / mixhermite3 / mixhermite5 /
// mixhermite7 (a, b, t) with t unclamped, and stepnearest / steplinear /
// stepcosine / stephermite3 / stephermite5 / stephermite7 (a, b, x).
// Loops, switch, return, assignments and local variables do not compile.
// Built-in constants pi, epsilon, inf, e, tau, phi win over document
// constants of the same name. Names ignore letter case. Equations cannot
// change constants: a swap of vector elements (swap(a, b), a <=> b) acts
// within its own evaluation only. A leading ":="
// marks a live equation: it evaluates like the rest of the text, and
// validation keeps it as an equation instead of turning it into a value.
//
// Document constants: a unit stands for its scale, a flag for 1 or 0, a value
// for its value clamped into [min, max], a vector v of (x, y, z) reads as
// v[0], v[1], v[2]; colours and strings are not visible. A later constant
// replaces an earlier one whose name differs only in case. With a size,
// "w"/"width" and "h"/"height" are the width and height and replace document
// constants of those names.
//
// Results are cached per equation key and checked against the full text, so
// an unchanged equation is compiled once until the constants change.
//
// Failure contract: evaluation never fails: a text that does not compile, an
// empty text or a non-finite result gives 0. validate returns either the value
// to store or the error text ("<mode>, Line <n>, Offset <n>: <diagnostic>"
// per compile error, or the non-finite message). Only exhausted memory
// throws. A solver holds no lock: one thread at a time.
//
// The expression engine is a heavy header: it is included by the solver's
// implementation file alone, behind Impl::Engine.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/ExpressionSolverCache.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/ImageTransform.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Action {

// A document's constant list, as every solver takes it.
using ConstantList = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;

class ExpressionSolver {
public:
    class Impl;

    // Only the built-in names; no constants and no size.
    ExpressionSolver();
    ~ExpressionSolver();

    // A moved-from solver is valid and behaves like a new one (it builds its
    // state again on first use).
    ExpressionSolver(ExpressionSolver&& other) noexcept;
    ExpressionSolver& operator=(ExpressionSolver&& other) noexcept;
    ExpressionSolver(const ExpressionSolver&) = delete;
    ExpressionSolver& operator=(const ExpressionSolver&) = delete;

    // Replaces the constants and the size (absent: no size names) and
    // empties the results cache.
    void setConstants(const ConstantList& constants,
                      const std::optional<Foundation::Math::Vector::vec<double, 2>>& size);

    // The value of a literal, or the evaluated equation (0 when it fails).
    [[nodiscard]] double operator()(const Data::ExpressionVariant& expression);

    // What to store for what the user entered: a literal unchanged, a blank
    // equation unchanged, a ":=" equation unchanged, any other equation as a
    // value with the equation's key; or the error text.
    [[nodiscard]] std::expected<Data::ExpressionVariant, std::string>
    validate(const Data::ExpressionVariant& expression);

    // x, y and z in order; the first failure is prefixed "Component X: ",
    // "Component Y: " or "Component Z: ". The result has a fresh key.
    [[nodiscard]] std::expected<Data::ExpressionVector, std::string> validate(const Data::ExpressionVector& vector);

    // x, y and z, evaluated in that order.
    [[nodiscard]] Foundation::Math::Vector::vec<double, 3> operator()(const Data::TransformScale& scale);
    [[nodiscard]] Foundation::Math::Vector::vec<double, 3> operator()(const Data::TransformTranslate& translate);
    [[nodiscard]] Foundation::Math::Vector::vec<double, 3> operator()(const Data::ExpressionVector& vector);

    // xy, yx, xz, zx, yz, zy, evaluated and returned in that order (degrees
    // as the document holds them).
    [[nodiscard]] Foundation::Math::Vector::vec<double, 6> operator()(const Data::TransformCenterShear& shear);

    // The axis (x, y, z) and the angle, evaluated in that order; no unit
    // conversion.
    [[nodiscard]] Foundation::Math::Matrix::Rotate<double> operator()(const Data::TransformCenterRotate& rotate);

    // Scale, shear, rotation and translation, evaluated in that order; the
    // angles stay in degrees.
    [[nodiscard]] Foundation::Math::Matrix::CenterTransform<double> operator()(const Data::ImageTransform& transform);

    // Names for completion, each sorted by byte order.
    [[nodiscard]] std::vector<std::string> keywordNames() const;
    [[nodiscard]] std::vector<std::string> functionNames() const;
    [[nodiscard]] std::vector<std::string> builtInConstantNames() const;
    [[nodiscard]] std::vector<std::string> constantNames() const;

    // Empties the results cache.
    void clearCache() noexcept;

    // The implementation, for callers that use it directly.
    [[nodiscard]] Impl& impl();

private:
    std::unique_ptr<Impl> impl_;
};

// The solver's state. Usable on its own: construct, setConstants, then
// compute / validate / errorMessage.
class ExpressionSolver::Impl {
public:
    // The expression engine's objects (symbol tables, expression, parser).
    struct Engine;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void setConstants(const ConstantList& constants,
                      const std::optional<Foundation::Math::Vector::vec<double, 2>>& size);

    [[nodiscard]] double compute(const Data::ExpressionVariant& expression);
    [[nodiscard]] std::expected<Data::ExpressionVariant, std::string>
    validate(const Data::ExpressionVariant& expression);

    // The error text of the last failed compilation, which must have been of
    // `text`; empty when the last compilation had no errors.
    [[nodiscard]] std::string errorMessage(const std::string& text) const;

    // True when a size is held and the name is "w", "h", "width" or
    // "height", ignoring case.
    [[nodiscard]] bool isDocumentSizeName(std::string_view name) const noexcept;

    [[nodiscard]] std::vector<std::string> keywordNames() const;
    [[nodiscard]] std::vector<std::string> functionNames() const;
    [[nodiscard]] std::vector<std::string> builtInConstantNames() const;
    [[nodiscard]] std::vector<std::string> constantNames() const;

    void clearCache() noexcept { results_.clear(); }

    // What setConstants was last given (the solver's own copy): a new solver
    // given these holds the same names.
    [[nodiscard]] const ConstantList& constants() const noexcept { return constants_; }
    [[nodiscard]] const std::optional<Foundation::Math::Vector::vec<double, 2>>& size() const noexcept { return size_; }

    // The number of remembered results (for tests and diagnostics).
    [[nodiscard]] std::size_t cacheSize() const noexcept { return results_.size(); }

    // The number of compilations run since construction (for tests and
    // diagnostics: a cached answer compiles nothing).
    [[nodiscard]] std::size_t compileCount() const noexcept { return compileCount_; }

private:
    // Compiles the text into the expression; false on failure.
    [[nodiscard]] bool compile(const std::string& text);
    // Evaluates the compiled expression and puts back any vector element
    // that it changed.
    [[nodiscard]] double evaluate();

    ConstantList constants_;
    std::optional<Foundation::Math::Vector::vec<double, 2>> size_;
    // Owns the element storage that the engine's vector entries point into;
    // declared before the engine so it outlives them.
    std::unordered_map<std::string, std::vector<double>> vectorStorage_;
    // The values each vector entry must keep: the engine's swap (swap(a, b),
    // a <=> b) can exchange vector elements, and no setting forbids it.
    std::vector<std::pair<std::vector<double>*, std::vector<double>>> vectorValues_;
    std::unique_ptr<Engine> engine_;
    Detail::ExpressionResultCache results_;
    std::size_t compileCount_ = 0;
};

} // namespace TarvoCore::Action
