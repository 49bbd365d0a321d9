/*
 * Builds the files of one sheet task. SheetBuilder::run drives it: two calls of renderPass fill
 * sprites_, packSprites turns the sprite sizes into sheets and positions, and a loop over the
 * sheets claims a path, draws the sprites placed there and writes the image. Sizes, placements and
 * sprites_ are matched by index, so sprites_ must not change between packing and drawing. Problems
 * go through issue() into the caller's result. Claimed paths go into a map owned by the caller, so
 * a path entered there earlier blocks a file here.
 */
#include "TarvoCore/action/SpriteSheetBuild.hpp"

#include "TarvoCore/action/FormatSupport.hpp"
#include "TarvoCore/action/ImageWriter.hpp"
#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/action/OutputFileName.hpp"
#include "TarvoCore/action/RenderBatch.hpp"
#include "TarvoCore/action/SpriteListing.hpp"
#include "TarvoCore/action/SpritePacking.hpp"
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <unordered_set>

namespace TarvoCore::Action {

namespace {

namespace Processing = Foundation::Image::Processing;
using Foundation::Image::Container::StorageVariant;
using int2 = Foundation::Math::Vector::vec<int, 2>;

// Points into the members of the job, so the job must outlive it.
struct Sprite {
    const SpriteMember* member = nullptr;
    std::size_t order = 0;  // the member's position in the job
    // Empty for a sprite larger than any sheet, which is never cut.
    StorageVariant image{};
    // Kept even when image is empty, so that the packer can refuse the sprite and run() can name
    // its dimensions in the issue.
    PackerSize size{};
};

[[nodiscard]] std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Keeps references to all its constructor arguments except dryRun, so it must not outlive them. A
// second run() would add every sprite again, since sprites_ is never cleared.
class SheetBuilder {
public:
    SheetBuilder(BuildCanvas& canvas, const SpriteSheetJob& job, const MeasuredBounds& measured,
                 std::unordered_map<std::string, Hash::Key>& outputPaths, BuildReported& reported, bool dryRun,
                 BuildResult& result, const UnmadeSurfaces& unmadeWhenMeasured)
        : canvas_(canvas), job_(job), measured_(measured), outputPaths_(outputPaths), reported_(reported),
          dryRun_(dryRun), result_(result), unmadeWhenMeasured_(unmadeWhenMeasured) {}

    void run();

private:
    // False only when the whole batch threw, which makes run() stop before any path is claimed. A
    // single bad member is reported and skipped, and the pass still returns true.
    [[nodiscard]] bool renderPass(bool measuring);
    void addMeasured(const SpriteMember& member, std::size_t order, const StorageVariant& image, const int2& origin);
    void issue(const SpriteMember* member, BuildIssueCode code, BuildIssueSeverity severity, std::string message,
               Locator::URI url = {}, std::vector<Hash::Key> related = {});
    // The sheet or listing file with the suffix and extension, claimed; or
    // nothing when another file claimed its path first.
    struct Target {
        std::string name;
        std::string path;
        Locator::URI uri;
    };
    [[nodiscard]] std::optional<Target> claim(std::string_view extension, std::string_view suffix);
    // Text is read only when image is null and must then be non-null. Returns the error message;
    // empty counts as success.
    [[nodiscard]] std::string write(const Target& target, const StorageVariant* image, const std::string* text);
    void reportDuplicateNames(const std::vector<ListedSheet>& listed);

    BuildCanvas& canvas_;
    const SpriteSheetJob& job_;
    const MeasuredBounds& measured_;
    std::unordered_map<std::string, Hash::Key>& outputPaths_;
    BuildReported& reported_;
    bool dryRun_;
    BuildResult& result_;
    const UnmadeSurfaces& unmadeWhenMeasured_;
    std::vector<Sprite> sprites_{};
    // Comes from the last pass that rendered anything and is used for every sheet written.
    Foundation::Colorimetry::Profile profile_{};
};

void SheetBuilder::issue(const SpriteMember* member, BuildIssueCode code, BuildIssueSeverity severity,
                         std::string message, Locator::URI url, std::vector<Hash::Key> related) {
    BuildIssue made = issueAbout(job_, member);
    made.code = code;
    made.severity = severity;
    made.message = std::move(message);
    made.outputURL = std::move(url);
    made.relatedLayerKeys = std::move(related);
    result_.issues.push_back(std::move(made));
}

// Cuts a member's uncropped render to its measured bounds and appends it to sprites_. A member
// that returns early has been reported here or handed to reportEmptyImage, and takes no room on a
// sheet.
void SheetBuilder::addMeasured(const SpriteMember& member, std::size_t order, const StorageVariant& image,
                               const int2& origin) {
    const auto entry = measured_.find(member.indexPath);
    if (entry == measured_.end()) {
        issue(&member, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
              inQuotes(member.name) + " could not be measured at 1x, which sizes it at every scale.");
        return;
    }
    // An entry without bounds is treated as empty content, while a missing entry above is an
    // error.
    if (!entry->second) {
        reportEmptyImage(member.indexPath, issueAbout(job_, &member), reported_, result_);
        return;
    }
    const PixelBox box =
        measuredCut(*entry->second, job_.scale, origin, scalePaddings(member.clipping.padding, job_.scale));
    // Subtracting in 64 bits keeps far-apart corners from overflowing int. A box from -5 to 10 is
    // 15 pixels wide; equal or reversed corners give zero or less and count as an empty image.
    const std::int64_t width = std::int64_t{box.max[0]} - box.min[0];
    const std::int64_t height = std::int64_t{box.max[1]} - box.min[1];
    if (width <= 0 || height <= 0) {
        reportEmptyImage(member.indexPath, issueAbout(job_, &member), reported_, result_);
        return;
    }
    Sprite sprite{.member = &member, .order = order, .size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)}};
    // A sprite larger than any sheet is never placed: keep its size only.
    if (width <= kMaximumSheetSide && height <= kMaximumSheetSide) {
        sprite.image = Processing::Crop(image, box);
        if (!sprite.image.isValid()) {
            issue(&member, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
                  inQuotes(member.name) + " produced no image.");
            return;
        }
    }
    sprites_.push_back(std::move(sprite));
}

// Renders in one batch the members whose needsMeasuring equals the argument, so one call with true
// and one with false cover each member once.
bool SheetBuilder::renderPass(bool measuring) {
    RenderBatch batch{.scale = job_.scale, .measure = false, .cropToDocument = !measuring};
    // Grows together with batch.paths, so orders[i] is the job position of the member behind image
    // i. With members A, B and C where only B needs no measuring, the measuring pass has orders 0
    // and 2.
    std::vector<std::size_t> orders;
    for (std::size_t i = 0; i < job_.members.size(); ++i) {
        if (needsMeasuring(job_.members[i].clipping) == measuring) {
            batch.paths.push_back(job_.members[i].indexPath);
            orders.push_back(i);
        }
    }
    if (batch.paths.empty()) {
        return true;
    }
    RenderedImages images;
    try {
        images = renderBatch(canvas_, batch);
    } catch (const std::exception& error) {
        issue(nullptr, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
              std::string("Rendering failed: ") + error.what());
        return false;
    }
    profile_ = images.profile;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const SpriteMember& member = job_.members[orders[i]];
        // Surfaces missed while measuring matter only to members sized by that measurement, so the
        // other pass starts at end().
        const auto whenMeasured = measuring ? unmadeWhenMeasured_.find(member.indexPath) : unmadeWhenMeasured_.end();
        const UnmadeSurface* unmade = unmadeSurfaceAt(images, i);
        // A surface missing from this render takes precedence over one missing from the measuring,
        // and the member gets one issue even if both apply.
        if (unmade == nullptr && whenMeasured != unmadeWhenMeasured_.end()) {
            unmade = &whenMeasured->second;
        }
        if (unmade != nullptr) {
            issue(&member, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
                  unmadeSurfaceMessage(member.name, *unmade));
            continue;
        }
        if (i >= images.images.size() || !images.images[i].isValid()) {
            issue(&member, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
                  inQuotes(member.name) + " produced no image.");
            continue;
        }
        if (!measuring) {
            const auto& size = images.images[i].size();
            sprites_.push_back(Sprite{.member = &member, .order = orders[i], .image = std::move(images.images[i]),
                                      .size = {size[0], size[1]}});
            continue;
        }
        if (i >= images.origins.size()) {
            issue(&member, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
                  inQuotes(member.name) + " could not be measured at 1x, which sizes it at every scale.");
            continue;
        }
        addMeasured(member, orders[i], images.images[i], images.origins[i]);
    }
    return true;
}

// Entering the path in the map is the claim itself. It is not withdrawn when the sheet later stays
// blank or its write fails.
std::optional<SheetBuilder::Target> SheetBuilder::claim(std::string_view extension, std::string_view suffix) {
    Target target;
    target.name = makeFileName(job_.groupName, *job_.task, job_.sheet->output, extension, suffix);
    target.path = (std::filesystem::path(job_.folder) / target.name).string();
    target.uri = makeOutputURI(target.path);
    // try_emplace leaves an existing entry alone, so after a clash claimed->second is the earlier
    // claimant's key. Files claimed here enter a default key, which names no layer and is
    // therefore kept out of the related keys.
    const auto [claimed, inserted] = outputPaths_.try_emplace(target.path, Hash::Key{});
    if (!inserted) {
        std::vector<Hash::Key> related;
        if (claimed->second != Hash::Key{}) {
            related.push_back(claimed->second);
        }
        issue(nullptr, BuildIssueCode::duplicateOutputPath, BuildIssueSeverity::error,
              "More than one file writes to " + inQuotes(target.path) + ". Only the first was kept.", target.uri,
              std::move(related));
        return std::nullopt;
    }
    return target;
}

std::string SheetBuilder::write(const Target& target, const StorageVariant* image, const std::string* text) {
    // A dry run counts as success without touching the disk, so run() still adds the target to
    // writtenURLs.
    if (dryRun_) {
        return {};
    }
    if (std::string refused = confineToFolder(target.path, job_.folder); !refused.empty()) {
        return refused;
    }
    return image != nullptr ? writeImage(*image, profile_, job_.profile, job_.task->formatOptions, target.uri)
                            : writeTextFile(target.path, *text);
}

void SheetBuilder::reportDuplicateNames(const std::vector<ListedSheet>& listed) {
    std::unordered_set<std::string> seen;
    std::unordered_set<std::string> reportedNames;
    for (const ListedSheet& sheet : listed) {
        for (const ListedSprite& sprite : sheet.sprites) {
            // The first sighting enters seen and is skipped, the second enters reportedNames and
            // is reported, and later ones are skipped again: three sprites named "a" give one
            // warning.
            if (seen.insert(sprite.name).second || !reportedNames.insert(sprite.name).second) {
                continue;
            }
            std::vector<Hash::Key> keys;
            // Searches the job's members because listed sprites carry no layer key. A member of
            // this name that was left off the sheets is related too.
            for (const SpriteMember& member : job_.members) {
                if (member.spriteName == sprite.name) {
                    keys.push_back(member.layerKey);
                }
            }
            issue(nullptr, BuildIssueCode::duplicateSpriteName, BuildIssueSeverity::warning,
                  "More than one sprite of the task " + inQuotes(job_.taskName) + " is named " + inQuotes(sprite.name) +
                      ". Both are in the listing.",
                  {}, std::move(keys));
        }
    }
}

void SheetBuilder::run() {
    if (job_.task == nullptr || job_.sheet == nullptr) {
        return;
    }
    if (!renderPass(true) || !renderPass(false) || sprites_.empty()) {
        return;
    }
    // The two passes appended their sprites one group after the other. Sorting restores job order,
    // which then decides the packing input, the drawing order and the listing order. Members A, B
    // and C with only B unmeasured arrive here as A, C, B.
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](const Sprite& a, const Sprite& b) { return a.order < b.order; });

    std::vector<PackerSize> sizes;
    sizes.reserve(sprites_.size());
    for (const Sprite& sprite : sprites_) {
        sizes.push_back(sprite.size);
    }
    const PackerResult packed = packSprites(sizes, *job_.sheet);
    // A negative sheet covers both sprites over the size limit and those the layout found no room
    // for. The rest of the job goes on without them.
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        if (packed.placements[i].sheet < 0) {
            const Sprite& sprite = sprites_[i];
            issue(sprite.member, BuildIssueCode::spriteTooLarge, BuildIssueSeverity::error,
                  inQuotes(sprite.member->name) + " is " + std::to_string(sprite.size.width) + " x " +
                      std::to_string(sprite.size.height) + " pixels, which does not fit on the sprite sheet of the task " +
                      inQuotes(job_.taskName) + ", so it was left out.");
        }
    }
    if (packed.sheets.empty()) {
        return;
    }
    reportFormatSubstitution(*job_.task, issueAbout(job_, nullptr), reported_, result_);

    std::vector<ListedSheet> listed;
    for (std::size_t k = 0; k < packed.sheets.size(); ++k) {
        // A lone sheet gets no number. With three sheets, k runs from 0 to 2 and the suffixes from
        // "-sprites-1" to "-sprites-3"; a sheet skipped below leaves a gap instead of renumbering
        // the others.
        const std::string suffix = packed.sheets.size() == 1 ? std::string("-sprites") : "-sprites-" + std::to_string(k + 1);
        std::optional<Target> target = claim(job_.extension, suffix);
        if (!target) {
            continue;
        }
        const PackerSize sheetSize = packed.sheets[k];
        StorageVariant sheet;
        std::vector<ListedSprite> sprites;
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            const PackerPlacement& place = packed.placements[i];
            if (place.sheet != static_cast<std::int32_t>(k)) {
                continue;
            }
            const Sprite& sprite = sprites_[i];
            // The first sprite on the sheet in job order sets the pixel format of the blank sheet;
            // a later one that Blit turns down is reported and not listed.
            if (!sheet.isValid()) {
                sheet = Processing::BlankLike(sprite.image, int2{sheetSize.width, sheetSize.height});
            }
            if (Processing::Blit(sprite.image, PixelBox{int2{0, 0}, int2{sprite.size.width, sprite.size.height}}, sheet,
                                 int2{place.x, place.y})) {
                sprites.push_back(ListedSprite{sprite.member->spriteName, place.x, place.y, sprite.size.width,
                                               sprite.size.height});
            } else {
                issue(sprite.member, BuildIssueCode::renderFailed, BuildIssueSeverity::error,
                      inQuotes(sprite.member->name) +
                          " rendered in another pixel format than the rest of the sheet, so it was left out.");
            }
        }
        if (!sheet.isValid()) {
            continue;
        }
        if (std::string error = write(*target, &sheet, nullptr); !error.empty()) {
            issue(nullptr, BuildIssueCode::fileWriteFailed, BuildIssueSeverity::error,
                  "Could not write " + inQuotes(target->path) + ": " + error, target->uri);
            continue;
        }
        result_.writtenURLs.push_back(target->uri);
        listed.push_back(ListedSheet{target->name, sheetSize, std::move(sprites)});
    }

    reportDuplicateNames(listed);

    const auto kind = job_.sheet->listing;
    const std::uint32_t value = Enum::toNumber(kind);
    // Listing numbers start at 1: 1 picks "xml" and 4 picks "json", so kExtensions must keep the
    // order of the enum. The range check has to come before the lookup, as value is unsigned and 0
    // - 1 would wrap far past the array.
    if (listed.empty() || value < 1 || value > 4) {
        return;
    }
    static constexpr std::string_view kExtensions[] = {"xml", "css", "txt", "json"};
    // The suffix stays unnumbered however many sheets there are, so only the extension tells the
    // listing from a lone sheet.
    std::optional<Target> target = claim(kExtensions[value - 1], "-sprites");
    if (!target) {
        return;
    }
    const std::string text = dryRun_ ? std::string() : makeListing(kind, listed, job_.scale);
    if (std::string error = write(*target, nullptr, &text); !error.empty()) {
        issue(nullptr, BuildIssueCode::fileWriteFailed, BuildIssueSeverity::error,
              "Could not write " + inQuotes(target->path) + ": " + error, target->uri);
        return;
    }
    result_.writtenURLs.push_back(target->uri);
}

} // namespace

void buildSpriteSheet(BuildCanvas& canvas, const SpriteSheetJob& job, const MeasuredBounds& measured,
                      std::unordered_map<std::string, Hash::Key>& outputPaths, BuildReported& reported, bool dryRun,
                      BuildResult& result, const UnmadeSurfaces& unmadeWhenMeasured) {
    SheetBuilder(canvas, job, measured, outputPaths, reported, dryRun, result, unmadeWhenMeasured).run();
}

} // namespace TarvoCore::Action
