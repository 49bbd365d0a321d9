#include "TarvoCore/data/NameIgnoringCase.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include <functional>
#include <locale>
#include <string>

namespace TarvoCore::Data {

bool NameEqualIgnoringCase::operator()(const Name& a, const Name& b) const {
    return boost::algorithm::iequals(a, b, std::locale());
}

std::size_t NameHashIgnoringCase::operator()(const Name& name) const {
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    std::string lower(name);
    for (char& c : lower) {
        c = facet.tolower(c);
    }
    return std::hash<std::string>{}(lower);
}

} // namespace TarvoCore::Data
