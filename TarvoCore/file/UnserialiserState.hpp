#pragma once
// The state of one load and the readers of every value kind of the document
// file. Readers take an element (never null) and the value to read into,
// which starts at its default; what cannot be read leaves the default.
// Element names, item names, enumeration names and xsi:type values are
// compared without regard to ASCII letter case.
//
//   UnserialiserState state(options);
//   Data::TarvoDocumentVariant result;
//   state.load(xmlDocGetRootElement(tree), result);    // throws for a wrong root
//
// Failure contract: only the root reader throws (Debug::Exception, "XML root
// element does not correspond to a Tarvo document.\n"); problems inside the
// data are logged on the error log (repeated ids, bad Base64, a newer file)
// or silently leave defaults.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/GenericValue.hpp"
#include "TarvoCore/file/UnserialiserOptions.hpp"
#include "TarvoCore/file/XMLPointers.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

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

    // The key an element's `id` gives (fresh when missing or empty), XORed
    // with the salt; a key met before in this load is reported and replaced.
    [[nodiscard]] Hash::Key getAttributeID(const xmlNode* element);
    // The first element child of that name (any letter case), or null.
    [[nodiscard]] static const xmlNode* getChildElement(const xmlNode* element, std::string_view name) noexcept;
    // The text and CDATA below the element, joined; empty for null.
    [[nodiscard]] static std::string getElementContent(const xmlNode* element);
    // The xsi:type attribute's value, empty when absent.
    [[nodiscard]] static std::string getType(const xmlNode* element);

    // Roots.
    void load(const xmlNode* root, Data::TarvoDocumentVariant& result);
    void load(const xmlNode* element, Data::Document& document);
    void load(const xmlNode* element, Data::Snippet& snippet);
    void check(Data::Document& document) const;
    void check(Data::Snippet& snippet) const;

    // Plain values.
    void load(const xmlNode* element, bool& value);
    void load(const xmlNode* element, std::int32_t& value);
    void load(const xmlNode* element, std::uint32_t& value);
    void load(const xmlNode* element, double& value);
    void load(const xmlNode* element, Hash::Key& reference);
    void load(const xmlNode* element, std::array<int, 3>& version);
    void load(const xmlNode* element, Math::Vector::vec<double, 2>& value);
    void load(const xmlNode* element, Math::Vector::vec<double, 3>& value);
    void load(const xmlNode* element, Math::Vector::vec<double, 4>& value);
    void load(const xmlNode* element, Locator::URI& uri);
    void load(const xmlNode* element, std::string& text);
    void load(const xmlNode* element, Data::Name& text);
    void load(const xmlNode* element, Data::CDATA& text);

    // Constants, expressions and colours.
    void load(const xmlNode* element, Data::ExpressionVariant& expression);
    void load(const xmlNode* element, Data::Color& color);
    void load(const xmlNode* element, Data::ColorVariant& color);

    // Images.
    void load(const xmlNode* element, Data::Buffer& bytes);

    // Every other kind through the member lists (RecordFormat.hpp).
    template <GenericValue T>
    void load(const xmlNode* element, T& value);

    // A record's key from `id` and its members from the children.
    template <typename T>
    void loadRecord(const xmlNode* element, T& value);

    // Reads a variant element whose xsi:type names one of its alternatives;
    // false (value unchanged) when none matches.
    template <typename V>
    bool loadVariant(const xmlNode* element, V& value);

private:
    Data::UnserialiserOptions options_;
    std::unordered_set<Hash::Key> keys_{};
};

namespace Detail {
// Readers of the plain value texts, shared with the tests.
[[nodiscard]] bool readBool(std::string_view text) noexcept;
[[nodiscard]] std::array<int, 3> readVersion(std::string_view text) noexcept;
[[nodiscard]] std::uint32_t readUnsigned32(std::string_view text) noexcept;
[[nodiscard]] std::int32_t readSigned32(std::string_view text) noexcept;
} // namespace Detail

} // namespace TarvoCore::Action::File::Tarvo
