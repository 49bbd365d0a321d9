// A program that builds against an installed TarvoCore: it reads a document,
// writes it again and prints how many pages it holds.
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    namespace Tarvo = TarvoCore::Action::File::Tarvo;
    if (argc != 2)
        return 2;
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> text{std::istreambuf_iterator<char>(file), {}};
    const auto document = Tarvo::Unserialiser::Load<TarvoCore::Data::Document>(std::as_bytes(std::span(text)));
    if (!document) {
        std::fprintf(stderr, "%s\n", document.error().c_str());
        return 1;
    }
    const auto saved = Tarvo::Serialiser::SaveData(std::cref(*document), {});
    std::printf("pages %zu, %zu bytes\n", document->pageList.items.size(), saved.size());
    return saved.empty() ? 1 : 0;
}
