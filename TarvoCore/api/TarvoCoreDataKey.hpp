#pragma once
// The client value of one 64-bit element key, with its text form.
//
//   auto key = TarvoCoreDataKey::initWithImpl(Hash::Key{31});
//   key->string();                                  // "1F"
//   TarvoCoreDataKey::keyWithHashString("1F");      // equal to key; "1f", "01F" and "" give null
//   TarvoCoreDataKey::uniqueKey()->isValid();       // true
//   key->isEqualToKey(other);  key->hash();  key->hashData();   // 8 bytes, least significant first
//
// A key never changes after it is made. Keys made from data or text are
// keyed hashes under the process's seed: equal within one run only.
//
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/foundation/HashKey.hpp"

#include <memory>
#include <optional>
#include <string>

class TarvoCoreDataKey final : public TarvoCoreObject {
public:
    using Key = TarvoCore::Foundation::Hash::Key;

    TarvoCoreDataKey() noexcept = default;
    explicit TarvoCoreDataKey(Key value) noexcept : impl_(value) {}

    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataKey"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataKey> init();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataKey> initWithImpl(const Key& value);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataKey> uniqueKey();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataKey> keyWithData(const TarvoCoreData* data);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataKey> keyWithString(const std::optional<std::string>& text);
    // The key whose text form is exactly the text, or null.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataKey> keyWithHashString(const std::optional<std::string>& text);

    [[nodiscard]] Key impl() const noexcept { return impl_; }
    [[nodiscard]] TarvoCoreData hashData() const;
    [[nodiscard]] std::string string() const;
    [[nodiscard]] bool isValid() const noexcept { return impl_.value != 0; }
    // The same object, or a key of exactly this class with the same value.
    [[nodiscard]] bool isEqual(const TarvoCoreObject* object) const noexcept;
    // The values are equal; a null argument reads as 0.
    [[nodiscard]] bool isEqualToKey(const TarvoCoreDataKey* key) const noexcept;
    [[nodiscard]] NSUInteger hash() const noexcept { return impl_.value; }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> copy() const;

private:
    Key impl_{};
};

// The key of a client object's reference-key property: null for the key 0.
[[nodiscard]] std::shared_ptr<TarvoCoreDataKey> TarvoCoreReferenceKey(TarvoCore::Foundation::Hash::Key key);
// The value a reference-key setter stores: 0 for null.
[[nodiscard]] TarvoCore::Foundation::Hash::Key TarvoCoreKeyValue(const std::shared_ptr<TarvoCoreDataKey>& key) noexcept;
