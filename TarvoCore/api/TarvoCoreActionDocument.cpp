/*
 * Runs the core reader and writer for the client and wraps what was read as client documents.
 * Opening by URL, or from bytes with options, ends in wrapResult, which also turns away content
 * that is not a document; bytes without options take a typed load instead. Read failures arrive as
 * result values and those of a save to a URL as exceptions, but both end as a stored error with a
 * null or false return. The methods here discard what impl() returns and call it just for its
 * check, so one action carries nothing over to the next call.
 */
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreFileForm.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Unserialiser = TarvoCore::Action::File::Tarvo::Unserialiser;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;

namespace {

// Takes the result by value so that the document can be moved out of it. The failure test has to
// come first, because a failed result holds no variant to look into.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> wrapResult(Unserialiser::Result result, TarvoCoreError* error)
{
    if (!result) {
        TarvoCoreStoreError(error, result.error());
        return nullptr;
    }
    // Without this test std::get would throw std::bad_variant_access where the client expects a
    // null return and an error.
    if (!std::holds_alternative<Data::Document>(*result)) {
        TarvoCoreStoreError(error, TarvoCoreNotOfRequestedType);
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(std::get<Data::Document>(*result)));
}

// Hands out the core document the client object shares, not a copy, so a save writes the edits
// made through any wrapper of it.
[[nodiscard]] std::shared_ptr<Data::Document> documentOf(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    return TarvoCoreRequired(document, "document")->impl();
}

} // namespace

std::shared_ptr<TarvoCoreActionDocument> TarvoCoreActionDocument::copy() const
{
    (void)impl();
    // A fresh object is a full copy, as the methods here keep no state in the action.
    return init();
}

std::shared_ptr<TarvoCoreDataDocument> TarvoCoreActionDocument::createDocumentWithSize(const TarvoCoreSize& size)
{
    (void)impl();
    // The document key is drawn first, then the six list keys in order:
    // the member order of the default document.
    Data::Document document;
    document.version = Data::coreVersion();
    // Each side raised to at least 1; a NaN side (which no maximum removes)
    // becomes 1 as well.
    document.size = {size.width >= 1.0 ? size.width : 1.0, size.height >= 1.0 ? size.height : 1.0};
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
}

std::shared_ptr<TarvoCoreDataDocument> TarvoCoreActionDocument::openDocumentFromURL(const TarvoCoreURL& url,
                                                                                   TarvoCoreError* error)
{
    return openDocumentFromURL(url, nullptr, error);
}

std::shared_ptr<TarvoCoreDataDocument>
TarvoCoreActionDocument::openDocumentFromURL(const TarvoCoreURL& url,
                                             const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options,
                                             TarvoCoreError* error)
{
    // Converted ahead of the impl() check, so a failure in the URL conversion comes first.
    const auto uri = TarvoCoreToURI(url);
    (void)impl();
    return wrapResult(Unserialiser::Load(uri, TarvoCoreToReaderOptions(options)), error);
}

std::shared_ptr<TarvoCoreDataDocument> TarvoCoreActionDocument::openDocumentFromData(const TarvoCoreData& data,
                                                                                    TarvoCoreError* error)
{
    (void)impl();
    // The template argument fixes the type to a document, so there is no variant to test and
    // wrapResult is not needed. The span only views the client's bytes.
    auto result = Unserialiser::Load<Data::Document>(std::span<const std::byte>(data));
    if (!result) {
        TarvoCoreStoreError(error, result.error());
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(*result));
}

std::shared_ptr<TarvoCoreDataDocument>
TarvoCoreActionDocument::openDocumentFromData(const TarvoCoreData& data,
                                              const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options,
                                              TarvoCoreError* error)
{
    (void)impl();
    return wrapResult(TarvoCoreReadBytes(data, TarvoCoreToReaderOptions(options)), error);
}

bool TarvoCoreActionDocument::saveDocumentToURL(const TarvoCoreURL& url,
                                                const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                TarvoCoreError* error)
{
    // Passes a freshly made options object and not null, since null would mean all-zero options in
    // place of the defaults.
    return saveDocumentToURL(url, document, TarvoCoreDataSerialiserOptions::init(), error);
}

bool TarvoCoreActionDocument::saveDocumentToURL(const TarvoCoreURL& url,
                                                const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options,
                                                TarvoCoreError* error)
{
    // Stands outside the try block on purpose of contract: a null document throws to the caller
    // and is not reported as a failed save.
    const auto element = documentOf(document);
    const auto uri = TarvoCoreToURI(url);
    (void)impl();
    // Turns exceptions derived from std::exception into false and a stored message, including
    // those from converting the options; other exceptions pass through.
    try {
        Serialiser::Save(std::cref(*element), TarvoCoreToWriterOptions(options), uri);
        return true;
    } catch (const std::exception& failure) {
        TarvoCoreStoreError(error, failure.what());
        return false;
    }
}

std::optional<TarvoCoreData> TarvoCoreActionDocument::dataForDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                    TarvoCoreError* error)
{
    return dataForDocument(document, TarvoCoreDataSerialiserOptions::init(), error);
}

std::optional<TarvoCoreData>
TarvoCoreActionDocument::dataForDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                         const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options,
                                         TarvoCoreError* error)
{
    const auto element = documentOf(document);
    (void)impl();
    // std::cref avoids copying the document, and the local element keeps it alive until the bytes
    // are written. The error slot is passed along, so failures are stored by the callee.
    return TarvoCoreWriteBytes(std::cref(*element), TarvoCoreToWriterOptions(options), error);
}
