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
// Failure contract: an object without a core object throws "Implementation
// pointer was null."; a null document to save throws std::invalid_argument.
// Runs on the caller's thread; not thread-safe.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/document/DocumentAction.hpp"

#include <memory>
#include <optional>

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
};
