/*
 * Holds the outcome of a build in two passive objects, a result that carries a list of issues. No
 * setter computes or checks one field against another, so whoever fills a result has to keep its
 * issues, flags and counts in agreement. Each accessor is atomic by itself, but a reader that
 * calls several while another thread writes can see old and new values mixed. A single layer or
 * group key is copied on the way in, whereas the arrays take over the object pointers they are
 * given.
 */
#pragma once
// What a build reports to clients: the result (files written, issues,
// success and counts) and one issue. Plain values with atomic accessors;
// they share nothing with a document.
//
//   auto result = TarvoCoreDataBuildResult::init();      // nil arrays, NO flags, zero counts
//   result->setIssues({issue});  result->succeeded();
//   issue->taskIndex();          // TarvoCoreNotFound when the build names no task; 0 on a new object

#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <memory>
#include <optional>

// The problems a build reports, numbered as the build numbers them.
enum TarvoCoreEnumBuildIssueCode : NSUInteger {
    // The values are written out so that inserting a code cannot shift its neighbours. Clients see
    // the bare number through code(), so an existing number has to keep its meaning.
    TarvoCoreEnumBuildIssueCodeNoBuildGroups = 0,
    TarvoCoreEnumBuildIssueCodeNoBuildTasks = 1,
    TarvoCoreEnumBuildIssueCodeMissingBuildGroup = 2,
    TarvoCoreEnumBuildIssueCodeNoOutputs = 3,
    TarvoCoreEnumBuildIssueCodeEmptyFileName = 4,
    TarvoCoreEnumBuildIssueCodeDuplicateOutputPath = 5,
    TarvoCoreEnumBuildIssueCodeEmptyOutputPath = 6,
    TarvoCoreEnumBuildIssueCodeDocumentNotSaved = 7,
    TarvoCoreEnumBuildIssueCodeDirectoryNotWritable = 8,
    TarvoCoreEnumBuildIssueCodeRenderFailed = 9,
    TarvoCoreEnumBuildIssueCodeEncodeFailed = 10,
    TarvoCoreEnumBuildIssueCodeFileWriteFailed = 11,
    TarvoCoreEnumBuildIssueCodeUnsupportedExportOption = 12,
    TarvoCoreEnumBuildIssueCodeUnsupportedFormatOption = 13,
    TarvoCoreEnumBuildIssueCodeMissingInclude = 14,
    TarvoCoreEnumBuildIssueCodeColorProfileNotFound = 15,
    TarvoCoreEnumBuildIssueCodeFormatOptionSubstituted = 16,
    TarvoCoreEnumBuildIssueCodeEmptyImage = 17,
    TarvoCoreEnumBuildIssueCodeSlicingExceedsImage = 18,
    TarvoCoreEnumBuildIssueCodeSpriteTooLarge = 19,
    TarvoCoreEnumBuildIssueCodeDuplicateSpriteName = 20,
    TarvoCoreEnumBuildIssueCodeIncludeUnreadable = 21,
    TarvoCoreEnumBuildIssueCodeIncludeInvalid = 22,
    TarvoCoreEnumBuildIssueCodeIncludeBadPage = 23,
    TarvoCoreEnumBuildIssueCodeIncludeCycle = 24,
    TarvoCoreEnumBuildIssueCodeIncludeTooDeep = 25,
    // The highest value in the list. setCode takes any NSUInteger without a range check, so a
    // switch over code() still needs a branch for numbers above 26.
    TarvoCoreEnumBuildIssueCodeLayerHidden = 26,
};

// One problem, filled through its setters after init(). Its numbers start at 0, which are also
// real values: an untouched issue reads as TarvoCoreEnumBuildIssueCodeNoBuildGroups with severity
// 0, a warning, at task index 0. Set code, severity and task index explicitly, even when a field
// does not apply.
class TarvoCoreDataBuildIssue final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataBuildIssue"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildIssue> init() { return std::make_shared<TarvoCoreDataBuildIssue>(); }

    // A TarvoCoreEnumBuildIssueCode.
    [[nodiscard]] NSUInteger code() const { return code_.get(); }
    void setCode(NSUInteger code) { code_.set(code); }
    // 0 warning, 1 error.
    [[nodiscard]] NSUInteger severity() const { return severity_.get(); }
    void setSeverity(NSUInteger severity) { severity_.set(severity); }
    [[nodiscard]] TarvoCoreString layerName() const { return layerName_.get(); }
    void setLayerName(TarvoCoreString name) { layerName_.set(std::move(name)); }
    [[nodiscard]] TarvoCoreString taskName() const { return taskName_.get(); }
    void setTaskName(TarvoCoreString name) { taskName_.set(std::move(name)); }
    [[nodiscard]] TarvoCoreString groupName() const { return groupName_.get(); }
    void setGroupName(TarvoCoreString name) { groupName_.set(std::move(name)); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> layerKey() const { return layerKey_.get(); }
    // Stores a copy, so later changes to the caller's key object do not reach the issue. Null is
    // tested first because copy() is called through the pointer; passing null clears the key.
    void setLayerKey(const std::shared_ptr<TarvoCoreDataKey>& key) { layerKey_.set(key ? key->copy() : nullptr); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> groupKey() const { return groupKey_.get(); }
    // Copies and clears in the same way as setLayerKey.
    void setGroupKey(const std::shared_ptr<TarvoCoreDataKey>& key) { groupKey_.set(key ? key->copy() : nullptr); }
    [[nodiscard]] NSInteger taskIndex() const { return taskIndex_.get(); }
    // Signed, unlike the other numbers here, and stored as given. Index 0 is the first task, so an
    // issue that belongs to no task needs TarvoCoreNotFound set here; leaving the field alone
    // would point at the first task.
    void setTaskIndex(NSInteger index) { taskIndex_.set(index); }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataKey> relatedLayerKeys() const { return relatedLayerKeys_.get(); }
    // Takes the array by value and moves it in, without calling copy() on the keys as setLayerKey
    // does. The issue and the caller therefore refer to the same key objects.
    void setRelatedLayerKeys(TarvoCoreArray<TarvoCoreDataKey> keys) { relatedLayerKeys_.set(std::move(keys)); }
    [[nodiscard]] TarvoCoreURL outputURL() const { return outputURL_.get(); }
    void setOutputURL(TarvoCoreURL url) { outputURL_.set(std::move(url)); }
    [[nodiscard]] TarvoCoreString message() const { return message_.get(); }
    void setMessage(TarvoCoreString message) { message_.set(std::move(message)); }

private:
    TarvoCoreAtomic<NSUInteger> code_{};
    TarvoCoreAtomic<NSUInteger> severity_{};
    TarvoCoreAtomic<TarvoCoreString> layerName_{};
    TarvoCoreAtomic<TarvoCoreString> taskName_{};
    TarvoCoreAtomic<TarvoCoreString> groupName_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> layerKey_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> groupKey_{};
    // Value-initialised to 0, not to TarvoCoreNotFound.
    TarvoCoreAtomic<NSInteger> taskIndex_{};
    TarvoCoreAtomic<TarvoCoreArray<TarvoCoreDataKey>> relatedLayerKeys_{};
    TarvoCoreAtomic<TarvoCoreURL> outputURL_{};
    TarvoCoreAtomic<TarvoCoreString> message_{};
};

// The summary of one build. Nothing here is derived: after setIssues with two errors, errorCount()
// still returns 0 and succeeded() still returns false until their own setters are called.
class TarvoCoreDataBuildResult final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataBuildResult"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildResult> init() { return std::make_shared<TarvoCoreDataBuildResult>(); }

    // Nil (std::nullopt) until set.
    [[nodiscard]] std::optional<std::vector<TarvoCoreURL>> writtenURLs() const { return writtenURLs_.get(); }
    // Nil and an empty list are different states: std::nullopt means that no list was set, while
    // an engaged empty vector says that the list is known and has no entries. Test the optional
    // before reading its elements.
    void setWrittenURLs(std::optional<std::vector<TarvoCoreURL>> urls) { writtenURLs_.set(std::move(urls)); }
    [[nodiscard]] std::optional<TarvoCoreArray<TarvoCoreDataBuildIssue>> issues() const { return issues_.get(); }
    // Replaces the whole list. The getter returns the array by value, so appending to that array
    // leaves the result unchanged, but its elements point to the same issue objects, so a setter
    // called on one of them shows through the result too.
    void setIssues(std::optional<TarvoCoreArray<TarvoCoreDataBuildIssue>> issues) { issues_.set(std::move(issues)); }
    [[nodiscard]] bool succeeded() const { return succeeded_.get(); }
    void setSucceeded(bool succeeded) { succeeded_.set(succeeded); }
    [[nodiscard]] bool cancelled() const { return cancelled_.get(); }
    // Independent of succeeded_: setting one flag does not clear the other.
    void setCancelled(bool cancelled) { cancelled_.set(cancelled); }
    [[nodiscard]] NSUInteger errorCount() const { return errorCount_.get(); }
    void setErrorCount(NSUInteger count) { errorCount_.set(count); }
    [[nodiscard]] NSUInteger warningCount() const { return warningCount_.get(); }
    void setWarningCount(NSUInteger count) { warningCount_.set(count); }

private:
    // The optional sits inside the atomic, so presence and contents are replaced together in one
    // set.
    TarvoCoreAtomic<std::optional<std::vector<TarvoCoreURL>>> writtenURLs_{};
    TarvoCoreAtomic<std::optional<TarvoCoreArray<TarvoCoreDataBuildIssue>>> issues_{};
    TarvoCoreAtomic<bool> succeeded_{};
    TarvoCoreAtomic<bool> cancelled_{};
    TarvoCoreAtomic<NSUInteger> errorCount_{};
    TarvoCoreAtomic<NSUInteger> warningCount_{};
};
