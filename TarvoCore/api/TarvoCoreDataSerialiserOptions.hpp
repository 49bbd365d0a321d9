#pragma once
// The options with which documents are read and written: value classes over
// one options record each, handed to the reader or writer as a copy.
//
//   auto write = TarvoCoreDataSerialiserOptions::init();    // no compression, level 11, flags off
//   write->setCompressionMethod(4);  write->setIndentXML(true);
//   Data::SerialiserOptions options = write->impl();       // a copy
//   auto read = TarvoCoreDataUnserialiserOptions::init();  // no salt, no schema
//
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/file/SerialiserOptions.hpp"
#include "TarvoCore/file/UnserialiserOptions.hpp"

#include <memory>

class TarvoCoreDataUnserialiserOptions final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataUnserialiserOptions"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataUnserialiserOptions> init();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataUnserialiserOptions>
    initWithImpl(const TarvoCore::Data::UnserialiserOptions& options);
    [[nodiscard]] TarvoCore::Data::UnserialiserOptions impl() const { return impl_; }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> salt() const;
    void setSalt(const std::shared_ptr<TarvoCoreDataKey>& salt);
    [[nodiscard]] TarvoCoreURL schemaURL() const;
    void setSchemaURL(const TarvoCoreURL& url);

private:
    TarvoCore::Data::UnserialiserOptions impl_{};
};

class TarvoCoreDataSerialiserOptions final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataSerialiserOptions"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSerialiserOptions> init();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSerialiserOptions>
    initWithImpl(const TarvoCore::Data::SerialiserOptions& options);
    [[nodiscard]] TarvoCore::Data::SerialiserOptions impl() const { return impl_; }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> salt() const;
    void setSalt(const std::shared_ptr<TarvoCoreDataKey>& salt);
    // 0 none, 1 zlib, 2 gzip, 3 bzip2, 4 xz, 5 zstd; the low 32 bits are
    // stored unchecked and read back sign-extended.
    [[nodiscard]] NSUInteger compressionMethod() const noexcept;
    void setCompressionMethod(NSUInteger method) noexcept;
    [[nodiscard]] NSUInteger compressionLevel() const noexcept;
    void setCompressionLevel(NSUInteger level) noexcept;
    [[nodiscard]] bool saveAllNodes() const noexcept { return impl_.saveAllNodes; }
    void setSaveAllNodes(bool value) noexcept { impl_.saveAllNodes = value; }
    [[nodiscard]] bool saveAllKeys() const noexcept { return impl_.saveAllKeys; }
    void setSaveAllKeys(bool value) noexcept { impl_.saveAllKeys = value; }
    [[nodiscard]] bool indentXML() const noexcept { return impl_.indentXML; }
    void setIndentXML(bool value) noexcept { impl_.indentXML = value; }
    [[nodiscard]] bool omitUnusedImages() const noexcept { return impl_.omitUnusedImages; }
    void setOmitUnusedImages(bool value) noexcept { impl_.omitUnusedImages = value; }

private:
    TarvoCore::Data::SerialiserOptions impl_{};
};
