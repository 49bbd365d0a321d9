/*
 * Holds three independent sets of booleans that one side of a call fills in and the other reads.
 * The classes follow the same path: init() makes a fresh object, setters switch single flags, and
 * const getters report them. No setter looks at another flag, so calls may come in any order and
 * the last write to a flag wins. Objects are handed around by shared_ptr, so holders of the same
 * object see later writes to it.
 */
#pragma once
// The flags that cross the canvas interface: what the path editor may do at
// a point (an answer of the canvas) and the modifiers a client passes with
// transform and pen steps.
//
//   auto flags = TarvoCoreDataSelectionContextFlags::init();   // every flag false
//   flags->setJoinSelectedSubpaths(true);
//   flags->canJoinSelectedSubpaths();                          // true, the other fifteen false
//   auto modifiers = TarvoCoreDataTransformFlags::init();
//   modifiers->setCenterItems(true);  modifiers->shouldCenterItems();
//   auto pen = TarvoCoreDataPenFlags::init();  pen->isConstrained();
//
// Plain stored values: a setter stores its argument, the getter returns it.
// No core object, no cache, no copy. Not synchronised.
//
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <memory>

// Sixteen answers, one bool each, grouped by what they act on: selected vertices, the nearest
// segment, subpaths. No rule ties them together here; setSplitSelectedVertices(true) leaves
// canSubdivideSelectedVertices() as it was, so whoever fills the object has to set each answer
// that applies. A further flag needs a getter, a setter and an initialised field.
class TarvoCoreDataSelectionContextFlags final : public TarvoCoreObject {
public:
    // The view points at a string literal, which lives for the whole program, so it stays valid
    // after the object is gone. The text is written by hand and has to follow a rename of the
    // class.
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataSelectionContextFlags"; }
    // Each call allocates a new object, so flags set through one result never show in another.
    // Dropping the result destroys the object at once, which nodiscard warns about.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSelectionContextFlags> init()
    {
        return std::make_shared<TarvoCoreDataSelectionContextFlags>();
    }

    [[nodiscard]] bool canConvertSelectedVertices() const noexcept { return convertSelectedVertices_; }
    void setConvertSelectedVertices(bool flag) noexcept { convertSelectedVertices_ = flag; }
    [[nodiscard]] bool canSplitSelectedVertices() const noexcept { return splitSelectedVertices_; }
    void setSplitSelectedVertices(bool flag) noexcept { splitSelectedVertices_ = flag; }
    [[nodiscard]] bool canSubdivideSelectedVertices() const noexcept { return subdivideSelectedVertices_; }
    void setSubdivideSelectedVertices(bool flag) noexcept { subdivideSelectedVertices_ = flag; }
    [[nodiscard]] bool canAlignSelectedVertices() const noexcept { return alignSelectedVertices_; }
    void setAlignSelectedVertices(bool flag) noexcept { alignSelectedVertices_ = flag; }
    [[nodiscard]] bool canDuplicateSelectedVertices() const noexcept { return duplicateSelectedVertices_; }
    void setDuplicateSelectedVertices(bool flag) noexcept { duplicateSelectedVertices_ = flag; }
    [[nodiscard]] bool canDeleteSelectedVertices() const noexcept { return deleteSelectedVertices_; }
    void setDeleteSelectedVertices(bool flag) noexcept { deleteSelectedVertices_ = flag; }
    // Separate bits from the selected-vertex group above: with canDeleteSelectedVertices() true,
    // canDeleteNearestSegment() may still be false. This group has no duplicate flag.
    [[nodiscard]] bool canConvertNearestSegment() const noexcept { return convertNearestSegment_; }
    void setConvertNearestSegment(bool flag) noexcept { convertNearestSegment_ = flag; }
    [[nodiscard]] bool canSplitNearestSegment() const noexcept { return splitNearestSegment_; }
    void setSplitNearestSegment(bool flag) noexcept { splitNearestSegment_ = flag; }
    [[nodiscard]] bool canSubdivideNearestSegment() const noexcept { return subdivideNearestSegment_; }
    void setSubdivideNearestSegment(bool flag) noexcept { subdivideNearestSegment_ = flag; }
    [[nodiscard]] bool canAlignNearestSegment() const noexcept { return alignNearestSegment_; }
    void setAlignNearestSegment(bool flag) noexcept { alignNearestSegment_ = flag; }
    [[nodiscard]] bool canDeleteNearestSegment() const noexcept { return deleteNearestSegment_; }
    void setDeleteNearestSegment(bool flag) noexcept { deleteNearestSegment_ = flag; }
    [[nodiscard]] bool canJoinSelectedSubpaths() const noexcept { return joinSelectedSubpaths_; }
    void setJoinSelectedSubpaths(bool flag) noexcept { joinSelectedSubpaths_ = flag; }
    // Select and adjust are stored apart, for all subpaths and again for the nearest one, so a
    // reader has to test the exact flag it needs rather than infer one from the other.
    [[nodiscard]] bool canSelectAllSubpaths() const noexcept { return selectAllSubpaths_; }
    void setSelectAllSubpaths(bool flag) noexcept { selectAllSubpaths_ = flag; }
    [[nodiscard]] bool canAdjustAllSubpathsSelection() const noexcept { return adjustAllSubpathsSelection_; }
    void setAdjustAllSubpathsSelection(bool flag) noexcept { adjustAllSubpathsSelection_ = flag; }
    [[nodiscard]] bool canSelectNearestSubpath() const noexcept { return selectNearestSubpath_; }
    void setSelectNearestSubpath(bool flag) noexcept { selectNearestSubpath_ = flag; }
    [[nodiscard]] bool canAdjustNearestSubpathSelection() const noexcept { return adjustNearestSubpathSelection_; }
    void setAdjustNearestSubpathSelection(bool flag) noexcept { adjustNearestSubpathSelection_ = flag; }

private:
    // No constructor is declared, so these initialisers give the state that init() hands out.
    bool convertSelectedVertices_ = false;
    bool splitSelectedVertices_ = false;
    bool subdivideSelectedVertices_ = false;
    bool alignSelectedVertices_ = false;
    bool duplicateSelectedVertices_ = false;
    bool deleteSelectedVertices_ = false;
    bool convertNearestSegment_ = false;
    bool splitNearestSegment_ = false;
    bool subdivideNearestSegment_ = false;
    bool alignNearestSegment_ = false;
    bool deleteNearestSegment_ = false;
    bool joinSelectedSubpaths_ = false;
    bool selectAllSubpaths_ = false;
    bool adjustAllSubpathsSelection_ = false;
    bool selectNearestSubpath_ = false;
    bool adjustNearestSubpathSelection_ = false;
};

// These are requests rather than permissions. The five may be combined freely:
// setDuplicateItems(true) followed by setMergeItems(true) leaves both true, and how they act
// together is up to the code that reads them.
class TarvoCoreDataTransformFlags final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataTransformFlags"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformFlags> init()
    {
        return std::make_shared<TarvoCoreDataTransformFlags>();
    }

    [[nodiscard]] bool shouldCenterItems() const noexcept { return centerItems_; }
    void setCenterItems(bool flag) noexcept { centerItems_ = flag; }
    [[nodiscard]] bool shouldConstrainItems() const noexcept { return constrainItems_; }
    void setConstrainItems(bool flag) noexcept { constrainItems_ = flag; }
    [[nodiscard]] bool shouldModifyItems() const noexcept { return modifyItems_; }
    void setModifyItems(bool flag) noexcept { modifyItems_ = flag; }
    [[nodiscard]] bool shouldMergeItems() const noexcept { return mergeItems_; }
    void setMergeItems(bool flag) noexcept { mergeItems_ = flag; }
    [[nodiscard]] bool shouldDuplicateItems() const noexcept { return duplicateItems_; }
    void setDuplicateItems(bool flag) noexcept { duplicateItems_ = flag; }

private:
    bool centerItems_ = false;
    bool constrainItems_ = false;
    bool modifyItems_ = false;
    bool mergeItems_ = false;
    bool duplicateItems_ = false;
};

// The smallest set, with two flags that can both be true at once. A client that reuses one object
// between pen steps has to clear a flag itself, since reading does not reset it.
class TarvoCoreDataPenFlags final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataPenFlags"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPenFlags> init() { return std::make_shared<TarvoCoreDataPenFlags>(); }

    [[nodiscard]] bool isConstrained() const noexcept { return constrained_; }
    void setConstrained(bool flag) noexcept { constrained_ = flag; }
    [[nodiscard]] bool isAlternate() const noexcept { return alternate_; }
    void setAlternate(bool flag) noexcept { alternate_ = flag; }

private:
    bool constrained_ = false;
    bool alternate_ = false;
};
