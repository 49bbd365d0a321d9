#pragma once
// Every key reference held by a model object and everything below it, each
// with the id of the nearest keyed object that holds it: what would dangle
// when nodes are deleted, and what leaves nodes that are copied.
//
//   ReferenceScanner scanner{JSON::TypeTable::shared()};
//   std::vector<ReferenceScanner::Reference> references;
//   scanner.collect(*layer, std::nullopt, references);
//   // {ownerID "3FA0", property "materialKey", target "77B1"}, in depth-first property order
//
// Objects of a class the table does not know, and everything below them,
// are passed over. Failure contract: nothing throws but std::bad_alloc.

#include "TarvoCLI/json/TypeTable.hpp"

#include <optional>
#include <string>
#include <vector>

class TarvoCoreObject;

namespace TarvoCLI::MCP {

struct ReferenceScanner {
    struct Reference {
        // The nearest keyed object at or above the reference; none without one.
        std::optional<std::string> ownerID;
        // The JSON name of the key-reference property.
        std::string property;
        // The id of the referenced node.
        std::string target;

        [[nodiscard]] friend bool operator==(const Reference&, const Reference&) = default;
    };

    JSON::TypeTable table;

    void collect(TarvoCoreObject& object, std::optional<std::string> ownerID, std::vector<Reference>& references) const;
};

} // namespace TarvoCLI::MCP
