// Collection files read from any bytes: a read that succeeds writes a text
// that reads back to a tree of the same shape, and from there writing and
// reading change nothing (line breaks and tabs in texts are normalised by
// the first read of the written text); a failure always has its text.
#include "../common/FuzzEntry.hpp"

#include "TarvoCLI/collection/CollectionReader.hpp"
#include "TarvoCLI/collection/CollectionWriter.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace Collection = TarvoCLI::Collection;

namespace {

// The tree without its texts: "d" for a document, "(...)" for a group.
[[nodiscard]] std::string shape(const std::vector<Collection::CollectionItem>& items)
{
    std::string text;
    for (const Collection::CollectionItem& item : items) {
        if (const auto* group = std::get_if<Collection::CollectionGroup>(&item.value)) {
            text += (group->isExpanded ? "+(" : "(") + shape(group->items) + ")";
        } else {
            text += "d";
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto file = Collection::CollectionReader::parse(bytes);
    if (!file) {
        if (file.error().description.empty()) std::abort();
        return 0;
    }
    const std::string written = Collection::CollectionWriter::data(*file);
    const auto back = Collection::CollectionReader::parse(written);
    if (!back || shape(back->items) != shape(file->items)) std::abort();
    const std::string again = Collection::CollectionWriter::data(*back);
    const auto settled = Collection::CollectionReader::parse(again);
    if (!settled || !(*settled == *back) || Collection::CollectionWriter::data(*settled) != again) std::abort();
    return 0;
}
