#pragma once
// The error every document-encoding operation throws: a class the type
// table lacks, a value of another kind than the table gives, an enumeration
// value no case has, a number that is not finite, or nodes nested deeper
// than the encoder goes. Class names are client
// class names, property names key-value names.
//
//   throw EncodeError::unexpectedValue("TarvoCoreDataPage", "layers");
//   error.description();   // "TarvoCoreDataPage.layers does not have the kind that the type table gives"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <variant>

namespace TarvoCLI::JSON {

class EncodeError : public std::exception {
public:
    struct UnknownClass {
        std::string className;
    };
    struct UnexpectedValue {
        std::string className;
        std::string propertyName;
    };
    struct UnknownEnumValue {
        std::string className;
        std::string propertyName;
        std::int64_t value = 0;
    };
    struct NotFinite {
        std::string className;
        std::string propertyName;
    };
    struct NestedTooDeep {
        std::size_t limit = 0;
    };
    using Case = std::variant<UnknownClass, UnexpectedValue, UnknownEnumValue, NotFinite, NestedTooDeep>;

    [[nodiscard]] static EncodeError unknownClass(std::string className);
    [[nodiscard]] static EncodeError unexpectedValue(std::string className, std::string propertyName);
    [[nodiscard]] static EncodeError unknownEnumValue(std::string className, std::string propertyName, std::int64_t value);
    [[nodiscard]] static EncodeError notFinite(std::string className, std::string propertyName);
    [[nodiscard]] static EncodeError nestedTooDeep(std::size_t limit);

    [[nodiscard]] const Case& error() const noexcept { return case_; }
    // The text callers show.
    [[nodiscard]] const std::string& description() const noexcept { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    explicit EncodeError(Case error);

    Case case_;
    std::string description_;
};

} // namespace TarvoCLI::JSON
