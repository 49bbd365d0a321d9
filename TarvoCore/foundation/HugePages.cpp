/*
 * Asks the kernel to back the aligned middle of a block with huge pages, and reads the process's
 * memory map to tell whether such advice is in force at an address.
 */
#include "TarvoCore/foundation/HugePages.hpp"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/mman.h>

namespace TarvoCore::Foundation
{
    void adviseHugePages(void* memory, std::size_t bytes, std::size_t leastBytes) noexcept
    {
        if (memory == nullptr || bytes < leastBytes)
            return;
        constexpr std::uintptr_t huge = hugePageBytes;
        const auto address = reinterpret_cast<std::uintptr_t>(memory);
        // Rounds the start up and the end down to 2 MiB boundaries. A 6 MiB block at 3 MiB gives 4
        // and 8, so two pages are advised. A 1 MiB block at 2.5 MiB gives 4 and 2, which the
        // comparison below rejects before the length could wrap.
        const std::uintptr_t first = (address + huge - 1) & ~(huge - 1);
        const std::uintptr_t last = (address + bytes) & ~(huge - 1);
        if (last > first)
            (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }

    bool hugePagesAdvised(const void* address)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        std::ifstream map("/proc/self/smaps");
        bool inside = false;
        for (std::string line; std::getline(map, line);)
        {
            // A mapping opens with "start-end perms ..."; its flags close it.
            if (line.starts_with("VmFlags:"))
            {
                // These flags belong to a mapping that doesn't hold the address.
                if (!inside)
                    continue;
                std::istringstream flags(line.substr(8));
                for (std::string flag; flags >> flag;)
                    if (flag == "hg")
                        return true;
                return false;
            }
            const std::size_t dash = line.find('-');
            const std::size_t space = line.find(' ');
            // Detail lines such as "Rss: 4 kB" have no dash or have a colon before it; in a
            // mapping's opening line the dash comes first.
            if (dash == std::string::npos || space == std::string::npos || dash > space || line.find(':') < dash)
                continue;
            try
            {
                const std::uintptr_t start = std::stoull(line.substr(0, dash), nullptr, 16);
                const std::uintptr_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
                // The end is exclusive: an address equal to it belongs to the next mapping, if
                // any.
                inside = start <= at && at < end;
            }
            catch (...)
            {
                inside = false;
            }
        }
        return false;
    }
} // namespace TarvoCore::Foundation
