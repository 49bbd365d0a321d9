#pragma once
// The JSON form of every scalar property kind of the type table: how one
// property of one client object reads as a JSON value. The document encoder
// calls it for every property that is not a nested object, variant, list or
// payload, and compares its result with the result on a default object.
//
//   JSONValue name = encodeScalar(*entry.property("name"), *layer, entry, table, false);   // "Logo"
//   // expressions: a number, or the equation text (no prefix); colours: "constant:Brand",
//   // "#FF8000FF" or the object form; keys: their text; enums: the case's JSON name
//
// Failure contract: throws EncodeError (the type's class name, the
// property's key-value name): unexpectedValue for an absent value of a
// property that is not nullable or a value of another kind, notFinite for a
// NaN or infinite number, size or vector component, expression value or
// colour component, unknownEnumValue for a raw value no case has.

#include "TarvoCLI/json/EncodeError.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTable.hpp"

#include <string_view>

class TarvoCoreObject;

namespace TarvoCLI::JSON {

// Starts a colour given by the name of a colour constant, both ways.
inline constexpr std::string_view constantColorPrefix = "constant:";
// Starts an equation in the text form of expressions tools hand over; the
// encoder writes equations without it.
inline constexpr std::string_view equationPrefix = ":=";
// The member that carries raw bytes in the lossless forms.
inline constexpr std::string_view base64MemberName = "base64";

[[nodiscard]] JSONValue encodeScalar(const PropertyEntry& property, TarvoCoreObject& object, const TypeEntry& type,
                                     const TypeTable& table, bool lossless);

} // namespace TarvoCLI::JSON
