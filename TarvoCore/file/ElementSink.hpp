#pragma once
// Where the writers of the document file put what they write: elements in
// document order, each opened, given its attributes, then its text or its
// child elements (never both), then closed. Included only by the sources of
// the file unit.
//
//   sink.open("layer"); sink.id("1F"); sink.type("Data.PageShapeLayer");
//   sink.open("name"); sink.text("Layer 1"); sink.close();
//   sink.close();
//
// Texts arrive as XML can carry them (the writers replace what XML cannot);
// the sink escapes what XML reserves. Names and values are copied as needed:
// they need only live for the call.
//
// Implementations: XMLTextOutput (the file's text, straight into a stream
// buffer) and the libxml2 element builder behind SerialiserState::save.
//
// Failure contract: each implementation states its own.

#include <string_view>

namespace TarvoCore::Action::File::Tarvo {

class ElementSink {
public:
    ElementSink() noexcept = default;
    ElementSink(const ElementSink&) = delete;
    ElementSink& operator=(const ElementSink&) = delete;
    virtual ~ElementSink() = default;

    // A new element inside the innermost open one.
    virtual void open(std::string_view name) = 0;
    // The `id` attribute of the element just opened (before any text or child).
    virtual void id(std::string_view value) = 0;
    // The xsi:type attribute of the element just opened (after its id).
    virtual void type(std::string_view value) = 0;
    // Character data of the innermost open element; an empty text adds nothing.
    virtual void text(std::string_view characters) = 0;
    // One CDATA section (the text "]]>" splits it in two, as XML requires).
    virtual void cdata(std::string_view characters) = 0;
    // Ends the innermost open element.
    virtual void close() = 0;
};

} // namespace TarvoCore::Action::File::Tarvo
