/*
 * Connects the task and group wrappers to the core elements behind them. Names, paths and
 * transforms are converted on each call and read from or written to the element that impl()
 * returns, so these methods keep no second copy in the wrapper. Export and format options are
 * reached through a pointer to the element's member, and a group's tasks are wrapped through the
 * wrapper's cache. The property tables offer the same getters and setters by name.
 */
#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;

// setTasks in the header passes this function's address as the unwrapper for list items. The
// literal is the signature that a failure reports, so it has to follow any renaming of the
// function by hand.
std::shared_ptr<Data::BuildTask> TarvoCoreDataUnwrapBuildTaskListItem(const TarvoCoreObject* object)
{
    return TarvoCoreUnwrapListItem<TarvoCoreDataBuildTask>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapBuildTaskListItem(id  _Nonnull __strong)", object);
}

std::shared_ptr<Data::BuildGroup> TarvoCoreDataUnwrapBuildGroupListItem(const TarvoCoreObject* object)
{
    return TarvoCoreUnwrapListItem<TarvoCoreDataBuildGroup>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapBuildGroupListItem(id  _Nonnull __strong)", object);
}

TarvoCoreString TarvoCoreDataBuildTask::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataBuildTask::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

TarvoCoreURL TarvoCoreDataBuildTask::path() const
{
    return TarvoCoreToNullableNSURL(impl()->path);
}

void TarvoCoreDataBuildTask::setPath(const TarvoCoreURL& path)
{
    impl()->path = TarvoCoreToURI(path);
}

NSUInteger TarvoCoreDataBuildTask::nameTransform() const
{
    return TarvoCoreFromEnum(impl()->nameTransform);
}

void TarvoCoreDataBuildTask::setNameTransform(NSUInteger nameTransform)
{
    // Only the low 32 bits survive: 3 is stored as snake case, and 4294967299, which is 2^32 + 3,
    // ends up as the same 3. Numbers outside the enumeration are kept too.
    impl()->nameTransform = TarvoCoreToEnum<TarvoCore::Enum::BuildNameTransform>(nameTransform);
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildTask::exportOptions()
{
    // Passing the member's address, not its value, lets the returned wrapper act on the task's own
    // field, so edits through it change the task.
    return member<TarvoCoreDataBuildExportVariant>(&Data::BuildTask::exportOptions);
}

void TarvoCoreDataBuildTask::setExportOptions(const std::shared_ptr<TarvoCoreDataBuildExportVariant>& exportOptions)
{
    setMember(&Data::BuildTask::exportOptions, exportOptions, "exportOptions");
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildTask::formatOptions()
{
    return member<TarvoCoreDataBuildFormatVariant>(&Data::BuildTask::formatOptions);
}

void TarvoCoreDataBuildTask::setFormatOptions(const std::shared_ptr<TarvoCoreDataBuildFormatVariant>& formatOptions)
{
    setMember(&Data::BuildTask::formatOptions, formatOptions, "formatOptions");
}

TarvoCoreString TarvoCoreDataBuildGroup::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataBuildGroup::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

TarvoCoreArray<TarvoCoreDataBuildTask> TarvoCoreDataBuildGroup::tasks()
{
    const auto element = impl();
    // The list comes back as a new array, so adding or removing entries in it does not alter the
    // group until it is given to setTasks. Both directions use the same cache().
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataBuildTask>(cache(), element->taskList);
}

const TarvoCorePropertyTable& TarvoCoreDataBuildTask::properties()
{
    using C = TarvoCoreDataBuildTask;
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. The names are plain strings: renaming a method does not rename its
    // property.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::path, &C::setPath>("path"),
        TarvoCoreProperty::make<&C::nameTransform, &C::setNameTransform>("nameTransform"),
        TarvoCoreProperty::make<&C::exportOptions, &C::setExportOptions>("exportOptions"),
        TarvoCoreProperty::make<&C::formatOptions, &C::setFormatOptions>("formatOptions"),
    });
    return table;
}

const TarvoCorePropertyTable& TarvoCoreDataBuildGroup::properties()
{
    using C = TarvoCoreDataBuildGroup;
    // setTasks is a template, so one instance has to be named here. TarvoCoreObject accepts an
    // array of any wrapper class, which leaves the check of each element to
    // TarvoCoreDataUnwrapBuildTaskListItem at run time.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::tasks, &C::template setTasks<TarvoCoreObject>>("tasks"),
    });
    return table;
}
