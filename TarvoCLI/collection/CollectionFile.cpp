#include "TarvoCLI/collection/CollectionFile.hpp"

namespace TarvoCLI::Collection {

std::filesystem::path CollectionDocument::resolvedURL(const std::filesystem::path& collectionFile) const
{
    const std::filesystem::path given(location);
    if (given.is_absolute()) return given.lexically_normal();
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(collectionFile, error).parent_path();
    if (error) folder = collectionFile.parent_path();
    return (folder / given).lexically_normal();
}

} // namespace TarvoCLI::Collection
