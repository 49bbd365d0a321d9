#pragma once
// The checks that values an agent writes pass against the constants of the
// document they go into, before they are stored: equations and numbers of
// expression properties, colours (literal or naming a colour constant) and
// the text data of text nodes. Decoders reach the checks through their
// options (DocumentDecoder.hpp) and store what the checks return.
//
//   std::shared_ptr<TarvoCoreDataExpressionVariant> checked = validator.validateExpression(variant);
//   validator.validateText(bytes, 5);            // media type "text/rtf"
//   validator.replaceConstants(*document);       // after the constants changed
//   catch (const ValidationFailure& failure) { failure.description(); }   // the checker's own words
//
// Failure contract: each check throws ValidationFailure with the message of
// the refusal; nothing else.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "TarvoCore/api/TarvoCoreTypes.hpp"

class TarvoCoreDataColorVariant;
class TarvoCoreObject;
class TarvoCoreDataExpressionVariant;

namespace TarvoCLI::JSON {

class ValidationFailure : public std::exception {
public:
    explicit ValidationFailure(std::string description) : description_(std::move(description)) {}

    [[nodiscard]] const std::string& description() const noexcept { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

class ValueValidator {
public:
    virtual ~ValueValidator() = default;

    // The checked expression, the one to store.
    [[nodiscard]] virtual std::shared_ptr<TarvoCoreDataExpressionVariant>
    validateExpression(const std::shared_ptr<TarvoCoreDataExpressionVariant>& expression) const = 0;
    // The checked colour, the one to store.
    [[nodiscard]] virtual std::shared_ptr<TarvoCoreDataColorVariant>
    validateColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color) const = 0;
    // Text data under a raw value of the MediaType enumeration.
    virtual void validateText(const TarvoCoreData& data, std::int64_t mediaType) const = 0;
    // Later checks see the constants of this document.
    virtual void replaceConstants(TarvoCoreObject& document) = 0;
};

} // namespace TarvoCLI::JSON
