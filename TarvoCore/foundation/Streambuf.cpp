#include "TarvoCore/foundation/Streambuf.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <exception>
#include <utility>

namespace TarvoCore::Foundation::Stream {

FilteringInStreambuf::~FilteringInStreambuf() = default;

FilteringOutStreambuf::~FilteringOutStreambuf()
{
    if (state_ == State::Committed)
        return;
    // Nothing is published: the device throws away what it holds. Whatever the
    // chain still flushes into the device afterwards is dropped by it.
    if (steps_.discard) {
        try {
            steps_.discard();
        } catch (...) {
        }
    }
}

void FilteringOutStreambuf::setCommitSteps(CommitSteps steps) { steps_ = std::move(steps); }

CommitResult FilteringOutStreambuf::commit()
{
    if (state_ == State::Committed)
        return {};
    if (state_ == State::Failed)
        return std::unexpected(error_);

    auto detail = [this](std::string text) {
        const std::string failure = steps_.failure ? steps_.failure() : std::string();
        if (!failure.empty()) {
            text.push_back(' ');
            text.append(failure);
        }
        return text;
    };
    auto fail = [this](std::string text) -> CommitResult {
        state_ = State::Failed;
        error_ = std::move(text);
        if (steps_.discard) {
            try {
                steps_.discard();
            } catch (...) {
            }
        }
        return std::unexpected(error_);
    };

    try {
        if (!empty()) {
            // Synchronising never throws (Boost reports nothing from it), so
            // the device's commit step checks its own record of failures.
            static_cast<void>(pubsync());
            // Popping the first link closes the whole chain: filters write
            // their end of stream into the device here.
            while (!empty())
                pop();
        }
    } catch (const std::exception& error) {
        return fail(Detail::errorMessage(kCommitFunction, detail(std::string("Failed to close stream: ") + error.what())));
    }

    if (steps_.commit) {
        CommitResult result = steps_.commit();
        if (!result) {
            state_ = State::Failed;
            error_ = result.error();
            if (steps_.discard) {
                try {
                    steps_.discard();
                } catch (...) {
                }
            }
            return result;
        }
    }
    state_ = State::Committed;
    return {};
}

namespace Detail {

std::string errorMessage(const char* function, std::string_view message)
{
    return Debug::Message(Debug::makeInformation(Debug::Level::error, function), message);
}

std::string errorMessage(const char* function, std::string_view message, const Locator::URI& uri)
{
    return Debug::Message(Debug::makeInformation(Debug::Level::error, function), message, "\n\tURI: ",
                          uri.redactedString());
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Stream
