#pragma once
// Build tasks and build groups: which files a build writes. A group holds
// tasks; each task names its folder, its name transform, its export and its
// file format.
//
//   auto group = document->buildGroups().front();
//   auto task = group->tasks().front();
//   task->setPath(TarvoCoreURL::URLWithString("icons/"));   // relative to the document
//   task->setNameTransform(3);                              // SnakeCase; no range check
//   group->setTasks({task, other});                         // shares the tasks' elements
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); setTasks throws
// the unwrap failure naming TarvoCoreDataUnwrapBuildTaskListItem.

#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/BuildGroup.hpp"

class TarvoCoreDataBuildTask final : public TarvoCoreDataWrapper<TarvoCoreDataBuildTask, TarvoCore::Data::BuildTask> {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataBuildTask"; }

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
    [[nodiscard]] TarvoCoreURL path() const;
    void setPath(const TarvoCoreURL& path);
    // TarvoCoreEnumBuildNameTransform: 0 None, 1 CamelCase, 2 PascalCase,
    // 3 SnakeCase, 4 KebabCase. The low 32 bits are stored unchecked.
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
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataBuildGroup"; }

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
