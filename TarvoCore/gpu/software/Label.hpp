#pragma once

// The label of a backend object: read and set from any thread.

#include <mutex>
#include <string>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    class Label
    {
    public:
        Label() = default;
        explicit Label(std::string text) : text(std::move(text)) {}

        void set(std::string value)
        {
            const std::lock_guard lock(mutex);
            text = std::move(value);
        }

        [[nodiscard]] std::string get() const
        {
            const std::lock_guard lock(mutex);
            return text;
        }

    private:
        mutable std::mutex mutex;
        std::string text;
    };
} // namespace TarvoCore::Foundation::GPU::Software::Detail
