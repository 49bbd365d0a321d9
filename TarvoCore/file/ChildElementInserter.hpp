#pragma once
// Appends finished elements to a parent element.
//
//   ChildElementInserter children(parent);
//   children += state.save(value, "name");   // null elements are ignored
//
// Failure contract: when libxml2 refuses the element, operator+= frees it
// and throws Debug::Exception ("error", "xmlAddChildList failed.\n").

#include "TarvoCore/file/XMLPointers.hpp"

namespace TarvoCore::Action::File::Tarvo::Common {

class ChildElementInserter {
public:
    explicit ChildElementInserter(xmlNode* parent) noexcept : parent_(parent) {}

    // Appends the element and its following siblings; takes ownership.
    // Nothing happens without a parent or an element.
    void operator+=(XMLElementNodePtr&& element);

private:
    xmlNode* parent_ = nullptr;
};

} // namespace TarvoCore::Action::File::Tarvo::Common
