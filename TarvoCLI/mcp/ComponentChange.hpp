#pragma once
// The change of set_component: a component's guest document, its page and
// its constant overrides, made in one write. The guest path is checked by
// the bounds canvas (a path that leads back to this document is refused,
// nesting past five levels is stored with a warning); overrides are laid
// over the guest constants of the same name, and a definition that reads
// this document's constants is checked against them first.
//
//   JSONValue answer = setComponent(arguments, store, programOverrideValidator);
//   // {"doc":"doc1","dirty":true,"ids":["C200"],"component":{...},"warning":"..."}
//   componentChainText({"/a/host.tarvo", "/a/guest.tarvo"});   // "host.tarvo -> guest.tarvo"
//
// Failure contract: every refusal is a ToolError worded for the agent; a
// refused call changes nothing (the working copy is dropped).

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/ValueValidator.hpp"
#include "TarvoCLI/mcp/BoundsCanvas.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TarvoCoreDataConstantVariant;
class TarvoCoreDataDocument;

namespace TarvoCLI::MCP {

class DocumentEdit;
class SessionStore;

// The checks of a working copy's values against its own constants.
using OverrideValidatorMaker =
    std::function<std::shared_ptr<JSON::ValueValidator>(const std::shared_ptr<TarvoCoreDataDocument>& copy)>;

// The program's checks: the client solvers over the copy's constants.
[[nodiscard]] std::shared_ptr<JSON::ValueValidator>
programOverrideValidator(const std::shared_ptr<TarvoCoreDataDocument>& copy);

// The file names of the chain, joined by " -> ".
[[nodiscard]] std::string componentChainText(const std::vector<std::string>& chain);

// One override item laid over the guest constant of its name: the name and
// the constant to store. Item i of the "overrides" argument.
struct MergedOverride {
    std::string name;
    std::shared_ptr<TarvoCoreDataConstantVariant> constant;
};
[[nodiscard]] MergedOverride mergeOverride(const JSON::JSONValue& item, std::size_t i, const ComponentInfo& guest,
                                           DocumentEdit& edit);

// Whether the definition reads this document's constants, for a guest
// constant of the type ("colorConstant", "vectorConstant", ...).
void checkOverrideDefinition(const std::string& definition, const std::string& guestType, std::size_t i,
                             DocumentEdit& edit);

// The set_component tool with the given checks of definitions.
[[nodiscard]] JSON::JSONValue setComponent(const ToolArguments& arguments, SessionStore& store,
                                           const OverrideValidatorMaker& validator);

} // namespace TarvoCLI::MCP
