#pragma once
// The state of one save and the writers of every value kind of the document
// file. Each writer puts one element, named by the caller, into the state's
// sink (ElementSink.hpp), with the `id` attribute and the `xsi:type`
// attribute where the file form asks for them; members are left out by the
// rules of the format (see RecordFormat.hpp).
//
//   SerialiserState state(options);
//   state.write(document, sink);                              // <document>... into a sink
//   XMLElementNodePtr e = state.save(constant.value, "value"); // the same as libxml2 elements
//
// Writers of the families live beside each other, one source per family:
// DocumentFormat.cpp (roots and user notes), ConstantFormat.cpp (constants,
// expressions, colours), ImageFormat.cpp (images), TransformFormat.cpp
// (layer and image transforms), BuildGroupFormat.cpp (build groups and
// tasks). Materials and pages join as MaterialFormat.cpp and PageFormat.cpp.
//
// Failure contract: writers throw Debug::Exception when a text is longer
// than libxml2 can measure (2^31 - 1 bytes, "An element's text of N bytes is
// longer than a document can hold.\n"), what the sink throws (building
// libxml2 elements: "xmlAddChildList failed.\n" when libxml2 refuses one),
// and std::bad_alloc; nothing else.

#include "TarvoCore/data/ColorSolver.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/ElementSink.hpp"
#include "TarvoCore/file/GenericValue.hpp"
#include "TarvoCore/file/SerialiserOptions.hpp"
#include "TarvoCore/file/XMLPointers.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace TarvoCore::Action::File::Tarvo {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Math = TarvoCore::Foundation::Math;

class SerialiserState {
public:
    explicit SerialiserState(const Data::SerialiserOptions& options);
    ~SerialiserState();
    SerialiserState(const SerialiserState&) = delete;
    SerialiserState& operator=(const SerialiserState&) = delete;

    [[nodiscard]] const Data::SerialiserOptions& options() const noexcept { return options_; }

    // Prepares for one source: loads its constants for colour conversion
    // and, for a document saved with omitUnusedImages, gathers the keys of
    // the images it uses.
    void prepare(const Data::Document& document);
    void prepare(const Data::Snippet& snippet);

    // Writes a root into a sink (the caller writes what lies around it).
    void write(const Data::Document& document, ElementSink& sink) const;
    void write(const Data::Snippet& snippet, ElementSink& sink) const;

    // The writers as libxml2 elements of the state's XML document, for tests
    // and tools: the element (with its subtree) the writer would write.
    template <typename T>
    [[nodiscard]] XMLElementNodePtr save(const T& value, std::string_view name) const {
        return build([&] { write(value, name); });
    }
    [[nodiscard]] XMLElementNodePtr save(const Data::Document& document) const {
        return build([&] { write(document); });
    }
    [[nodiscard]] XMLElementNodePtr save(const Data::Snippet& snippet) const {
        return build([&] { write(snippet); });
    }

    // The XML document of those elements (owned by the state until taken)
    // and a root element with its namespace declarations.
    [[nodiscard]] XMLDocumentNodePtr takeDocument() noexcept { return std::move(document_); }
    [[nodiscard]] XMLElementNodePtr makeRoot();

    // libxml2 element helpers. Texts are written as XML can carry them: byte
    // sequences that are not XML characters (invalid UTF-8, control
    // characters other than tab, line feed and carriage return) become
    // U+FFFD, so every saved file reads back.
    [[nodiscard]] XMLElementNodePtr makeElement(std::string_view name) const;
    void setText(xmlNode* element, std::string_view text) const;
    void setCDATA(xmlNode* element, std::string_view text) const;
    void setType(xmlNode* element, std::string_view typeName) const;
    // `id` with the text of (key XOR salt); empty when they are equal.
    void setAttributeID(Hash::Key key, xmlNode* element) const;
    [[nodiscard]] std::string keyText(Hash::Key key) const;

    // Sink helpers for the writers: an element, its `id`, its text or CDATA
    // (made safe for XML as above), its end. `withType` gives the next
    // element opened its xsi:type (written after its id); the name must
    // outlive that element's start.
    void open(std::string_view name) const;
    void writeID(Hash::Key key) const;
    void withType(std::string_view typeName) const noexcept { nextType_ = typeName; }
    void writeText(std::string_view text) const;
    void writeCDATA(std::string_view text) const;
    void close() const;

    // True when the image with this key is to be written.
    [[nodiscard]] bool writesImage(Hash::Key key) const noexcept;

    // Roots.
    void write(const Data::Document& document) const;
    void write(const Data::Snippet& snippet) const;
    void write(const Data::UserNote& note, std::string_view name) const;

    // Plain values.
    void write(bool value, std::string_view name) const;
    void write(std::int32_t value, std::string_view name) const;
    void write(std::uint32_t value, std::string_view name) const;
    void write(double value, std::string_view name) const;
    void write(Hash::Key reference, std::string_view name) const;
    void write(const std::array<int, 3>& version, std::string_view name) const;
    void write(const Math::Vector::vec<double, 2>& value, std::string_view name) const;
    void write(const Math::Vector::vec<double, 3>& value, std::string_view name) const;
    void write(const Math::Vector::vec<double, 4>& value, std::string_view name) const;
    void write(const Locator::URI& uri, std::string_view name) const;
    void write(const std::string& text, std::string_view name) const;
    void write(const Data::Name& text, std::string_view name) const;
    void write(const Data::CDATA& text, std::string_view name) const;

    // Constants, expressions and colours.
    void write(const Data::ExpressionVariant& expression, std::string_view name) const;
    void write(const Data::ExpressionVector& vector, std::string_view name) const;
    // The vector with its z also where it is empty.
    void writeWithZ(const Data::ExpressionVector& vector, std::string_view name) const;
    void write(const Data::Color& color, std::string_view name) const;
    void write(const Data::ColorVariant& color, std::string_view name) const;
    // The colour as the file holds it: unchanged in a named RGB profile,
    // otherwise converted to ExtendedSRGB.
    [[nodiscard]] Data::Color colorForFile(const Data::Color& color) const;

    // Images.
    void write(const Data::Buffer& bytes, std::string_view name) const;
    void write(const Data::ImageTiling& tiling, std::string_view name) const;
    void write(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list, std::string_view name) const;

    // Every other kind: enumerations, records, lists and variants, through
    // their member lists (RecordFormat.hpp).
    template <GenericValue T>
    void write(const T& value, std::string_view name) const;

    // A record's element with its `id` and its members.
    template <typename T>
    void writeRecord(const T& value, std::string_view name) const;

    // Writes the members of a record into the open element, by the omission rules.
    template <typename T>
    void writeMembers(const T& value) const;

private:
    [[nodiscard]] XMLElementNodePtr build(const std::function<void()>& writer) const;
    void writeVector(const Data::ExpressionVector& vector, std::string_view name, bool withZ) const;
    // The xsi:type of the open element, written after its id.
    void writePendingType() const;

    Data::SerialiserOptions options_;
    mutable ElementSink* sink_ = nullptr;
    mutable std::string_view nextType_{};
    mutable std::string_view pendingType_{};
    XMLDocumentNodePtr document_;
    xmlNs* xsiNameSpace_ = nullptr;
    // Converts colours that are not in a named RGB profile to ExtendedSRGB.
    mutable Action::ColorSolver colorSolver_{};
    std::optional<std::unordered_set<Hash::Key>> usedImageKeys_{};
};

namespace Detail {
// The text with every sequence that is not an XML character replaced by
// U+FFFD; nothing when the text is already clean.
[[nodiscard]] std::optional<std::string> xmlSafeText(std::string_view text);
} // namespace Detail

// The keys of the nodes that the pages and materials of a document refer to
// (materials, images, pages, build groups), without the zero key. This is
// the hook behind omitUnusedImages.
[[nodiscard]] std::unordered_set<Hash::Key> collectUsedKeys(const Data::Document& document);

} // namespace TarvoCore::Action::File::Tarvo
