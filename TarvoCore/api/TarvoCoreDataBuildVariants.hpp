#pragma once
// The closed sets of a build task: what it exports (an image, a mipmap set
// or sprite sheets) and in which file format (PNG, JPEG, TGA or WebP).
//
//   auto format = task->formatOptions();                  // live view of the task's member
//   std::holds_alternative<Data::BuildFormatPNG>(*format->impl());
//   format->key();                                        // the active alternative's key
//
// The objects of the alternatives (`object`, `setObject`) and their
// factories are not offered by these classes yet; the core variant is
// reached through `impl`.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp).

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/BuildExport.hpp"
#include "TarvoCore/data/BuildFormat.hpp"

class TarvoCoreDataBuildExportVariant final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildExportVariant, TarvoCore::Data::BuildExportVariant> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildExportVariant";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};

class TarvoCoreDataBuildFormatVariant final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildFormatVariant, TarvoCore::Data::BuildFormatVariant> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildFormatVariant";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};
