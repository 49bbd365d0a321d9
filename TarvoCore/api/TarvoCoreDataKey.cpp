/*
 * Makes key objects from hashes, raw values or text and compares them by value. The factories that
 * have a value to store end in initWithImpl(). A value of 0 stands for no key: the two free
 * functions at the end turn it into a null pointer and back.
 */
#include "TarvoCore/api/TarvoCoreDataKey.hpp"

namespace Hash = TarvoCore::Foundation::Hash;

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::init()
{
    return std::make_shared<TarvoCoreDataKey>();
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::initWithImpl(const Key& value)
{
    return std::make_shared<TarvoCoreDataKey>(value);
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::uniqueKey()
{
    return initWithImpl(Hash::MakeKey());
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::keyWithData(const TarvoCoreData* data)
{
    // Null data is hashed as an empty span, so it is treated like empty data.
    const std::span<const std::byte> bytes = data != nullptr ? std::span<const std::byte>(*data)
                                                             : std::span<const std::byte>();
    return initWithImpl(Hash::MakeKey(bytes));
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::keyWithString(const std::optional<std::string>& text)
{
    return initWithImpl(Hash::MakeKey(std::string_view(text.value_or(std::string()))));
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::keyWithHashString(const std::optional<std::string>& text)
{
    const std::string bytes = text.value_or(std::string());
    const Key value = Hash::UnserialiseKey(bytes);
    // Writing the value back and comparing it with the input leaves one accepted spelling per key:
    // text read as 31 passes only if it is "1F". Zero is refused because it means no key.
    if (value.value == 0 || Hash::SerialiseKey(value) != bytes) {
        return nullptr;
    }
    return initWithImpl(value);
}

TarvoCoreData TarvoCoreDataKey::hashData() const
{
    TarvoCoreData bytes(8);
    for (std::size_t i = 0; i < 8; ++i) {
        // Shifting makes the order independent of the machine: 0x0102 gives 02, 01, then six zero
        // bytes.
        bytes[i] = static_cast<std::byte>((impl_.value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string TarvoCoreDataKey::string() const
{
    return Hash::SerialiseKey(impl_);
}

bool TarvoCoreDataKey::isEqual(const TarvoCoreObject* object) const noexcept
{
    if (object == this) {
        return true;
    }
    const auto* key = dynamic_cast<const TarvoCoreDataKey*>(object);
    return key != nullptr && isEqualToKey(key);
}

bool TarvoCoreDataKey::isEqualToKey(const TarvoCoreDataKey* key) const noexcept
{
    // Null equals a key of value 0 here, while isEqual(nullptr) is false for the same key.
    return (key != nullptr ? key->impl_.value : 0) == impl_.value;
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataKey::copy() const
{
    return initWithImpl(impl_);
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreReferenceKey(Hash::Key key)
{
    return key.value == 0 ? nullptr : TarvoCoreDataKey::initWithImpl(key);
}

Hash::Key TarvoCoreKeyValue(const std::shared_ptr<TarvoCoreDataKey>& key) noexcept
{
    return key ? key->impl() : Hash::Key{};
}
