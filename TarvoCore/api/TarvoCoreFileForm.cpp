/*
 * Connects the client's option objects and byte arrays to the core's reader and writer. Options
 * are first turned into plain records, which the read and write functions then take. Reading hands
 * back the reader's result as it is, while writing folds exceptions and commit failures into one
 * error record.
 */
#include "TarvoCore/api/TarvoCoreFileForm.hpp"

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"

#include <exception>
#include <span>
#include <vector>

namespace Data = TarvoCore::Data;
namespace Unserialiser = TarvoCore::Action::File::Tarvo::Unserialiser;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
namespace Stream = TarvoCore::Foundation::Stream;

Data::UnserialiserOptions TarvoCoreToReaderOptions(const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options)
{
    Data::UnserialiserOptions record;
    // Only the salt and the schema are taken over; every other field keeps the record's default,
    // whatever the client's object holds.
    if (options) {
        const Data::UnserialiserOptions given = options->impl();
        record.salt = given.salt;
        record.schemaURI = given.schemaURI;
    }
    return record;
}

Data::SerialiserOptions TarvoCoreToWriterOptions(const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options)
{
    if (options) {
        return options->impl();
    }
    Data::SerialiserOptions zero;
    zero.compressionLevel = 0;
    return zero;
}

Unserialiser::Result TarvoCoreReadBytes(const TarvoCoreData& data, const Data::UnserialiserOptions& options)
{
    // The form over bytes in memory: the same reader and caps, with the
    // fastest way of handing the bytes to it.
    return Unserialiser::Load(std::span<const std::byte>(data), options);
}

std::optional<TarvoCoreData> TarvoCoreWriteBytes(const Data::TarvoDocumentReference& source,
                                                 const Data::SerialiserOptions& options, TarvoCoreError* error)
{
    try {
        std::vector<std::byte> bytes;
        {
            // The stream writes into the vector, so this block ends its life before the bytes are
            // returned.
            auto target = Stream::MakeContainerOutStreambuf(bytes);
            Serialiser::Save(source, options, *target);
            // Save reports failure by throwing, the commit by its return value, so both paths are
            // needed. Bytes already written are dropped on failure.
            if (auto done = target->commit(); !done) {
                TarvoCoreStoreError(error, done.error());
                return std::nullopt;
            }
        }
        return bytes;
    } catch (const std::exception& failure) {
        TarvoCoreStoreError(error, failure.what());
        return std::nullopt;
    }
}
