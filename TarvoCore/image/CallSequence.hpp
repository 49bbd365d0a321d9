#pragma once

// A pipeline of image steps: each step takes a StorageVariant and returns one;
// the sequence hands the image to the first step and each result to the next.
//
//   namespace Functional = TarvoCore::Foundation::Functional;
//   Functional::CallSequence steps(MakeColorimetryTransform(...), MakeChannelFormatTransform(...));
//   steps.append(MakeChannelTypeTransform(...));
//   Container::StorageVariant result = steps(std::move(image));
//
// The steps are copies held in order; an intermediate image is destroyed as
// soon as the next step has returned. Destroying the sequence destroys what
// the steps hold. An empty sequence returns the image unchanged.
// Failure contract: an exception of a step passes on unchanged; the image and
// the intermediate results are then destroyed.

#include "TarvoCore/image/Storage.hpp"

#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Functional
{
    class CallSequence
    {
    public:
        using Value = Foundation::Image::Container::StorageVariant;
        using Step = std::function<Value(Value&&)>;

        CallSequence() noexcept = default;

        template <typename... Steps>
            requires(sizeof...(Steps) > 0 && (std::invocable<const std::decay_t<Steps>&, Value&&> && ...))
        explicit CallSequence(Steps&&... steps)
        {
            m_steps.reserve(sizeof...(Steps));
            (m_steps.emplace_back(std::forward<Steps>(steps)), ...);
        }

        /// Adds a step at the end.
        template <typename S>
            requires std::invocable<const std::decay_t<S>&, Value&&>
        CallSequence& append(S&& step)
        {
            m_steps.emplace_back(std::forward<S>(step));
            return *this;
        }

        [[nodiscard]] std::size_t size() const noexcept { return m_steps.size(); }
        [[nodiscard]] bool empty() const noexcept { return m_steps.empty(); }

        [[nodiscard]] Value operator()(Value&& image) const
        {
            Value current = std::move(image);
            for (const Step& step : m_steps)
                current = step(std::move(current));
            return current;
        }

    private:
        std::vector<Step> m_steps;
    };
} // namespace TarvoCore::Foundation::Functional
