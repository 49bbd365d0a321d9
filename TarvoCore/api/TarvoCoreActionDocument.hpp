#pragma once
// The client class through which documents are made, opened and saved.
//
//   auto action = TarvoCoreActionDocument::init();
//   auto document = action->createDocumentWithSize({128, 64});      // each side at least 1
//   TarvoCoreError error;
//   auto opened = action->openDocumentFromURL(url, &error);         // null and the error on failure
//   bool saved = action->saveDocumentToURL(url, document, options, &error);
//   std::optional<TarvoCoreData> bytes = action->dataForDocument(document, &error);
//
// Every returned document is a new object that alone owns its document.
// Failures of reading and writing follow the client error convention
// (TarvoCoreError.hpp); a file or bytes holding a snippet fail with "The
// unserialised document was not of the requested type.". The reader's
// and writer's options: an options object's values, null options all zero
// (no salt, no schema, no compression, level 0), the forms without options
// the records' defaults.
//
// Edits (TarvoCoreActionDocumentEdits.cpp) and transforms
// (TarvoCoreActionDocumentTransforms.cpp) work on the core document that the
// data object shares, so every wrapper of it sees the result at once:
//
//   action->resizeDocument(document, {0, -3});                    // 1 x 1; nothing moves
//   action->cropDocument(document, {20, 10, 0, 0});                // top 20, left 10: grows, moves layers
//   action->scaleMaterialsForDocument(document, {2, 0.5});         // masking offsets, thickness, blur
//   action->cleanDocument(document, true, true, true, true);       // unused constants, images, ...
//   auto changes = action->changesRenamingConstantReferences({{"w2", "half"}}, document);   // document unchanged
//   auto overrides = action->evaluateExpressionOverridesInDocument(document);
//   action->snapToGridInDocument(document, {10, 10});              // every page, precision 20
//   action->moveToGridInDocument(document, IndexPath{0, 2}, {8, 8});
//
// Computed numbers are written as literal values with fresh keys (a
// replaced three-part record gets a fresh key too); equations that stood
// there are dropped. Sizes are raised to at least 1 (NaN too); a crop
// amount that is not finite counts as 0. Index paths that name nothing
// change nothing.
//
// Failure contract: an object without a core object throws "Implementation
// pointer was null."; a null document throws std::invalid_argument "The
// document argument is required." before anything changes. Runs on the
// caller's thread; not thread-safe: no other thread may use the document
// during a call.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/api/TarvoCoreActionInclude.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/document/DocumentAction.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TarvoCoreActionDocument final
    : public TarvoCoreActionObject<TarvoCoreActionDocument, TarvoCore::Action::Document> {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionDocument"; }

    [[nodiscard]] std::shared_ptr<TarvoCoreActionDocument> copy() const;

    [[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> createDocumentWithSize(const TarvoCoreSize& size);

    [[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> openDocumentFromURL(const TarvoCoreURL& url, TarvoCoreError* error);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataDocument>
    openDocumentFromURL(const TarvoCoreURL& url, const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options,
                        TarvoCoreError* error);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> openDocumentFromData(const TarvoCoreData& data, TarvoCoreError* error);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataDocument>
    openDocumentFromData(const TarvoCoreData& data, const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options,
                         TarvoCoreError* error);

    bool saveDocumentToURL(const TarvoCoreURL& url, const std::shared_ptr<TarvoCoreDataDocument>& document,
                           TarvoCoreError* error);
    bool saveDocumentToURL(const TarvoCoreURL& url, const std::shared_ptr<TarvoCoreDataDocument>& document,
                           const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options, TarvoCoreError* error);
    [[nodiscard]] std::optional<TarvoCoreData> dataForDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                               TarvoCoreError* error);
    [[nodiscard]] std::optional<TarvoCoreData>
    dataForDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                    const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options, TarvoCoreError* error);

    // Edits.
    void resizeDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreSize& size);
    void cropDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreEdgeInsets& amount);
    void scaleMaterialsForDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreSize& scale);
    void cleanDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, bool tidyConstants, bool tidyImages,
                       bool tidyMaterials, bool tidyBuildGroups);
    void roundValuesNearIntegralInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                           NSUInteger roundingPrecision);
    void roundValuesNearIntegralInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);

    // Constants and equations: the document is only read.
    [[nodiscard]] NSUInteger countReferencesToConstantNamed(const TarvoCoreString& name,
                                                            const std::shared_ptr<TarvoCoreDataDocument>& document);
    // NSDictionary stand-in: (old name, new name) pairs in enumeration order;
    // of two old names with the same text the first stays.
    [[nodiscard]] TarvoCoreArray<TarvoCoreObject>
    changesRenamingConstantReferences(std::span<const std::pair<TarvoCoreString, TarvoCoreString>> names,
                                      const std::shared_ptr<TarvoCoreDataDocument>& document);
    [[nodiscard]] NSUInteger countConvertibleExpressionsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    [[nodiscard]] TarvoCoreArray<TarvoCoreObject>
    changesConvertingExpressionsToValuesInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    [[nodiscard]] std::shared_ptr<TarvoCoreActionExpressionOverrides>
    evaluateExpressionOverridesInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);

    // Transforms: each path in order (a later one sees what the earlier left);
    // the whole-document forms take every page's one-index path.
    void flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                     const TarvoCoreIndexPath& indexPath, NSUInteger roundingPrecision);
    void flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                     const TarvoCoreIndexPath& indexPath);
    void flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                     std::span<const TarvoCore::Foundation::Locator::IndexPath> indexPaths,
                                     NSUInteger roundingPrecision);
    void flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                     std::span<const TarvoCore::Foundation::Locator::IndexPath> indexPaths);
    void flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, NSUInteger roundingPrecision);
    void flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    void snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreIndexPath& indexPath,
                              const TarvoCoreSize& gridSize, NSUInteger roundingPrecision);
    void snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreIndexPath& indexPath,
                              const TarvoCoreSize& gridSize);
    void snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                              std::span<const TarvoCore::Foundation::Locator::IndexPath> indexPaths,
                              const TarvoCoreSize& gridSize, NSUInteger roundingPrecision);
    void snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                              std::span<const TarvoCore::Foundation::Locator::IndexPath> indexPaths,
                              const TarvoCoreSize& gridSize);
    void snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreSize& gridSize,
                              NSUInteger roundingPrecision);
    void snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreSize& gridSize);
    // Moves the layer so that the minimum corner of its leaves' page-space
    // bounds lands on the nearest grid point; only its translation is
    // written. A grid step that is nearly 0 or not finite leaves its axis
    // alone; a page path, an empty or non-finite box, or a move that would
    // not be finite changes nothing.
    void moveToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreIndexPath& indexPath,
                              const TarvoCoreSize& gridSize);
};
