/*
 * Implements two option objects that each hold one plain record and convert at every access
 * between its fields and the API's key, URL and unsigned types. Nothing converted is cached, so
 * the record stays the single state.
 */
#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <cstdint>

namespace {

// Going through the signed type spells out the sign extension: with a 64-bit NSUInteger, a stored
// -1 reads back as 18446744073709551615, and 4 stays 4.
[[nodiscard]] NSUInteger widened(int value) noexcept
{
    return static_cast<NSUInteger>(static_cast<NSInteger>(value));
}

// Keeps the value modulo 2^32 and reads it as signed: 4294967300 is stored as 4, and 4294967295 as
// -1.
[[nodiscard]] int lowBits(NSUInteger value) noexcept
{
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

} // namespace

std::shared_ptr<TarvoCoreDataUnserialiserOptions> TarvoCoreDataUnserialiserOptions::init()
{
    return std::make_shared<TarvoCoreDataUnserialiserOptions>();
}

std::shared_ptr<TarvoCoreDataUnserialiserOptions>
TarvoCoreDataUnserialiserOptions::initWithImpl(const TarvoCore::Data::UnserialiserOptions& options)
{
    auto object = init();
    // Copied by value, so later changes to the caller's record do not reach this object.
    object->impl_ = options;
    return object;
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataUnserialiserOptions::salt() const
{
    return TarvoCoreReferenceKey(impl_.salt);
}

void TarvoCoreDataUnserialiserOptions::setSalt(const std::shared_ptr<TarvoCoreDataKey>& salt)
{
    impl_.salt = TarvoCoreKeyValue(salt);
}

TarvoCoreURL TarvoCoreDataUnserialiserOptions::schemaURL() const
{
    return TarvoCoreToNullableNSURL(impl_.schemaURI);
}

void TarvoCoreDataUnserialiserOptions::setSchemaURL(const TarvoCoreURL& url)
{
    // The record keeps a URI, so the getter builds its URL anew from this field.
    impl_.schemaURI = TarvoCoreToURI(url);
}

std::shared_ptr<TarvoCoreDataSerialiserOptions> TarvoCoreDataSerialiserOptions::init()
{
    return std::make_shared<TarvoCoreDataSerialiserOptions>();
}

std::shared_ptr<TarvoCoreDataSerialiserOptions>
TarvoCoreDataSerialiserOptions::initWithImpl(const TarvoCore::Data::SerialiserOptions& options)
{
    auto object = init();
    object->impl_ = options;
    return object;
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataSerialiserOptions::salt() const
{
    return TarvoCoreReferenceKey(impl_.salt);
}

void TarvoCoreDataSerialiserOptions::setSalt(const std::shared_ptr<TarvoCoreDataKey>& salt)
{
    impl_.salt = TarvoCoreKeyValue(salt);
}

NSUInteger TarvoCoreDataSerialiserOptions::compressionMethod() const noexcept
{
    return widened(impl_.compressionMethod);
}

void TarvoCoreDataSerialiserOptions::setCompressionMethod(NSUInteger method) noexcept
{
    impl_.compressionMethod = lowBits(method);
}

NSUInteger TarvoCoreDataSerialiserOptions::compressionLevel() const noexcept
{
    return widened(impl_.compressionLevel);
}

// No range check: a level too large for the field wraps as in lowBits and does not fail.
void TarvoCoreDataSerialiserOptions::setCompressionLevel(NSUInteger level) noexcept
{
    impl_.compressionLevel = lowBits(level);
}
