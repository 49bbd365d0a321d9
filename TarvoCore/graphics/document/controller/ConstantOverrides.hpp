#pragma once
// The constant-level rules of include overrides: which override applies to
// which constant of an included document, how it merges into it, when two
// constants lists hold the same constants, and the content key of a list.
//
//   namespace Document = TarvoCore::Graphics::Document;
//   if (Document::overridesConstant(included, override)) {
//       Data::ConstantVariant merged = std::visit(Document::Detail::OverrideVisitor{override}, included);
//   }
//   Hash::Key key = Document::constantsKey(list);   // names, kinds and values; not order
//
// An override applies to a public constant of the same kind and the
// byte-for-byte same name. A merged constant keeps the included constant's
// key, name, visibility and bounds and has no source.
//
// Failure contract: merging with an override of another kind throws
// std::bad_variant_access, as does a valueless constant; otherwise only
// allocation failures.

#include "TarvoCore/graphics/document/constants/ConstantDefinitions.hpp"

#include "TarvoCore/foundation/HashKey.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Hash = TarvoCore::Foundation::Hash;

[[nodiscard]] bool isPublicConstant(const Data::ConstantVariant& constant);
[[nodiscard]] bool overridesConstant(const Data::ConstantVariant& constant, const Data::ConstantVariant& override);

// The content key of a list: every non-empty constant's name and value, in
// byte-wise order of names.
[[nodiscard]] Hash::Key constantsKey(const ConstantList& constants);

namespace Detail {

struct OverrideVisitor {
    const Data::ConstantVariant& override;

    [[nodiscard]] Data::ConstantVariant operator()(const Data::ConstantUnit& constant) const;
    [[nodiscard]] Data::ConstantVariant operator()(const Data::ConstantBool& constant) const;
    [[nodiscard]] Data::ConstantVariant operator()(const Data::ConstantValue& constant) const;
    [[nodiscard]] Data::ConstantVariant operator()(const Data::ConstantVector& constant) const;
    [[nodiscard]] Data::ConstantVariant operator()(const Data::ConstantColor& constant) const;
    [[nodiscard]] Data::ConstantVariant operator()(const Data::ConstantString& constant) const;
};

// Same length, and at each position both non-empty, of one kind and of one
// name (values are not compared).
[[nodiscard]] bool sameConstants(const ConstantList& a, const ConstantList& b);

// Appends the bytes of one constant (kind tag, then its value) to `bytes`.
class ConstantWriter {
public:
    explicit ConstantWriter(std::vector<std::byte>& bytes) noexcept : bytes_(bytes) {}

    void operator()(const Data::ConstantUnit& constant);
    void operator()(const Data::ConstantBool& constant);
    void operator()(const Data::ConstantValue& constant);
    void operator()(const Data::ConstantVector& constant);
    void operator()(const Data::ConstantString& constant);
    void operator()(const Data::ConstantColor& constant);

    void writeByte(std::uint8_t value);
    void writeU64(std::uint64_t value);
    void writeDouble(double value);
    void writeText(std::string_view text);

private:
    std::vector<std::byte>& bytes_;
};

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
