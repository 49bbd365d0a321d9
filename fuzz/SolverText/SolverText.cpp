// Equations and text substitutions come from documents and agents. The first
// byte picks the reader: even bytes an equation (validated and evaluated),
// odd bytes a text with {name} references, as UTF-8 or RTF.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/TextSolver.hpp"

#include <string>

using namespace TarvoCore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((mode & 1) == 0) {
        static Action::ExpressionSolver solver;
        const Data::ExpressionVariant equation = Data::makeEquation(text);
        (void)solver.validate(equation);
        (void)solver(equation);
    } else {
        static Action::TextSolver solver;
        Data::CDATA cdata;
        static_cast<std::string&>(cdata) = text;
        (void)solver(cdata, (mode & 2) ? Enum::MediaType::RTF : Enum::MediaType::UTF8);
    }
    return 0;
}
