/*
 * Looks up colours and images by name in a bundle and answers a miss with a clear colour or an
 * empty image. The colour table is filled on the first colour lookup and not changed afterwards,
 * so later lookups need no lock. Images are not cached: each call reads and decodes the files
 * again. Both lookups report a miss through warnOnce, which keeps the names already reported
 * behind a mutex.
 */
#include "Quenda/AssetCatalog.hpp"

#include "Quenda/resource_bundle_accessor.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include "docktile/support/PropertyList.hpp"

#include <fstream>
#include <iterator>
#include <vector>

namespace Quenda {

namespace Debug = TarvoCore::Foundation::Debug;

namespace {

// The largest image file read.
constexpr std::uintmax_t kMaxImageFileBytes = 16U << 20;

[[nodiscard]] std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports a missing file without throwing. Checking the size first
    // bounds the allocation below; a file of exactly 16 MiB still passes.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxImageFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // If the file has shrunk since its size was taken, the read fails and no partly filled buffer
    // is returned.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

[[nodiscard]] int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

AssetCatalog::AssetCatalog(Platform::Bundle bundle, std::string imagesFolder)
    : bundle_(std::move(bundle)), imagesFolder_(std::move(imagesFolder)) {}

AssetCatalog& AssetCatalog::shared() {
    // Allocated once and not deleted, so the reference stays valid even for code that runs during
    // static destruction.
    static AssetCatalog* const catalog = new AssetCatalog(resourceBundle());
    return *catalog;
}

AssetCatalog& AssetCatalog::application() {
    static AssetCatalog* const catalog = new AssetCatalog(Platform::Bundle::main(), "");
    return *catalog;
}

std::optional<Color> AssetCatalog::parseColor(std::string_view text) {
    if (text.size() != 9 || text[0] != '#')
        return std::nullopt;
    double channels[4];
    for (int i = 0; i < 4; ++i) {
        // Channel i has its digits at 1 + 2i and 2 + 2i. In "#FF800080", channel 1 reads "80",
        // which is 8 * 16 + 0 = 128 and gives about 0.502.
        const int high = hexDigit(text[1 + 2 * i]);
        const int low = hexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[i] = (high * 16 + low) / 255.0;
    }
    return Color::sRGB(channels[0], channels[1], channels[2], channels[3]);
}

void AssetCatalog::loadColors() {
    const auto path = bundle_.pathForResource("Colors.json");
    // Without the file the table stays empty and nothing is logged here; the warnings come later,
    // one for each colour asked for.
    if (!path)
        return;
    auto list = TarvoSupport::readPropertyList(*path);
    if (!list) {
        Debug::Error(TARVO_DEBUG_WARNING, list.error(), '\n');
        return;
    }
    for (const auto& [name, value] : *list) {
        const auto* text = std::get_if<std::string>(&value);
        // An entry that is not text or does not parse is left out, so looking it up later counts
        // as a miss.
        if (auto color = text ? parseColor(*text) : std::nullopt)
            colors_.emplace(name, std::move(*color));
    }
}

void AssetCatalog::warnOnce(std::string_view kind, std::string_view name) {
    {
        std::lock_guard lock(warnedMutex_);
        // The kind is part of the key, so a colour and an image with the same name each get their
        // own warning.
        if (!warned_.emplace(std::string(kind) + ":" + std::string(name)).second)
            return;
    }
    Debug::Error(TARVO_DEBUG_WARNING, "The asset catalogue has no ", kind, " named \"", name, "\".\n");
}

Color AssetCatalog::color(std::string_view name) {
    // Threads that arrive during the first load wait for it to finish, so none of them sees a
    // half-filled table.
    std::call_once(colorsLoaded_, [this] { loadColors(); });
    const auto found = colors_.find(name);
    if (found != colors_.end())
        return found->second;
    warnOnce("colour", name);
    return *SystemColors::clear();
}

Platform::ImageRef AssetCatalog::image(std::string_view name) {
    using namespace Platform;
    const std::string base = imagesFolder_.empty() ? std::string(name) : imagesFolder_ + "/" + std::string(name);
    ImageRef image = Image::make();
    image->name = std::string(name);
    BitmapImageRef one;
    BitmapImageRef two;
    if (const auto path = bundle_.pathForResource(base + ".png"))
        if (const auto bytes = readFile(*path))
            one = loadBitmapImage(*bytes);
    if (const auto path = bundle_.pathForResource(base + "@2x.png"))
        if (const auto bytes = readFile(*path))
            two = loadBitmapImage(*bytes);
    if (!one && !two) {
        warnOnce("readable image", name);
        return image;
    }
    // The 1x file decides the size; a lone @2x file counts for half its pixels, so 40 pixels give
    // 20. Both representations get this one size and differ only in pixel density.
    const Size size = one ? Size{double(one->width()), double(one->height())}
                          : Size{two->width() / 2.0, two->height() / 2.0};
    image->setSize(size);
    if (one)
        image->addRepresentation(std::make_shared<BitmapRepresentation>(one, size));
    if (two)
        image->addRepresentation(std::make_shared<BitmapRepresentation>(two, size));
    return image;
}

} // namespace Quenda
