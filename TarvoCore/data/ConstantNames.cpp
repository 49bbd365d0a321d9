/*
 * Folds a name byte by byte into a string sized up front, so zero bytes inside it survive.
 */
#include "TarvoCore/data/ConstantNames.hpp"

namespace TarvoCore::Action::ConstantNames {

std::string folded(std::string_view name) {
    std::string result(name.size(), '\0');
    for (std::size_t i = 0; i < name.size(); ++i) {
        result[i] = foldedByte(name[i]);
    }
    return result;
}

} // namespace TarvoCore::Action::ConstantNames
