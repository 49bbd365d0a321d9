#pragma once

// Sends the error log to a string for the lifetime of the capture.

#include "TarvoCore/foundation/Logging.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace TarvoCore::Tests::GPU
{
    class ErrorLogCapture
    {
    public:
        ErrorLogCapture() { Foundation::Debug::Error.redirect(&stream).get(); }
        ~ErrorLogCapture() { Foundation::Debug::Error.redirect(nullptr).get(); }
        ErrorLogCapture(const ErrorLogCapture&) = delete;
        ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

        /// Everything logged so far.
        [[nodiscard]] std::string text()
        {
            Foundation::Debug::Error.barrier().get();
            return stream.str();
        }

        /// The entries' first lines without their time stamps ("error: ..."),
        /// in order.
        [[nodiscard]] std::vector<std::string> entries()
        {
            std::vector<std::string> lines;
            std::istringstream in(text());
            for (std::string line; std::getline(in, line);)
            {
                if (line.empty() || line[0] == '\t')
                    continue;
                // "YYYY-MM-DD HH:MM:SS.uuuuuu - " (29 characters) leads each entry.
                if (line.size() > 29 && line.compare(26, 3, " - ") == 0)
                    line.erase(0, 29);
                lines.push_back(line);
            }
            return lines;
        }

    private:
        std::ostringstream stream;
    };
} // namespace TarvoCore::Tests::GPU
