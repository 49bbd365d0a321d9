/*
 * Turns each encoding failure into one readable sentence. The static factories wrap their
 * arguments in the matching alternative and pass it to the private constructor, which renders the
 * text at once through Describe. Later calls to description() or what() only read the stored
 * string, so the what() pointer lasts as long as the error object is alive and unassigned.
 */
#include "TarvoCLI/json/EncodeError.hpp"

#include <utility>

namespace TarvoCLI::JSON {

namespace {

// Holds one overload for each alternative of Case. std::visit needs them all, so a new alternative
// without an overload here fails to compile.
struct Describe {
    std::string operator()(const EncodeError::UnknownClass& e) const {
        return "The type table has no class " + e.className;
    }
    std::string operator()(const EncodeError::UnexpectedValue& e) const {
        return e.className + "." + e.propertyName + " does not have the kind that the type table gives";
    }
    std::string operator()(const EncodeError::UnknownEnumValue& e) const {
        return e.className + "." + e.propertyName + " has the unknown enum value " + std::to_string(e.value);
    }
    std::string operator()(const EncodeError::NotFinite& e) const {
        return e.className + "." + e.propertyName + " is not a finite number";
    }
    std::string operator()(const EncodeError::NestedTooDeep& e) const {
        return "The nodes nest deeper than " + std::to_string(e.limit) + " levels";
    }
};

} // namespace

// case_ is declared before description_ and so is initialised first. The visit must read case_,
// since the parameter has already been moved from.
EncodeError::EncodeError(Case error) : case_(std::move(error)), description_(std::visit(Describe{}, case_)) {}

EncodeError EncodeError::unknownClass(std::string className) {
    return EncodeError(UnknownClass{std::move(className)});
}

EncodeError EncodeError::unexpectedValue(std::string className, std::string propertyName) {
    return EncodeError(UnexpectedValue{std::move(className), std::move(propertyName)});
}

EncodeError EncodeError::unknownEnumValue(std::string className, std::string propertyName, std::int64_t value) {
    return EncodeError(UnknownEnumValue{std::move(className), std::move(propertyName), value});
}

EncodeError EncodeError::notFinite(std::string className, std::string propertyName) {
    return EncodeError(NotFinite{std::move(className), std::move(propertyName)});
}

EncodeError EncodeError::nestedTooDeep(std::size_t limit) {
    return EncodeError(NestedTooDeep{limit});
}

} // namespace TarvoCLI::JSON
