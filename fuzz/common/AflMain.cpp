// Driver for afl-fuzz in its classic afl-g++ mode, with a deferred fork
// server of our own.
//
// afl-as starts its fork server at the first instrumented code a program
// runs: a static initialiser of the first object, long before main. Every
// execution then repeats what follows that point: the other static
// initialisers, the fuzz setup and the target's start-up work (font
// configuration, built-in colour profiles), which cost far more than the
// input itself. So before any constructor runs, the fork-server pipes are
// moved aside (afl-as then finds none and lets the program run on, still
// counting coverage), start-up work is done once, and this driver serves
// afl-fuzz's fork-server requests itself: each child runs one input from
// the same warmed-up state. Without afl-fuzz's pipes it runs the one input.
//
// Not persistent runs: afl-as keeps the previous location of its edge
// hashes per object file, out of reach, so a child that ran one input would
// start the next from other edges, and most targets' coverage would vary.
//
// Before serving, the driver runs every seed of the target's corpus once
// (TARVO_FUZZ_WARM_UP_DIR), with coverage off: what the code under test
// makes on first use (built-in colour profiles, the colour transforms of the
// common profiles, the libraries' tables) is then made once, not in every
// execution, and every child starts from the same state.
//
// Each child ends with _Exit: exit handlers and static destructors (the
// pool's stop, the loggers' drain) would cost time and add nothing.
#include "FuzzEntry.hpp"
#include "FuzzSetup.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__linux__)
// Moves afl-fuzz's fork-server pipes (198 control, 199 status) to 298 and
// 299. It runs from the pre-initialisation array, before every constructor,
// and is written in assembly so that afl-as leaves it uninstrumented (it
// skips code between the compiler's #APP and #NO_APP marks): an
// instrumented function would start afl-as's own fork server on entry.
asm(R"(
    .pushsection .text
    .p2align 4
    .type tarvoFuzzHoldForkServerPipes, @function
tarvoFuzzHoldForkServerPipes:
    movl $33, %eax
    movl $198, %edi
    movl $298, %esi
    syscall
    movl $33, %eax
    movl $199, %edi
    movl $299, %esi
    syscall
    movl $3, %eax
    movl $198, %edi
    syscall
    movl $3, %eax
    movl $199, %edi
    syscall
    ret
    .size tarvoFuzzHoldForkServerPipes, .-tarvoFuzzHoldForkServerPipes
    .popsection
    .pushsection .preinit_array, "aw"
    .p2align 3
    .quad tarvoFuzzHoldForkServerPipes
    .popsection
)");
#define TARVO_FUZZ_OWN_FORK_SERVER 1
#endif

#if defined(TARVO_FUZZ_OWN_FORK_SERVER) && defined(__AFL_COMPILER)
// The server's own code is instrumented like the rest of this file and
// would count its edges into the map while afl-fuzz reads it (after the
// status is sent): the server counts into a map of its own instead, and
// each child switches back to afl-fuzz's. afl-as keeps the map pointer of
// this file's code in the local symbol __afl_area_ptr of the instrumentation
// it appends to this file, and afl-fuzz's map in __afl_global_area_ptr.
extern "C" {
unsigned char tarvoFuzzServerMap[1u << 16];
void tarvoFuzzServerCoverageOff() noexcept;
void tarvoFuzzServerCoverageOn() noexcept;
}
asm(R"(
    .pushsection .text
    .p2align 4
    .type tarvoFuzzServerCoverageOff, @function
tarvoFuzzServerCoverageOff:
    leaq tarvoFuzzServerMap(%rip), %rax
    movq %rax, __afl_area_ptr(%rip)
    ret
    .size tarvoFuzzServerCoverageOff, .-tarvoFuzzServerCoverageOff
    .p2align 4
    .type tarvoFuzzServerCoverageOn, @function
tarvoFuzzServerCoverageOn:
    movq __afl_global_area_ptr@GOTPCREL(%rip), %rax
    movq (%rax), %rax
    movq %rax, __afl_area_ptr(%rip)
    ret
    .size tarvoFuzzServerCoverageOn, .-tarvoFuzzServerCoverageOn
    .popsection
)");
#else
void tarvoFuzzServerCoverageOff() noexcept {}
void tarvoFuzzServerCoverageOn() noexcept {}
#endif

namespace {

constexpr int kHeldControlFd = 298;
constexpr int kHeldStatusFd = 299;

// The fork server's greeting: options enabled, with the size of the
// coverage map. afl-as hashes edges into 2^16 counters; a server that does
// not say so makes afl-fuzz clear and scan a map of several megabytes
// after every execution, which cost more than most inputs.
constexpr std::uint32_t kOptionsEnabled = 0x80000001u;
constexpr std::uint32_t kOptionMapSize = 0x40000000u;
constexpr std::uint32_t kMapSize = 1u << 16;
constexpr std::uint32_t kGreeting = kOptionsEnabled | kOptionMapSize | ((kMapSize - 1) << 1);

[[nodiscard]] bool readWhole(int fd, void* data, std::size_t size) noexcept
{
    return ::read(fd, data, size) == static_cast<ssize_t>(size);
}

[[nodiscard]] bool writeWhole(int fd, const void* data, std::size_t size) noexcept
{
    return ::write(fd, data, size) == static_cast<ssize_t>(size);
}

// Serves afl-fuzz's requests; returns true in each fresh child, false when
// afl-fuzz's pipes are not there. The server itself never returns: it ends
// when afl-fuzz closes the pipes.
[[nodiscard]] bool serveForks() noexcept
{
#if defined(TARVO_FUZZ_OWN_FORK_SERVER)
    if (!writeWhole(kHeldStatusFd, &kGreeting, sizeof kGreeting)) {
        ::close(kHeldControlFd);
        ::close(kHeldStatusFd);
        return false;
    }
    tarvoFuzzServerCoverageOff();
    for (;;) {
        // afl-fuzz sends 4 bytes (whether it killed the last child) and
        // wants the child's process id, then its wait status.
        std::uint32_t killed = 0;
        if (!readWhole(kHeldControlFd, &killed, sizeof killed))
            std::_Exit(1);
        const pid_t child = ::fork();
        if (child < 0)
            std::_Exit(1);
        if (child == 0) {
            ::close(kHeldControlFd);
            ::close(kHeldStatusFd);
            tarvoFuzzServerCoverageOn();
            return true;
        }
        const std::uint32_t reported = static_cast<std::uint32_t>(child);
        if (!writeWhole(kHeldStatusFd, &reported, sizeof reported))
            std::_Exit(1);
        int status = 0;
        if (::waitpid(child, &status, 0) < 0)
            std::_Exit(1);
        if (!writeWhole(kHeldStatusFd, &status, sizeof status))
            std::_Exit(1);
    }
#else
    return false;
#endif
}

// One input: the file named, or standard input; false when it cannot be
// opened.
[[nodiscard]] bool runOnce(const char* path)
{
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : stdin;
    if (file == nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (file != stdin)
        std::fclose(file);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

// Every seed once, in name order, counting no coverage; only under
// afl-fuzz (its pipes held), where the executions that follow share it.
void warmUp()
{
#if defined(TARVO_FUZZ_OWN_FORK_SERVER) && defined(TARVO_FUZZ_WARM_UP_DIR)
    if (::fcntl(kHeldStatusFd, F_GETFD) < 0)
        return;
    std::error_code error;
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(TARVO_FUZZ_WARM_UP_DIR, error))
        if (entry.is_regular_file(error))
            seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    tarvoFuzzServerCoverageOff();
    for (const std::filesystem::path& seed : seeds)
        static_cast<void>(runOnce(seed.c_str()));
    tarvoFuzzServerCoverageOn();
#endif
}

} // namespace

int main(int argc, char** argv)
{
    TarvoFuzz::prepare();
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    warmUp();
    static_cast<void>(serveForks());
    std::_Exit(runOnce(argc > 1 ? argv[1] : nullptr) ? 0 : 1);
}
