/*
 * Builds the stored path by splitting the document's folder and the file into names, dropping the
 * names they share at the start, and climbing with ".." for each folder name left over.
 */
#include "TarvoCLI/mcp/RelativeFilePath.hpp"

#include <vector>

namespace TarvoCLI::MCP {

namespace {

std::vector<std::string> components(const std::filesystem::path& path)
{
    std::vector<std::string> parts;
    for (const std::filesystem::path& part : path.lexically_normal()) {
        const std::string text = part.string();
        // Drops the root and the empty last part that a trailing slash leaves, so "/a/b/" gives a
        // and b.
        if (text.empty() || text == "/" || text == ".") continue;
        parts.push_back(text);
    }
    return parts;
}

} // namespace

std::string relativeFilePath(const std::filesystem::path& file, const std::optional<std::filesystem::path>& document)
{
    if (!document) return file.lexically_normal().string();
    const std::vector<std::string> folder = components(document->lexically_normal().parent_path());
    const std::vector<std::string> target = components(file);
    std::size_t common = 0;
    while (common < folder.size() && common < target.size() && folder[common] == target[common]) ++common;

    std::string text;
    const auto append = [&text](const std::string& part) {
        if (!text.empty()) text += '/';
        text += part;
    };
    const bool climbs = common < folder.size();
    for (std::size_t i = common; i < folder.size(); ++i) append("..");
    for (std::size_t i = common; i < target.size(); ++i) append(target[i]);
    // A path that does not climb is marked with "./": from /a/b/doc.tarvo, the file /a/b/g.tarvo
    // becomes "./g.tarvo".
    if (!climbs) text.insert(0, "./");
    return text;
}

} // namespace TarvoCLI::MCP
