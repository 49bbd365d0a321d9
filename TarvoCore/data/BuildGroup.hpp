#pragma once
// A document's own export description: named build groups of build tasks.
// Pages and page layers join a group through the buildGroupKey of their
// building record.
//
//   Data::BuildGroup& group = document.buildGroupList.append();
//   group.name = "Icons";
//   Data::BuildTask& task = group.taskList.append();
//   task.path = Locator::URIFromFileSystemPath("out/icons");
//   task.formatOptions = Data::BuildFormatWebP{};

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/BuildExport.hpp"
#include "TarvoCore/data/BuildFormat.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <string>

namespace TarvoCore::Data {

struct BuildTask {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    Locator::URI path{};
    Enum::BuildNameTransform nameTransform = Enum::BuildNameTransform::None;
    BuildExportVariant exportOptions{};
    BuildFormatVariant formatOptions{};
};
TARVO_DESCRIBE(BuildTask, name, path, nameTransform, exportOptions, formatOptions)

struct BuildGroup {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    Array<Memory::ClonePtr<BuildTask>> taskList{};
};
TARVO_DESCRIBE(BuildGroup, name, taskList)

} // namespace TarvoCore::Data
