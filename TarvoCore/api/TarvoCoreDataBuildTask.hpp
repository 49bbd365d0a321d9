#pragma once
// Build tasks and build groups: which files a build writes. A group holds
// tasks; each task names its folder, its name transform, its export and its
// file format.
//
//   auto group = document->buildGroups().front();
//   auto task = group->tasks().front();
//   task->setPath(TarvoCoreURL::URLWithString("icons/"));   // relative to the document
//   task->setNameTransform(TarvoCoreEnumBuildNameTransformSnakeCase);
//   group->setTasks({task, other});                         // shares the tasks' elements
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); setTasks throws
// the unwrap failure naming TarvoCoreDataUnwrapBuildTaskListItem.

#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/BuildGroup.hpp"

// How a task turns layer names into file names.
enum TarvoCoreEnumBuildNameTransform : NSUInteger {
    TarvoCoreEnumBuildNameTransformNone = 0,
    TarvoCoreEnumBuildNameTransformCamelCase = 1,
    TarvoCoreEnumBuildNameTransformPascalCase = 2,
    TarvoCoreEnumBuildNameTransformSnakeCase = 3,
    TarvoCoreEnumBuildNameTransformKebabCase = 4,
};

class TarvoCoreDataBuildTask final : public TarvoCoreDataWrapper<TarvoCoreDataBuildTask, TarvoCore::Data::BuildTask> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildTask";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
    [[nodiscard]] TarvoCoreURL path() const;
    void setPath(const TarvoCoreURL& path);
    // A TarvoCoreEnumBuildNameTransform; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger nameTransform() const;
    void setNameTransform(NSUInteger nameTransform);

    [[nodiscard]] std::shared_ptr<TarvoCoreDataBuildExportVariant> exportOptions();
    void setExportOptions(const std::shared_ptr<TarvoCoreDataBuildExportVariant>& exportOptions);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataBuildFormatVariant> formatOptions();
    void setFormatOptions(const std::shared_ptr<TarvoCoreDataBuildFormatVariant>& formatOptions);
};

[[nodiscard]] std::shared_ptr<TarvoCore::Data::BuildTask> TarvoCoreDataUnwrapBuildTaskListItem(const TarvoCoreObject* object);

class TarvoCoreDataBuildGroup final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildGroup, TarvoCore::Data::BuildGroup> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildGroup";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataBuildTask> tasks();
    template <typename Object>
    void setTasks(const TarvoCoreArray<Object>& tasks)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), tasks, element->taskList,
                                                       &TarvoCoreDataUnwrapBuildTaskListItem);
    }
};

[[nodiscard]] std::shared_ptr<TarvoCore::Data::BuildGroup> TarvoCoreDataUnwrapBuildGroupListItem(const TarvoCoreObject* object);
