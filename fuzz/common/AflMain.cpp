// Driver for afl-fuzz in its classic afl-g++ mode: one input per run, read
// from the file named as the first argument or from standard input. The run
// ends with _Exit: exit handlers and static destructors (the pool's stop,
// the loggers' drain) would cost every execution time and add nothing.
#include "FuzzEntry.hpp"
#include "FuzzSetup.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    TarvoFuzz::prepare();
    std::FILE* file = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
    if (file == nullptr)
        return 1;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (file != stdin)
        std::fclose(file);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    std::_Exit(0);
}
