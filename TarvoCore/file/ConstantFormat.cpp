// The file form of constants, expressions, expression vectors and colours.
// Constant lists and the six constant kinds go through the generic record
// rules (RecordFormat.hpp); this source holds what they need beyond them.

#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <array>

namespace TarvoCore::Action::File::Tarvo {

namespace String = TarvoCore::Foundation::String;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using namespace Common;

namespace {
constexpr const char* kColorType = "Data.Color";
constexpr const char* kColorNameType = "Data.ColorName";
} // namespace

namespace Detail {

bool isEmpty(const Data::ExpressionVariant& value) noexcept {
    if (const auto* literal = std::get_if<Data::ExpressionValue>(&value)) {
        return Data::nearlyEqual(literal->value, 0.0);
    }
    return std::get<Data::ExpressionEquation>(value).equation.empty();
}

bool isEmpty(const Data::Color& value) noexcept { return Data::isEmpty(value); }

bool isEmpty(const Data::ColorVariant& value) noexcept {
    if (const auto* name = std::get_if<Data::Name>(&value)) {
        return name->empty();
    }
    return Data::isEmpty(std::get<Data::Color>(value));
}

} // namespace Detail

// ---------------------------------------------------------------------------
// Writing

void SerialiserState::write(const Data::ExpressionVariant& expression, std::string_view name) const {
    open(name);
    if (options_.saveAllKeys) {
        writeID(Data::keyOf(expression));
    }
    if (const auto* literal = std::get_if<Data::ExpressionValue>(&expression)) {
        writeText(String::toString(literal->value));
    } else {
        writeText(std::get<Data::ExpressionEquation>(expression).equation);
    }
    close();
}

void SerialiserState::write(const Data::ExpressionVector& vector, std::string_view name) const {
    writeVector(vector, name, false);
}

void SerialiserState::writeWithZ(const Data::ExpressionVector& vector, std::string_view name) const {
    writeVector(vector, name, true);
}

void SerialiserState::writeVector(const Data::ExpressionVector& vector, std::string_view name, bool withZ) const {
    open(name);
    if (options_.saveAllKeys) {
        writeID(vector.key);
    }
    write(vector.x, "x");
    write(vector.y, "y");
    if (withZ || options_.saveAllNodes || !Detail::isEmpty(vector.z)) {
        write(vector.z, "z");
    }
    close();
}

Data::Color SerialiserState::colorForFile(const Data::Color& color) const {
    const Colorimetry::Profile& profile = color.profile;
    if (!profile.empty() && profile.name() != Colorimetry::Name::Unspecified &&
        profile.space() == Colorimetry::ProfileSpace::RGB) {
        return color;
    }
    return colorSolver_(color);
}

void SerialiserState::write(const Data::Color& source, std::string_view name) const {
    const Data::Color color = colorForFile(source);
    open(name);
    const Colorimetry::Name profileName =
        color.profile.empty() ? Colorimetry::Name::Unspecified : color.profile.name();
    if (options_.saveAllNodes || (!color.profile.empty() && profileName != Colorimetry::Name::ExtendedSRGB)) {
        open("profile");
        writeText(Colorimetry::toString(profileName));
        close();
    }
    write(color.components, "components");
    if (!color.format.empty()) {
        write(color.format, "format");
    }
    close();
}

void SerialiserState::write(const Data::ColorVariant& color, std::string_view name) const {
    if (const auto* reference = std::get_if<Data::Name>(&color)) {
        withType(kColorNameType);
        open(name);
        writeText(*reference);
        close();
        return;
    }
    withType(kColorType);
    write(std::get<Data::Color>(color), name);
}

// ---------------------------------------------------------------------------
// Reading

void UnserialiserState::load(Element element, Data::ExpressionVariant& expression) {
    std::string text(getElementContent(element));
    // Without an id the expression keeps the fresh key it was made with.
    Hash::Key key = Data::keyOf(expression);
    readKey(element, key);
    double value = 0.0;
    (void)String::toNumeric(text, value);
    if (value == value) {
        expression = Data::ExpressionValue{.key = key, .value = value};
    } else {
        expression = Data::ExpressionEquation{.key = key, .equation = std::move(text)};
    }
}

void UnserialiserState::load(Element element, Data::Color& color) {
    static const std::uint16_t profileName = KnownElementNames::find("profile");
    static const std::uint16_t componentsName = KnownElementNames::find("components");
    static const std::uint16_t formatName = KnownElementNames::find("format");
    if (const Element profile = getChildElement(element, profileName)) {
        const std::string_view text = getElementContent(profile);
        for (std::uint32_t n = 1; n <= Colorimetry::kBuiltInProfileCount; ++n) {
            const auto name = static_cast<Colorimetry::Name>(n);
            if (Colorimetry::toString(name) == text) {
                color.profile = Colorimetry::Profile::builtIn(name);
                break;
            }
        }
    }
    if (color.profile.empty()) {
        color.profile = Colorimetry::Profile::ExtendedSRGB();
    }
    if (const Element components = getChildElement(element, componentsName)) {
        load(components, color.components);
    }
    if (const Element format = getChildElement(element, formatName)) {
        color.format = getElementContent(format);
    }
}

void UnserialiserState::load(Element element, Data::ColorVariant& color) {
    const std::string_view type = getType(element);
    if (Detail::equalIgnoringCase(type, kColorType)) {
        Data::Color value;
        load(element, value);
        color = std::move(value);
    } else if (Detail::equalIgnoringCase(type, kColorNameType)) {
        color = Data::Name(getElementContent(element));
    }
}

} // namespace TarvoCore::Action::File::Tarvo
