/*
 * Computes the numbers that equation texts stand for, using the exprtk engine. setConstants fills
 * a table with the document's constants and optional size; compute then prepares, compiles and
 * evaluates an equation and stores the result under its key and text. A single compiled expression
 * is shared by all equations, so each evaluation has to follow its own compile at once, and error
 * messages are read before the next compile. validate takes the same path but reports errors where
 * compute gives 0. The outer class forwards to its Impl, building a new one after a move, and
 * assembles vectors and transforms from single numbers.
 */
#include "TarvoCore/data/ExpressionSolver.hpp"

#include "TarvoCore/foundation/ASCIICase.hpp"

// The only file that includes the expression engine: it is a very large
// header. Everything that names its types stays in this file.
#define exprtk_disable_rtl_io
#define exprtk_disable_rtl_io_file
#define exprtk_disable_rtl_vecops
#include <exprtk.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Action {

namespace Math = Foundation::Math;

namespace {

// A double is empty when |d| < 2^-50·|d| + 2^-52.
[[nodiscard]] bool isEmptyDouble(double value) noexcept {
    // Solved for the magnitude, the limit is just above 2^-52, about 2.2e-16. NaN fails the
    // comparison and so counts as not empty.
    const double magnitude = std::fabs(value);
    return magnitude < 0x1p-50 * magnitude + 0x1p-52;
}

// NaN fails both comparisons and is returned as it came.
[[nodiscard]] double clamp01(double x) {
    if (x < 0.0) {
        return 0.0;
    }
    if (1.0 < x) {
        return 1.0;
    }
    return x;
}

[[nodiscard]] double mixOf(double a, double b, double w) noexcept {
    // For finite a and b this form gives exactly a at w = 0 and exactly b at w = 1. The weight is
    // not clamped, so w = 2 extrapolates to 2b - a.
    return a * (1.0 - w) + b * w;
}

[[nodiscard]] double mixnearest(double a, double b, double t) {
    // A tie at t = 0.5 goes to b, and so does NaN, since the comparison is then false.
    return t < 0.5 ? a : b;
}

[[nodiscard]] double mixlinear(double a, double b, double t) {
    return mixOf(a, b, t);
}

[[nodiscard]] double mixcosine(double a, double b, double t) {
    // The weight is 0, 0.5 and 1 at t = 0, 0.5 and 1. Beyond 1 it falls again: t = 2 gives back a.
    return mixOf(a, b, (1.0 - std::cos(std::numbers::pi * t)) * 0.5);
}

[[nodiscard]] double mixhermite3(double a, double b, double t) {
    // The weight 3t^2 - 2t^3 has slope 0 at both ends; t = 0.25 gives 0.0625 * 2.5 = 0.15625.
    // Outside 0 to 1 it overshoots: t = 2 gives -4.
    return mixOf(a, b, t * t * (3.0 - 2.0 * t));
}

[[nodiscard]] double mixhermite5(double a, double b, double t) {
    // The weight 6t^5 - 15t^4 + 10t^3 in nested form; t = 0.5 gives 0.125 * 4 = 0.5. First and
    // second derivatives are 0 at both ends.
    return mixOf(a, b, t * t * t * ((6.0 * t - 15.0) * t + 10.0));
}

[[nodiscard]] double mixhermite7(double a, double b, double t) {
    // The seventh-degree weight, flat up to its third derivative at both ends; t = 0.5 gives
    // 0.0625 * 8 = 0.5.
    return mixOf(a, b, t * t * t * t * (((-20.0 * t + 70.0) * t - 84.0) * t + 35.0));
}

// The position of x between the edges a and b (0 at a, 1 at b), unclamped;
// 0 when the edges are equal.
[[nodiscard]] double stepParameter(double a, double b, double x) noexcept {
    // Edges in falling order work too: a = 20, b = 10, x = 15 gives -5 * -0.1 = 0.5. With equal
    // edges the factor 0 avoids a division by zero and makes every finite x map to 0.
    const double width = b - a;
    const double k = isEmptyDouble(width) ? 0.0 : 1.0 / width;
    return (x - a) * k;
}

[[nodiscard]] double stepnearest(double a, double b, double x) {
    // The jump lies halfway between the edges, not at one of them: with edges 10 and 20, x = 14
    // gives 0 and x = 15 gives 1.
    const double t = stepParameter(a, b, x);
    return t < 0.5 ? 0.0 : 1.0;
}

[[nodiscard]] double steplinear(double a, double b, double x) {
    return clamp01(stepParameter(a, b, x));
}

[[nodiscard]] double stepcosine(double a, double b, double x) {
    // Bounded in two parts, below by the early return and above by std::min; without the upper
    // bound the cosine would fall again past the edge b.
    const double t = stepParameter(a, b, x);
    if (t < 0.0) {
        return 0.0;
    }
    return (1.0 - std::cos(std::numbers::pi * std::min(1.0, t))) * 0.5;
}

[[nodiscard]] double stephermite3(double a, double b, double x) {
    // Clamping before the polynomial keeps the result at 0 or 1 outside the edges, where the mix
    // functions go on along the curve.
    const double s = clamp01(stepParameter(a, b, x));
    return s * s * (3.0 - 2.0 * s);
}

[[nodiscard]] double stephermite5(double a, double b, double x) {
    const double s = clamp01(stepParameter(a, b, x));
    return s * s * s * ((6.0 * s - 15.0) * s + 10.0);
}

[[nodiscard]] double stephermite7(double a, double b, double x) {
    const double s = clamp01(stepParameter(a, b, x));
    return s * s * s * s * (((-20.0 * s + 70.0) * s - 84.0) * s + 35.0);
}

// The characters skipped before an equation's text.
constexpr std::string_view kLeadingBlanks = " \b\t\n\v\f\r";
// Marks an equation that validate keeps as an equation instead of replacing it with its present
// value.
constexpr std::string_view kLivePrefix = ":=";
// Only validate reports this; compute turns such a value into 0.
constexpr const char* kNotFiniteMessage = "Expression evaluates to infinity, or not a number.";

// The text after the leading blanks, and whether a ":=" was dropped from it.
struct PreparedText {
    // What the parser is given. Error positions count from the start of this text, not of the
    // stored equation.
    std::string text;
    bool live = false;
    bool blank = true;
};

// Turns "  :=width / 2" into the text "width / 2" with live set. Blanks after the prefix and at
// the end stay. A lone ":=" leaves an empty text that is not marked blank, so it still goes to the
// parser.
[[nodiscard]] PreparedText prepare(std::string_view equation) {
    PreparedText prepared;
    const std::size_t start = equation.find_first_not_of(kLeadingBlanks);
    if (start == std::string_view::npos) {
        return prepared;
    }
    prepared.blank = false;
    std::string_view rest = equation.substr(start);
    if (rest.size() > 1 && rest.starts_with(kLivePrefix)) {
        rest.remove_prefix(kLivePrefix.size());
        prepared.live = true;
    }
    prepared.text.assign(rest);
    return prepared;
}

// Size names fold A to Z only, whatever the process locale.
[[nodiscard]] bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return Foundation::String::equalIgnoringASCIICase(a, b);
}

// Has to list the same names that setConstants adds for the document size, because the name lists
// use it to tell them from document constants.
constexpr std::string_view kSizeNames[] = {"w", "h", "width", "height"};

} // namespace

namespace Detail {

// The solver's own clamp, iclamp and inrange: the value comes first, unlike
// the engine's functions of the same names, which the parser has disabled.
class clamp_f final : public exprtk::ifunction<double> {
public:
    clamp_f() : exprtk::ifunction<double>(3) {}
    // The lower edge is tested first, so it wins when the edges are reversed: x = 5, lo = 10, hi =
    // 0 gives 10. NaN passes through.
    double operator()(const double& x, const double& lo, const double& hi) override {
        if (x < lo) {
            return lo;
        }
        if (hi < x) {
            return hi;
        }
        return x;
    }
};

class iclamp_f final : public exprtk::ifunction<double> {
public:
    iclamp_f() : exprtk::ifunction<double>(3) {}
    // Outside [lo, hi] the value stays; inside it goes to the nearer edge, a
    // tie to lo.
    double operator()(const double& x, const double& lo, const double& hi) override {
        if (lo > x || x > hi) {
            return x;
        }
        // Compares x with the midpoint without dividing. Between 0 and 10, x = 3 gives 0, x = 7
        // gives 10 and x = 5 gives 0.
        return 2.0 * x > lo + hi ? hi : lo;
    }
};

class inrange_f final : public exprtk::ifunction<double> {
public:
    inrange_f() : exprtk::ifunction<double>(3) {}
    // Both edges count as inside; NaN gives 0.
    double operator()(const double& x, const double& lo, const double& hi) override {
        return lo <= x && x <= hi ? 1.0 : 0.0;
    }
};

// Stateless; shared by every solver of the process.
clamp_f clamp;
iclamp_f iclamp;
inrange_f inrange;

// Puts one document constant into the constants table. A later constant
// replaces an earlier one whose name differs only in case; names the engine
// refuses are left out silently.
template <typename VectorStorage, typename SymbolTable>
class ExpressionSymbolTableBuilderVisitor {
public:
    // Keeps references only, so the storage and the table have to outlive the visitor.
    ExpressionSymbolTableBuilderVisitor(VectorStorage& vectorStorage, SymbolTable& table) noexcept
        : vectorStorage_(vectorStorage), table_(table) {}

    // Deletes the variable, vector or function of that name, if any.
    void removeSymbol(const std::string& name) {
        // A name may be held as any of the three kinds, and a removal that finds nothing merely
        // returns false. The table refuses a name it already holds, so without this step the
        // earlier constant would stay.
        static_cast<void>(table_.remove_variable(name));
        static_cast<void>(table_.remove_vector(name));
        static_cast<void>(table_.remove_function(name));
    }

    // A read-only variable holding the value clamped into [lo, hi].
    void addValue(const std::string& name, double value, double lo = std::numeric_limits<double>::lowest(),
                  double hi = std::numeric_limits<double>::max()) {
        removeSymbol(name);
        // A value of 12 with hi = 10 is stored as 10. With the default limits, infinity becomes
        // the largest finite double, while NaN fails both tests and stays NaN.
        double bounded = value;
        if (value < lo) {
            bounded = lo;
        } else if (hi < value) {
            bounded = hi;
        }
        static_cast<void>(table_.add_constant(name, bounded));
    }

    // A unit is a plain factor: with a scale of 10, twice the unit's name evaluates to 20.
    void operator()(const Data::ConstantUnit& constant) { addValue(constant.name, constant.scale); }

    void operator()(const Data::ConstantBool& constant) { addValue(constant.name, constant.value ? 1.0 : 0.0); }

    void operator()(const Data::ConstantValue& constant) {
        // A missing limit falls back to the widest double range, so a constant with only a minimum
        // is bounded on that side alone.
        addValue(constant.name, constant.value, constant.min.value_or(std::numeric_limits<double>::lowest()),
                 constant.max.value_or(std::numeric_limits<double>::max()));
    }

    void operator()(const Data::ConstantVector& constant) {
        removeSymbol(constant.name);
        // The table refers to this vector's memory instead of copying the elements. The storage
        // may not be resized or freed while the table still holds the name.
        std::vector<double>& storage = vectorStorage_[constant.name];
        storage.assign({constant.vector[0], constant.vector[1], constant.vector[2]});
        static_cast<void>(table_.add_vector(constant.name, storage));
    }

    // Colours and texts belong to the colour and text solvers.
    void operator()(const Data::ConstantColor&) {}
    // std::visit needs an overload for each alternative of the constant variant, so the empty ones
    // have to stay.
    void operator()(const Data::ConstantString&) {}

private:
    VectorStorage& vectorStorage_;
    SymbolTable& table_;
};

} // namespace Detail

// Holds everything that names exprtk types. The tables are declared before the expression that
// uses them, so they are also destroyed after it.
struct ExpressionSolver::Impl::Engine {
    using SymbolTable = exprtk::symbol_table<double>;

    // Built-in constants and the solver's functions; never changed after
    // construction.
    SymbolTable builtIn;
    // Document constants and size names; refilled by every setConstants.
    SymbolTable constants;
    // Each successful compile replaces the formula held here, which is why Impl caches results and
    // not compiled equations.
    exprtk::expression<double> expression;
    // Keeps the errors of the latest compile, which errorMessage reads.
    exprtk::parser<double> parser;

    Engine() {
        using Settings = exprtk::parser<double>::settings_t;
        Settings& settings = parser.settings();
        // Bounds the parser's recursion, so an equation nested too deeply fails to compile instead
        // of exhausting the stack.
        settings.set_max_stack_depth(400);
        settings.set_max_node_depth(10000);
        settings.set_max_local_vector_size(2000000000);
        // Switching off the engine's three functions frees their names for the solver's own
        // versions, which take the value as first argument.
        settings.disable_base_function(Settings::e_bf_clamp);
        settings.disable_base_function(Settings::e_bf_iclamp);
        settings.disable_base_function(Settings::e_bf_inrange);
        // Without loops, switch, return, assignments and local variables, an equation stays one
        // formula over the constants. "if" remains enabled, and so does the engine's swap, whose
        // effect evaluate has to undo.
        settings.disable_control_structure(Settings::e_ctrl_switch);
        settings.disable_control_structure(Settings::e_ctrl_for_loop);
        settings.disable_control_structure(Settings::e_ctrl_while_loop);
        settings.disable_control_structure(Settings::e_ctrl_repeat_loop);
        settings.disable_control_structure(Settings::e_ctrl_return);
        settings.disable_assignment_operation(Settings::e_assign_assign);
        settings.disable_assignment_operation(Settings::e_assign_addass);
        settings.disable_assignment_operation(Settings::e_assign_subass);
        settings.disable_assignment_operation(Settings::e_assign_mulass);
        settings.disable_assignment_operation(Settings::e_assign_divass);
        settings.disable_assignment_operation(Settings::e_assign_modass);
        settings.disable_local_vardef();

        builtIn.add_pi();
        builtIn.add_epsilon();
        // Registers "inf", so an equation can compile and still yield infinity; compute and
        // validate both test for that after evaluation.
        builtIn.add_infinity();
        builtIn.add_constant("e", 2.718281828459045);
        builtIn.add_constant("tau", 6.283185307179586);
        builtIn.add_constant("phi", 1.618033988749895);

        // These names are reserved words of the engine, so the ordinary add_function would refuse
        // them. The table keeps references to the function objects, which therefore live in static
        // storage.
        builtIn.add_reserved_function("clamp", Detail::clamp);
        builtIn.add_reserved_function("iclamp", Detail::iclamp);
        builtIn.add_reserved_function("inrange", Detail::inrange);
        // For plain functions the engine takes the argument count from the signature.
        builtIn.add_function("clamp01", &clamp01);
        builtIn.add_function("mixnearest", &mixnearest);
        builtIn.add_function("mixlinear", &mixlinear);
        builtIn.add_function("mixcosine", &mixcosine);
        builtIn.add_function("mixhermite3", &mixhermite3);
        builtIn.add_function("mixhermite5", &mixhermite5);
        builtIn.add_function("mixhermite7", &mixhermite7);
        builtIn.add_function("stepnearest", &stepnearest);
        builtIn.add_function("steplinear", &steplinear);
        builtIn.add_function("stepcosine", &stepcosine);
        builtIn.add_function("stephermite3", &stephermite3);
        builtIn.add_function("stephermite5", &stephermite5);
        builtIn.add_function("stephermite7", &stephermite7);

        // The first table that holds a name wins: built-ins over document
        // constants.
        expression.register_symbol_table(builtIn);
        // The expression gets a handle that shares the table's contents. Refills by setConstants
        // therefore reach it without another registration, as long as the table is cleared in
        // place and not replaced.
        expression.register_symbol_table(constants);
    }
};

// ---------------------------------------------------------------------------
// Impl

ExpressionSolver::Impl::Impl() : engine_(std::make_unique<Engine>()) {}

// Engine is a complete type only in this file, so the code that deletes it has to be compiled
// here.
ExpressionSolver::Impl::~Impl() {
    // The compiled expression refers to entries of the tables and to the
    // vector storage: drop it first.
    if (engine_) {
        engine_->expression.release();
    }
}

// Replaces all constants and the size. Everything derived from the old ones goes with them:
// compiled expression, table, vector storage, saved vector values and cached results.
void ExpressionSolver::Impl::setConstants(const ConstantList& constants,
                                          const std::optional<Math::Vector::vec<double, 2>>& size) {
    // Copying may throw, so it comes before anything is released; a failure here leaves the solver
    // with its former constants. It also allows the argument to be the solver's own list.
    ConstantList copy = constants;
    // The order matters: the compiled expression refers to table entries, and the table refers to
    // the vector storage, so each is dropped before what it points to.
    engine_->expression.release();
    constants_ = std::move(copy);
    size_ = size;
    engine_->constants.clear();
    vectorValues_.clear();
    vectorStorage_.clear();
    // Cached results were computed with the old constants and would otherwise still be returned.
    results_.clear();

    Detail::ExpressionSymbolTableBuilderVisitor visitor(vectorStorage_, engine_->constants);
    for (const auto& constant : constants_) {
        // Empty list slots are skipped.
        if (constant) {
            std::visit(visitor, *constant);
        }
    }
    // Added after the document constants, so the size replaces a constant of the same name. With a
    // size of 800 by 600, "width / 2" gives 400 even if the document defines its own width.
    if (size_) {
        const double width = (*size_)[0];
        const double height = (*size_)[1];
        visitor.addValue("w", width);
        visitor.addValue("h", height);
        visitor.addValue("width", width);
        visitor.addValue("height", height);
    }
    // Runs once all vectors are stored. Each entry pairs the address of the live storage with a
    // copy of its values, from which evaluate restores it.
    vectorValues_.reserve(vectorStorage_.size());
    for (auto& [name, storage] : vectorStorage_) {
        vectorValues_.emplace_back(&storage, storage);
    }
}

// Replaces the shared expression on success; on failure the parser holds the errors. The count
// covers failed compiles and those made by validate as well.
bool ExpressionSolver::Impl::compile(const std::string& text) {
    ++compileCount_;
    return engine_->parser.compile(text, engine_->expression);
}

// Requires that the latest compile succeeded. The result may be infinite or NaN; callers test it.
double ExpressionSolver::Impl::evaluate() {
    const double value = engine_->expression.value();
    // Constants stay constant: undo swaps of vector elements.
    for (auto& [storage, values] : vectorValues_) {
        // An equation that swaps the elements 1 and 2 of a vector would otherwise leave 2 and 1
        // for the next equation. Copying in place keeps the memory that the table refers to.
        if (*storage != values) {
            std::ranges::copy(values, storage->begin());
        }
    }
    return value;
}

// Never reports a failure: a blank text, a compile error and a value that is not finite all give
// 0. For instance, "1 / 0" evaluates to infinity and returns 0.
double ExpressionSolver::Impl::compute(const Data::ExpressionVariant& expression) {
    if (const auto* value = std::get_if<Data::ExpressionValue>(&expression)) {
        return value->value;
    }
    const auto& equation = std::get<Data::ExpressionEquation>(expression);
    // The text is looked up along with the key, since the key alone does not tell whether the
    // equation has been edited.
    if (const std::optional<double> cached = results_.find(equation.key, equation.equation)) {
        return *cached;
    }
    double result = 0.0;
    const PreparedText prepared = prepare(equation.equation);
    if (!prepared.blank && compile(prepared.text)) {
        const double value = evaluate();
        result = std::isfinite(value) ? value : 0.0;
    }
    // The 0 of a failed equation is stored too, so a faulty text is not compiled again on each
    // call.
    results_.store(equation.key, equation.equation, result);
    return result;
}

// Checks an equation against the current constants without using the result cache. "2 * 3" comes
// back as the literal 6, ":=2 * 3" comes back unchanged, and so do literals and blank equations.
std::expected<Data::ExpressionVariant, std::string>
ExpressionSolver::Impl::validate(const Data::ExpressionVariant& expression) {
    const auto* equation = std::get_if<Data::ExpressionEquation>(&expression);
    if (equation == nullptr) {
        return expression;
    }
    const PreparedText prepared = prepare(equation->equation);
    if (prepared.blank) {
        return expression;
    }
    if (!compile(prepared.text)) {
        // The message is built at once, while the parser still holds this compile's errors.
        return std::unexpected(errorMessage(prepared.text));
    }
    // Live equations are evaluated as well, so one that gives infinity is refused although its
    // value would not be kept.
    const double value = evaluate();
    if (!std::isfinite(value)) {
        return std::unexpected(std::string(kNotFiniteMessage));
    }
    if (prepared.live) {
        return expression;
    }
    // The literal takes over the equation's key, so the number keeps its identity when its kind
    // changes.
    return Data::ExpressionValue{.key = equation->key, .value = value};
}

namespace {

// Where errors sit in a compiled text: the parser's own rule (the line holds
// the error's position and ends at the next line feed after it; it starts
// after the last line feed or carriage return at or before the position,
// the first character excepted; the line number counts the line feeds
// before the line's end), computed from one pass over the text so that a
// text with many errors costs no more than one with a few.
class ErrorPositions {
public:
    // Records the break positions in ascending order, which the binary searches in update rely on.
    // A carriage return followed by a line feed adds two breaks but only one feed.
    explicit ErrorPositions(const std::string& text) : size_(text.size()) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                feeds_.push_back(i);
                breaks_.push_back(i);
            } else if (text[i] == '\r') {
                breaks_.push_back(i);
            }
        }
    }

    // False, leaving the error as it is, where the parser's rule does too.
    [[nodiscard]] bool update(exprtk::parser_error::type& error) const {
        const std::size_t position = error.token.position;
        // A position equal to the size is accepted: it is the end of the text, where an unfinished
        // equation fails.
        if (size_ == 0 || position > size_ || position == std::numeric_limits<std::size_t>::max()) {
            return false;
        }
        std::size_t lineStart = 0;
        const auto lastBreak = std::ranges::upper_bound(breaks_, position);
        // A break at index 0 does not start a new line here; the line start then stays 0.
        if (lastBreak != breaks_.begin() && *std::prev(lastBreak) > 0) {
            lineStart = *std::prev(lastBreak) + 1;
        }
        const auto nextFeed = std::ranges::upper_bound(feeds_, position);
        const std::size_t lineEnd = nextFeed == feeds_.end() ? size_ : *nextFeed;
        // Both numbers count from 0. In "1 +", line feed, "2 )", the bracket is at position 6 and
        // the feed at 3: the line starts at 4, so the offset is 2, and one feed precedes the
        // line's end, so the line is 1.
        error.column_no = position - lineStart;
        error.line_no = static_cast<std::size_t>(std::ranges::lower_bound(feeds_, lineEnd) - feeds_.begin());
        return true;
    }

private:
    std::size_t size_;
    std::vector<std::size_t> feeds_;
    std::vector<std::size_t> breaks_;
};

} // namespace

// The text has to be the one last compiled, because the positions in the parser's errors refer to
// it.
std::string ExpressionSolver::Impl::errorMessage(const std::string& text) const {
    std::string result;
    const auto& parser = engine_->parser;
    if (parser.error_count() == 0) {
        return result;
    }
    const ErrorPositions positions(text);
    for (std::size_t index = 0; index < parser.error_count(); ++index) {
        // A copy, so the position can be corrected while the parser stays unchanged. If update
        // declines, the engine's own line and column are printed.
        exprtk::parser_error::type error = parser.get_error(index);
        static_cast<void>(positions.update(error));
        result += exprtk::parser_error::to_str(error.mode);
        result += ", Line ";
        result += std::to_string(error.line_no);
        result += ", Offset ";
        result += std::to_string(error.column_no);
        result += ": ";
        result += error.diagnostic;
    }
    return result;
}

// Without a size, a constant called "width" is an ordinary document constant and has to be listed
// as one.
bool ExpressionSolver::Impl::isDocumentSizeName(std::string_view name) const noexcept {
    if (!size_) {
        return false;
    }
    return std::ranges::any_of(kSizeNames, [name](std::string_view size) { return equalsIgnoringCase(name, size); });
}

namespace {
// std::ranges::unique drops only neighbouring duplicates, so sorting has to come first. The order
// is by character code, with capitals before small letters.
void sortUnique(std::vector<std::string>& names) {
    std::ranges::sort(names, std::ranges::less{});
    const auto [first, last] = std::ranges::unique(names);
    names.erase(first, last);
}
} // namespace

std::vector<std::string> ExpressionSolver::Impl::keywordNames() const {
    const auto& settings = engine_->parser.settings();
    std::vector<std::string> names{"true", "false", "null"};
    for (std::size_t index = 0; index < exprtk::details::logic_ops_list_size; ++index) {
        const std::string& name = exprtk::details::logic_ops_list[index];
        // The engine's list also holds symbol operators, which are not keywords. The cast is
        // needed because std::isalpha is undefined for negative char values.
        if (!name.empty() && std::isalpha(static_cast<unsigned char>(name.front())) && settings.logic_enabled(name)) {
            names.push_back(name);
        }
    }
    if (settings.control_struct_enabled("if")) {
        names.emplace_back("if");
        names.emplace_back("else");
    }
    sortUnique(names);
    return names;
}

std::vector<std::string> ExpressionSolver::Impl::functionNames() const {
    const auto& settings = engine_->parser.settings();
    std::vector<std::string> names;
    for (std::size_t index = 0; index < exprtk::details::base_function_list_size; ++index) {
        const std::string& name = exprtk::details::base_function_list[index];
        // "like" and "swap" are left out by name whatever the settings say. The disabled clamp,
        // iclamp and inrange are skipped here too and come back below from the solver's own table.
        if (name == "like" || name == "swap" || !settings.function_enabled(name)) {
            continue;
        }
        names.push_back(name);
    }
    std::vector<std::string> own;
    engine_->builtIn.get_function_list(own);
    names.insert(names.end(), own.begin(), own.end());
    sortUnique(names);
    return names;
}

std::vector<std::string> ExpressionSolver::Impl::builtInConstantNames() const {
    std::vector<std::string> names;
    engine_->builtIn.get_variable_list(names);
    if (size_) {
        // The size names are stored in the table of document constants, so they are added here by
        // hand; constantNames filters them out in turn.
        names.insert(names.end(), std::begin(kSizeNames), std::end(kSizeNames));
    }
    sortUnique(names);
    return names;
}

// Reads the table and not the constant list, so names that the engine refused, and colours and
// texts, do not appear.
std::vector<std::string> ExpressionSolver::Impl::constantNames() const {
    std::vector<std::string> names;
    engine_->constants.get_variable_list(names);
    engine_->constants.get_vector_list(names);
    std::erase_if(names, [this](const std::string& name) { return isDocumentSizeName(name); });
    std::ranges::sort(names, std::ranges::less{});
    return names;
}

// ---------------------------------------------------------------------------
// ExpressionSolver

ExpressionSolver::ExpressionSolver() : impl_(std::make_unique<Impl>()) {}

ExpressionSolver::~ExpressionSolver() = default;

ExpressionSolver::ExpressionSolver(ExpressionSolver&& other) noexcept = default;

ExpressionSolver& ExpressionSolver::operator=(ExpressionSolver&& other) noexcept = default;

// A solver that was moved from has no Impl. Its next use through here creates one with no
// constants and no size.
ExpressionSolver::Impl& ExpressionSolver::impl() {
    if (!impl_) {
        impl_ = std::make_unique<Impl>();
    }
    return *impl_;
}

void ExpressionSolver::setConstants(const ConstantList& constants,
                                    const std::optional<Math::Vector::vec<double, 2>>& size) {
    impl().setConstants(constants, size);
}

double ExpressionSolver::operator()(const Data::ExpressionVariant& expression) {
    // Answered before impl() is called, so a literal never causes an engine to be built.
    if (const auto* value = std::get_if<Data::ExpressionValue>(&expression)) {
        return value->value;
    }
    return impl().compute(expression);
}

std::expected<Data::ExpressionVariant, std::string>
ExpressionSolver::validate(const Data::ExpressionVariant& expression) {
    return impl().validate(expression);
}

// Checks x, y and z in that order and stops at the first failure, whose message is prefixed, as in
// "Component Y: " followed by the error.
std::expected<Data::ExpressionVector, std::string> ExpressionSolver::validate(const Data::ExpressionVector& vector) {
    using Member = Data::ExpressionVariant Data::ExpressionVector::*;
    constexpr std::pair<Member, const char*> components[] = {
        {&Data::ExpressionVector::x, "Component X: "},
        {&Data::ExpressionVector::y, "Component Y: "},
        {&Data::ExpressionVector::z, "Component Z: "},
    };
    // The vector gets a fresh key here, while the three components keep theirs.
    Data::ExpressionVector result;
    for (std::size_t index = 0; index < 3; ++index) {
        auto checked = validate(vector.*components[index].first);
        if (!checked) {
            return std::unexpected(components[index].second + checked.error());
        }
        result.*components[index].first = std::move(*checked);
    }
    return result;
}

// Each component is computed on its own: one that fails becomes 0 and leaves the others as they
// are.
Math::Vector::vec<double, 3> ExpressionSolver::operator()(const Data::ExpressionVector& vector) {
    Math::Vector::vec<double, 3> result;
    result[0] = (*this)(vector.x);
    result[1] = (*this)(vector.y);
    result[2] = (*this)(vector.z);
    return result;
}

Math::Vector::vec<double, 3> ExpressionSolver::operator()(const Data::TransformScale& scale) {
    Math::Vector::vec<double, 3> result;
    result[0] = (*this)(scale.x);
    result[1] = (*this)(scale.y);
    result[2] = (*this)(scale.z);
    return result;
}

Math::Vector::vec<double, 3> ExpressionSolver::operator()(const Data::TransformTranslate& translate) {
    Math::Vector::vec<double, 3> result;
    result[0] = (*this)(translate.x);
    result[1] = (*this)(translate.y);
    result[2] = (*this)(translate.z);
    return result;
}

// The result pairs opposite shears: xy and yx, xz and zx, yz and zy. Users of the six numbers
// depend on this order.
Math::Vector::vec<double, 6> ExpressionSolver::operator()(const Data::TransformCenterShear& shear) {
    Math::Vector::vec<double, 6> result;
    result[0] = (*this)(shear.xy);
    result[1] = (*this)(shear.yx);
    result[2] = (*this)(shear.xz);
    result[3] = (*this)(shear.zx);
    result[4] = (*this)(shear.yz);
    result[5] = (*this)(shear.zy);
    return result;
}

// Axis and angle are passed on as computed; nothing here normalises the axis or converts the
// angle.
Math::Matrix::Rotate<double> ExpressionSolver::operator()(const Data::TransformCenterRotate& rotate) {
    Math::Matrix::Rotate<double> result;
    result.axis[0] = (*this)(rotate.x);
    result.axis[1] = (*this)(rotate.y);
    result.axis[2] = (*this)(rotate.z);
    result.angle = (*this)(rotate.angle);
    return result;
}

Math::Matrix::CenterTransform<double> ExpressionSolver::operator()(const Data::ImageTransform& transform) {
    Math::Matrix::CenterTransform<double> result;
    result.scale = (*this)(transform.scale);
    result.shear = (*this)(transform.centerShear);
    result.rotate = (*this)(transform.centerRotate);
    result.translate = (*this)(transform.translate);
    return result;
}

// After a move, a temporary Impl supplies the defaults, so this const method does not have to
// change the solver.
std::vector<std::string> ExpressionSolver::keywordNames() const {
    return impl_ ? impl_->keywordNames() : Impl().keywordNames();
}

std::vector<std::string> ExpressionSolver::functionNames() const {
    return impl_ ? impl_->functionNames() : Impl().functionNames();
}

// The temporary has no size, so its list lacks the four size names.
std::vector<std::string> ExpressionSolver::builtInConstantNames() const {
    return impl_ ? impl_->builtInConstantNames() : Impl().builtInConstantNames();
}

std::vector<std::string> ExpressionSolver::constantNames() const {
    // Without an Impl there are no document constants, so the empty list is returned without
    // building an engine.
    return impl_ ? impl_->constantNames() : std::vector<std::string>{};
}

void ExpressionSolver::clearCache() noexcept {
    // Tests the pointer instead of calling impl(), which could allocate and throw inside a
    // noexcept method.
    if (impl_) {
        impl_->clearCache();
    }
}

} // namespace TarvoCore::Action
