#pragma once
// The state of one save and the writers of every value kind of the document
// file. Each writer returns one new element, owned by the caller, named by
// the caller, with the `id` attribute and the `xsi:type` attribute where the
// file form asks for them; members are left out by the rules of the format
// (see RecordFormat.hpp).
//
//   SerialiserState state(options);
//   XMLElementNodePtr element = state.save(document);        // <document>...
//   XMLElementNodePtr e = state.save(constant.value, "value");
//
// Writers of the families live beside each other, one source per family:
// DocumentFormat.cpp (roots and user notes), ConstantFormat.cpp (constants,
// expressions, colours), ImageFormat.cpp (images), TransformFormat.cpp
// (layer and image transforms), BuildGroupFormat.cpp (build groups and
// tasks). Materials and pages join as MaterialFormat.cpp and PageFormat.cpp.
//
// Failure contract: writers throw Debug::Exception when libxml2 refuses an
// element ("xmlAddChildList failed.\n") or a text is longer than libxml2
// can measure (2^31 - 1 bytes, "An element's text of N bytes is longer than
// a document can hold.\n"), and std::bad_alloc; nothing else.

#include "TarvoCore/data/ColorSolver.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/GenericValue.hpp"
#include "TarvoCore/file/SerialiserOptions.hpp"
#include "TarvoCore/file/XMLPointers.hpp"

#include <array>
#include <cstdint>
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

    // The XML document the elements belong to (owned by the state until
    // taken) and the root element with its namespace declarations.
    [[nodiscard]] XMLDocumentNodePtr takeDocument() noexcept { return std::move(document_); }
    [[nodiscard]] XMLElementNodePtr makeRoot();

    // Element helpers. Texts are written as XML can carry them: byte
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

    // True when the image with this key is to be written.
    [[nodiscard]] bool writesImage(Hash::Key key) const noexcept;

    // Roots.
    [[nodiscard]] XMLElementNodePtr save(const Data::Document& document) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::Snippet& snippet) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::UserNote& note, std::string_view name) const;

    // Plain values.
    [[nodiscard]] XMLElementNodePtr save(bool value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(std::int32_t value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(std::uint32_t value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(double value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(Hash::Key reference, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const std::array<int, 3>& version, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Math::Vector::vec<double, 2>& value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Math::Vector::vec<double, 3>& value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Math::Vector::vec<double, 4>& value, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Locator::URI& uri, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const std::string& text, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::Name& text, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::CDATA& text, std::string_view name) const;

    // Constants, expressions and colours.
    [[nodiscard]] XMLElementNodePtr save(const Data::ExpressionVariant& expression, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::ExpressionVector& vector, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::Color& color, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::ColorVariant& color, std::string_view name) const;
    // The colour as the file holds it: unchanged in a named RGB profile,
    // otherwise converted to ExtendedSRGB.
    [[nodiscard]] Data::Color colorForFile(const Data::Color& color) const;

    // Images.
    [[nodiscard]] XMLElementNodePtr save(const Data::Buffer& bytes, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::ImageTiling& tiling, std::string_view name) const;
    [[nodiscard]] XMLElementNodePtr save(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list,
                                         std::string_view name) const;

    // Every other kind: enumerations, records, lists and variants, through
    // their member lists (RecordFormat.hpp).
    template <GenericValue T>
    [[nodiscard]] XMLElementNodePtr save(const T& value, std::string_view name) const;

    // A record's element with its `id` and its members (no xsi:type).
    template <typename T>
    [[nodiscard]] XMLElementNodePtr saveRecord(const T& value, std::string_view name) const;

    // Appends the members of a record to an element, by the omission rules.
    template <typename T>
    void saveMembers(const T& value, xmlNode* element) const;

private:
    Data::SerialiserOptions options_;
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
