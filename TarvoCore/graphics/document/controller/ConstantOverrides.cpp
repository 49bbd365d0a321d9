/*
 * Decides whether an override reaches a constant, merges it in, and reduces a list of constants to
 * a content key. OverrideVisitor reads the override as the same kind as the constant, so
 * overridesConstant has to have accepted the pair first. constantsKey orders the constants by name
 * and sends each through ConstantWriter, which appends to one shared buffer, so the order of the
 * writes is part of the key. The key compares contents whatever their position, while
 * sameConstants compares positions whatever the values; callers that need both ask both.
 */
#include "TarvoCore/graphics/document/controller/ConstantOverrides.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document {

bool isPublicConstant(const Data::ConstantVariant& constant) {
    return std::visit([](const auto& c) { return c.visibility == TarvoCore::Enum::ConstantVisibility::Public; }, constant);
}

// Only the included constant's visibility counts; the override's own is not looked at.
bool overridesConstant(const Data::ConstantVariant& constant, const Data::ConstantVariant& override) {
    return isPublicConstant(constant) && constant.index() == override.index() &&
           Data::nameOf(constant) == Data::nameOf(override);
}

Hash::Key constantsKey(const ConstantList& constants) {
    std::vector<const Data::ConstantVariant*> sorted;
    sorted.reserve(constants.size());
    for (const auto& item : constants) {
        if (item) {
            sorted.push_back(&*item);
        }
    }
    // Pointers are sorted, not the constants, so the list stays as it is.
    std::sort(sorted.begin(), sorted.end(), [](const Data::ConstantVariant* a, const Data::ConstantVariant* b) {
        return Data::nameOf(*a) < Data::nameOf(*b);
    });
    std::vector<std::byte> bytes;
    Detail::ConstantWriter writer{bytes};
    for (const Data::ConstantVariant* constant : sorted) {
        writer.writeText(Data::nameOf(*constant));
        std::visit(writer, *constant);
    }
    return Hash::MakeKey(std::span<const std::byte>(bytes));
}

namespace Detail {

namespace {

template <typename T>
[[nodiscard]] T merged(const T& constant) {
    T result = constant;
    result.source.reset();
    return result;
}

} // namespace

Data::ConstantVariant OverrideVisitor::operator()(const Data::ConstantUnit& constant) const {
    auto result = merged(constant);
    result.scale = std::get<Data::ConstantUnit>(override).scale;
    return result;
}

Data::ConstantVariant OverrideVisitor::operator()(const Data::ConstantBool& constant) const {
    auto result = merged(constant);
    result.value = std::get<Data::ConstantBool>(override).value;
    return result;
}

// The override's value is clamped to the included constant's bounds: with min 0 and max 10, 12
// becomes 10 and -3 becomes 0. The upper bound is applied last, and the override's own bounds play
// no part.
Data::ConstantVariant OverrideVisitor::operator()(const Data::ConstantValue& constant) const {
    auto result = merged(constant);
    double value = std::get<Data::ConstantValue>(override).value;
    if (constant.min && *constant.min > value) {
        value = *constant.min;
    }
    if (constant.max && *constant.max < value) {
        value = *constant.max;
    }
    result.value = value;
    return result;
}

Data::ConstantVariant OverrideVisitor::operator()(const Data::ConstantVector& constant) const {
    auto result = merged(constant);
    result.vector = std::get<Data::ConstantVector>(override).vector;
    return result;
}

Data::ConstantVariant OverrideVisitor::operator()(const Data::ConstantColor& constant) const {
    auto result = merged(constant);
    result.color = std::get<Data::ConstantColor>(override).color;
    return result;
}

Data::ConstantVariant OverrideVisitor::operator()(const Data::ConstantString& constant) const {
    auto result = merged(constant);
    result.string = std::get<Data::ConstantString>(override).string;
    return result;
}

// Two empty slots at one position count as a mismatch, so a list with an empty slot does not even
// match itself.
bool sameConstants(const ConstantList& a, const ConstantList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (!x || !y || x->index() != y->index() || Data::nameOf(*x) != Data::nameOf(*y)) {
            return false;
        }
    }
    return true;
}

void ConstantWriter::writeByte(std::uint8_t value) { bytes_.push_back(static_cast<std::byte>(value)); }

// Lowest byte first on every machine: 0x0102 gives 02, 01 and six zero bytes.
void ConstantWriter::writeU64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        writeByte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The bit pattern is written, so 0.0 and -0.0 give different bytes.
void ConstantWriter::writeDouble(double value) { writeU64(std::bit_cast<std::uint64_t>(value)); }

// The length goes first so that neighbouring texts cannot run together: "ab" then "c" differs from
// "a" then "bc".
void ConstantWriter::writeText(std::string_view text) {
    writeU64(text.size());
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    bytes_.insert(bytes_.end(), data, data + text.size());
}

// The kind tags are literals rather than the variant's index, so reordering the variant leaves the
// keys unchanged. Each kind needs a tag of its own, or values of two kinds could give equal bytes.
void ConstantWriter::operator()(const Data::ConstantUnit& constant) {
    writeByte(0);
    writeDouble(constant.scale);
}

void ConstantWriter::operator()(const Data::ConstantBool& constant) {
    writeByte(1);
    writeByte(constant.value ? 1 : 0);
}

void ConstantWriter::operator()(const Data::ConstantValue& constant) {
    writeByte(2);
    writeDouble(constant.value);
    // A presence byte leads each optional: no bound writes a lone 0, a bound of 0.0 writes 1 and
    // eight bytes, so the two differ.
    for (const auto& bound : {constant.min, constant.max}) {
        writeByte(bound ? 1 : 0);
        if (bound) {
            writeDouble(*bound);
        }
    }
    writeByte(constant.steps ? 1 : 0);
    if (constant.steps) {
        for (int i = 0; i < 4; ++i) {
            writeByte(static_cast<std::uint8_t>(*constant.steps >> (8 * i)));
        }
    }
}

void ConstantWriter::operator()(const Data::ConstantVector& constant) {
    writeByte(3);
    for (std::size_t i = 0; i < 3; ++i) {
        writeDouble(constant.vector[i]);
    }
}

void ConstantWriter::operator()(const Data::ConstantString& constant) {
    writeByte(4);
    writeText(constant.string);
}

// The profile is written as its header identifier (an MD5 of the profile's
// bytes; zeros for no profile), so colours in distinct profiles differ.
void ConstantWriter::operator()(const Data::ConstantColor& constant) {
    writeByte(5);
    for (std::size_t i = 0; i < 4; ++i) {
        writeDouble(constant.color.components[i]);
    }
    for (std::uint8_t byte : constant.color.profile.identifier()) {
        writeByte(byte);
    }
    writeText(constant.color.format);
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
