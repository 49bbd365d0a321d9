#pragma once
// The state of one load and the readers of every value kind of the document
// file. Readers take an element (never null) and the value to read into,
// which starts at its default; what cannot be read leaves the default.
// Element names, item names, enumeration names and xsi:type values are
// compared without regard to ASCII letter case.
//
//   UnserialiserState state(options);
//   Data::TarvoDocumentVariant result;
//   state.load(tree.root(), result);                   // an ElementTree; throws for a wrong root
//   state.load(xmlNode, value);                        // a libxml2 subtree, read as the reader keeps it
//
// Failure contract: only the root reader throws (Debug::Exception, "XML root
// element does not correspond to a Tarvo document.\n"); problems inside the
// data are logged on the error log (repeated ids, bad Base64, a newer file)
// or silently leave defaults.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/ElementTree.hpp"
#include "TarvoCore/file/GenericValue.hpp"
#include "TarvoCore/file/KeySet.hpp"
#include "TarvoCore/file/PageLayerArena.hpp"
#include "TarvoCore/file/UnserialiserOptions.hpp"
#include "TarvoCore/file/XMLPointers.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TarvoCore::Action::File::Tarvo {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Math = TarvoCore::Foundation::Math;

class UnserialiserState {
public:
    explicit UnserialiserState(const Data::UnserialiserOptions& options);
    ~UnserialiserState();
    UnserialiserState(const UnserialiserState&) = delete;
    UnserialiserState& operator=(const UnserialiserState&) = delete;

    [[nodiscard]] const Data::UnserialiserOptions& options() const noexcept { return options_; }

    // The key an element's `id` gives (fresh when missing, empty or naming
    // key 0), XORed
    // with the salt; a key met before in this load is reported and replaced.
    [[nodiscard]] Hash::Key getAttributeID(Element element);
    [[nodiscard]] Hash::Key getAttributeID(const xmlNode* element);
    // The key of a record that starts with a fresh key of its own: as
    // getAttributeID, except that a missing or empty id keeps that key
    // (which is as fresh as a new one).
    void readKey(Element element, Hash::Key& key) {
        if (element && !element.id().empty()) {
            key = getAttributeID(element);
        }
    }
    // The first element child of that name (any letter case), or none.
    [[nodiscard]] static Element getChildElement(Element element, std::string_view name) noexcept;
    // The same by the name's number (KnownElementNames).
    [[nodiscard]] static Element getChildElement(Element element, std::uint16_t name) noexcept;
    [[nodiscard]] static const xmlNode* getChildElement(const xmlNode* element, std::string_view name) noexcept;
    // The text and CDATA below the element, joined; empty for none.
    [[nodiscard]] static std::string_view getElementContent(Element element) noexcept;
    [[nodiscard]] static std::string getElementContent(const xmlNode* element);
    // The xsi:type attribute's value, empty when absent.
    [[nodiscard]] static std::string_view getType(Element element) noexcept;
    [[nodiscard]] static std::string getType(const xmlNode* element);

    // Any reader over a libxml2 subtree: the subtree is read as the
    // document reader keeps a text (ElementTree::fromNode).
    template <typename T>
    void load(const xmlNode* element, T& value) {
        const ElementTree tree = ElementTree::fromNode(element);
        if (const Element root = tree.root()) {
            load(root, value);
        } else if constexpr (std::is_same_v<T, Data::TarvoDocumentVariant>) {
            load(Element(), value);
        }
    }

    // Roots.
    void load(Element root, Data::TarvoDocumentVariant& result);
    void load(Element element, Data::Document& document);
    void load(Element element, Data::Snippet& snippet);
    void check(Data::Document& document) const;
    void check(Data::Snippet& snippet) const;

    // Plain values.
    void load(Element element, bool& value);
    void load(Element element, std::int32_t& value);
    void load(Element element, std::uint32_t& value);
    void load(Element element, double& value);
    void load(Element element, Hash::Key& reference);
    void load(Element element, std::array<int, 3>& version);
    void load(Element element, Math::Vector::vec<double, 2>& value);
    void load(Element element, Math::Vector::vec<double, 3>& value);
    void load(Element element, Math::Vector::vec<double, 4>& value);
    void load(Element element, Locator::URI& uri);
    void load(Element element, std::string& text);
    void load(Element element, Data::Name& text);
    void load(Element element, Data::CDATA& text);

    // Constants, expressions and colours.
    void load(Element element, Data::ExpressionVariant& expression);
    void load(Element element, Data::Color& color);
    void load(Element element, Data::ColorVariant& color);

    // Images.
    void load(Element element, Data::Buffer& bytes);

    // Every other kind through the member lists (RecordFormat.hpp).
    template <GenericValue T>
    void load(Element element, T& value);

    // A record's key from `id` and its members from the children.
    template <typename T>
    void loadRecord(Element element, T& value);

    // Reads a variant element whose xsi:type names one of its alternatives;
    // false (value unchanged) when none matches.
    template <typename V>
    bool loadVariant(Element element, V& value);

    // What the readers report (repeated ids, bad Base64, layers nested too
    // deep), as whole log lines: logged on the error log at once, or kept
    // while reports are held.
    void report(std::string line);
    // The XML parser's reports, kept apart while reports are held.
    void reportParser(std::string line);
    // Keeps reports instead of logging them, until releaseReports.
    void holdReports() noexcept;
    // Logs what was kept, the parser's reports first, then the readers', each
    // in the order they came (those not asked for are dropped); then reports
    // are logged at once again.
    void releaseReports(bool withParser, bool withReaders);
    // The state holding reports on this thread, if any (for the parser's
    // error handler).
    [[nodiscard]] static UnserialiserState* holdingOnThisThread() noexcept;

    // A document's members read before its page list (its key, version,
    // size, notes, constants, images, materials and build groups).
    void loadBeforePages(Element element, Data::Document& document);
    // One item of a page list.
    void loadPage(Element element, Data::Page& page);
    // A page read as its layers stream in: its key and the members before
    // its layer list, with the list's key, when the list (its first
    // `layerList` child) opens; then each child of that list as it ends
    // (items of the list's item name are read, others are passed over, as
    // the list's reader does). The reading order is that of loadPage.
    void loadPageBeforeLayers(Element element, Data::Page& page);
    void loadPageLayer(Element element, Data::Page& page);

    // A new default item of a list read in this load (page layers from the
    // load's arena).
    template <typename Item>
    [[nodiscard]] Data::Memory::ClonePtr<Item> makeItem() {
        if constexpr (std::is_same_v<Item, Data::PageLayer>) {
            return layers_.make();
        } else {
            return Data::Memory::ClonePtr<Item>::make();
        }
    }

private:
    Data::UnserialiserOptions options_;
    bool holding_ = false;
    std::vector<std::string> heldParserReports_{};
    std::vector<std::string> heldReaderReports_{};
    // The keys read so far.
    Detail::KeySet keys_{};
    Detail::PageLayerArena layers_{};
};

namespace Detail {
// Readers of the plain value texts, shared with the tests.
[[nodiscard]] bool readBool(std::string_view text) noexcept;
[[nodiscard]] std::array<int, 3> readVersion(std::string_view text) noexcept;
[[nodiscard]] std::uint32_t readUnsigned32(std::string_view text) noexcept;
[[nodiscard]] std::int32_t readSigned32(std::string_view text) noexcept;
} // namespace Detail

} // namespace TarvoCore::Action::File::Tarvo
