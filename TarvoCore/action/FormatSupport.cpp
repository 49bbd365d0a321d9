/*
 * Learns which colour types and formats a file format stores by asking its codec for the nearest
 * value, and words the warnings that follow. supportOf probes each enumeration value and keeps
 * those the codec returns unchanged; formatSubstitutionMessage puts the same question for a task's
 * own choice. The two report functions turn a finding into an issue of the result. They share a
 * BuildReported, which remembers the tasks and layers already handled, so further items do not
 * repeat a warning.
 */
#include "TarvoCore/action/FormatSupport.hpp"

#include "TarvoCore/image/codec/JPEGFormat.hpp"
#include "TarvoCore/image/codec/PNGFormat.hpp"
#include "TarvoCore/image/codec/TGAFormat.hpp"
#include "TarvoCore/image/codec/WebPFormat.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <variant>

namespace TarvoCore::Action {

namespace {

namespace Channel = Foundation::Image::Channel;
namespace FileFormat = Foundation::FileFormat;

// Every value of a model enumeration, ascending.
template <Enum::ModelEnumeration E>
[[nodiscard]] std::vector<E> allValuesOf() {
    std::vector<E> values;
    values.reserve(Enum::caseCount<E>);
    // Casting the index relies on the cases being numbered from 0 without gaps; a gap would
    // produce a value that is no case and miss a later one.
    for (std::size_t i = 0; i < Enum::caseCount<E>; ++i) {
        values.push_back(static_cast<E>(i));
    }
    return values;
}

// The model value as the channel value the codecs take; out of range as 0.
[[nodiscard]] Channel::Type channelOf(Enum::ColorType type) noexcept {
    // The cast keeps the number, so both enumerations must number their cases alike. The range
    // test comes first because the model value may hold a number that is no case.
    return Enum::fromNumber<Enum::ColorType>(Enum::toNumber(type)) ? static_cast<Channel::Type>(type)
                                                                     : Channel::Type::Unspecified;
}

[[nodiscard]] Channel::Format channelOf(Enum::ColorFormat format) noexcept {
    return Enum::fromNumber<Enum::ColorFormat>(Enum::toNumber(format)) ? static_cast<Channel::Format>(format)
                                                                         : Channel::Format::Unspecified;
}

// The codec's nearest value of a model value, back as a model value; a
// result outside the enumeration counts as 0.
[[nodiscard]] Enum::ColorType nearestOf(const BuildFormatSupport& support, Enum::ColorType type) noexcept {
    // The value goes out as a channel value and comes back as a number, which is checked before it
    // becomes a model value again. The call goes through nearestType, which must not be null;
    // checkValue tests that beforehand.
    const auto nearest = static_cast<std::uint32_t>(support.nearestType(channelOf(type)));
    return Enum::fromNumber<Enum::ColorType>(nearest).value_or(Enum::ColorType::Unspecified);
}

[[nodiscard]] Enum::ColorFormat nearestOf(const BuildFormatSupport& support, Enum::ColorFormat format) noexcept {
    const auto nearest = static_cast<std::uint32_t>(support.nearestFormat(channelOf(format)));
    return Enum::fromNumber<Enum::ColorFormat>(nearest).value_or(Enum::ColorFormat::Unspecified);
}

[[nodiscard]] BuildFormatSupport supportOf(std::string name, bool hasColorType, bool hasAlphaFilter,
                                     BuildFormatSupport::NearestType nearestType,
                                     BuildFormatSupport::NearestFormat nearestFormat) {
    // Both lists start empty and are filled below, since nearestOf needs the function pointers
    // already in place.
    BuildFormatSupport support{.formatName = std::move(name),
                               .hasColorType = hasColorType,
                               .hasAlphaFilter = hasAlphaFilter,
                               .nearestType = nearestType,
                               .nearestFormat = nearestFormat};
    // Without a colour type choice, as for JPEG and WebP, colorTypes stays empty although
    // nearestType is set.
    if (hasColorType) {
        for (const auto type : allValuesOf<Enum::ColorType>()) {
            // A value is storable when the codec maps it to itself. If the codec answers B for
            // both A and B, B is listed and A is not. The value 0 is probed like the others.
            if (nearestOf(support, type) == type) {
                support.colorTypes.push_back(type);
            }
        }
    }
    for (const auto format : allValuesOf<Enum::ColorFormat>()) {
        if (nearestOf(support, format) == format) {
            support.colorFormats.push_back(format);
        }
    }
    return support;
}

template <typename E>
void appendSentence(std::string& text, const Data::BuildTask& task, const BuildFormatSupport& support, E requested,
                    E nearest, std::string_view label) {
    // The text so far selects the opening. A task "Icons" with both choices replaced reads: The
    // task "Icons" asks for A color type, which PNG cannot store. B was used. It also asks for C
    // color format, which PNG cannot store. D was used.
    if (text.empty()) {
        text += "The task \"" + task.name + "\" asks for ";
    } else {
        text += " It also asks for ";
    }
    text.append(Enum::toIdentifier(requested)).append(" ").append(label).append(", which ");
    text += support.formatName;
    text += " cannot store. ";
    text.append(Enum::toIdentifier(nearest)).append(" was used.");
}

template <typename E>
void checkValue(std::string& text, const Data::BuildTask& task, const BuildFormatSupport& support, E requested) {
    // One template serves both enumerations; the type picks the function pointer to test here and
    // the label at the end.
    constexpr bool isType = std::is_same_v<E, Enum::ColorType>;
    if constexpr (isType) {
        if (support.nearestType == nullptr) {
            return;
        }
    } else {
        if (support.nearestFormat == nullptr) {
            return;
        }
    }
    // A number outside the enumeration becomes 0 first, so the comparison and the message deal
    // with real cases only.
    const E value = Enum::fromNumber<E>(Enum::toNumber(requested)).value_or(E{});
    const E nearest = nearestOf(support, value);
    // Nothing is appended for a value that is stored as asked, so an empty text at the end means
    // that nothing was substituted.
    if (nearest == value) {
        return;
    }
    appendSentence(text, task, support, value, nearest, isType ? "color type" : "color format");
}

} // namespace

// Pairs each format record with its codec's two nearest functions. The last branch takes whatever
// is not PNG, JPEG or TGA, so an alternative added to the variant would be treated as WebP until
// it gets a branch of its own.
BuildFormatSupport formatSupportFor(const Data::BuildFormatVariant& format) {
    return std::visit(
        [](const auto& record) {
            using T = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<T, Data::BuildFormatPNG>) {
                return supportOf("PNG", true, true, &FileFormat::PNG::Encoder::NearestType,
                                 &FileFormat::PNG::Encoder::NearestFormat);
            } else if constexpr (std::is_same_v<T, Data::BuildFormatJPEG>) {
                return supportOf("JPEG", false, false, &FileFormat::JPEG::Encoder::NearestType,
                                 &FileFormat::JPEG::Encoder::NearestFormat);
            } else if constexpr (std::is_same_v<T, Data::BuildFormatTGA>) {
                return supportOf("TGA", true, true, &FileFormat::TGA::Encoder::NearestType,
                                 &FileFormat::TGA::Encoder::NearestFormat);
            } else {
                return supportOf("WebP", false, true, &FileFormat::WebP::Encoder::NearestType,
                                 &FileFormat::WebP::Encoder::NearestFormat);
            }
        },
        format);
}

std::string formatSubstitutionMessage(const Data::BuildTask& task) {
    const BuildFormatSupport support = formatSupportFor(task.formatOptions);
    std::string text;
    std::visit(
        [&](const auto& record) {
            using T = std::decay_t<decltype(record)>;
            // The test is made at compile time, so the JPEG and WebP records need no colorType
            // member. The type is checked before the format, which fixes the order of the
            // sentences.
            if constexpr (std::is_same_v<T, Data::BuildFormatPNG> || std::is_same_v<T, Data::BuildFormatTGA>) {
                checkValue(text, task, support, record.colorType);
            }
            checkValue(text, task, support, record.colorFormat);
        },
        task.formatOptions);
    return text;
}

void reportFormatSubstitution(const Data::BuildTask& task, BuildIssue issue, BuildReported& reported,
                              BuildResult& result) {
    // The task is marked before its message is made, so one without substitutions is not examined
    // again either. The key is the task's address: a copy of the task would count as another one.
    if (!reported.reportedTasks.insert(&task).second) {
        return;
    }
    std::string text = formatSubstitutionMessage(task);
    if (text.empty()) {
        return;
    }
    // The issue arrives filled in for the item being built. The layer fields and the output are
    // cleared because the warning holds for the whole task, whichever layer met it first; the
    // task's name and index stay.
    issue.code = BuildIssueCode::formatOptionSubstituted;
    issue.severity = BuildIssueSeverity::warning;
    issue.layerName.clear();
    issue.layerKey = Hash::Key{};
    issue.outputURL = Locator::URI{};
    issue.message = std::move(text);
    result.issues.push_back(std::move(issue));
}

void reportEmptyImage(const Foundation::Locator::IndexPath& path, BuildIssue issue, BuildReported& reported,
                      BuildResult& result) {
    // Compared by index path and not by name, so two layers of the same name each get their
    // warning, while one layer built by several tasks gets a single one.
    if (std::find(reported.emptyLayers.begin(), reported.emptyLayers.end(), path) != reported.emptyLayers.end()) {
        return;
    }
    reported.emptyLayers.push_back(path);
    issue.code = BuildIssueCode::emptyImage;
    issue.severity = BuildIssueSeverity::warning;
    // The reverse of the substitution warning: the task fields go and the layer fields stay,
    // because the layer is empty whichever task builds it.
    issue.taskName.clear();
    issue.taskIndex.reset();
    issue.outputURL = Locator::URI{};
    // Uses the layer name the caller put into the issue, so it must be filled in before the call.
    issue.message = "\"" + issue.layerName + "\" has nothing visible, so no file was written for it.";
    result.issues.push_back(std::move(issue));
}

} // namespace TarvoCore::Action
