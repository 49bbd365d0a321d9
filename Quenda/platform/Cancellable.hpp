#pragma once

// Owners of subscriptions: an AnyCancellable cancels what it holds once, when
// asked or when it goes away; a CancellableSet keeps cancellables until it is
// cleared or destroyed, which cancels them all.
//
//   CancellableSet cancellables;
//   sink(subject, [](int v) { ... }).store(cancellables);
//   cancellables.clear();   // cancels

#include "Quenda/platform/Publisher.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Quenda::Platform {

class CancellableSet;

class AnyCancellable : public Cancellable {
public:
    AnyCancellable() = default;
    explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    explicit AnyCancellable(std::shared_ptr<Cancellable> cancellable);
    AnyCancellable(AnyCancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    AnyCancellable& operator=(AnyCancellable&& other) noexcept;
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    ~AnyCancellable() override { cancel(); }

    // Runs the cancel action the first time; later calls do nothing.
    void cancel() override;
    // Whether a cancel action is still held.
    [[nodiscard]] bool isActive() const noexcept { return static_cast<bool>(cancel_); }
    // Moves this cancellable into the set.
    void store(CancellableSet& set) &&;

private:
    std::function<void()> cancel_;
};

class CancellableSet {
public:
    CancellableSet() = default;
    CancellableSet(CancellableSet&&) noexcept = default;
    CancellableSet& operator=(CancellableSet&& other) noexcept;
    ~CancellableSet() { clear(); }

    void insert(AnyCancellable cancellable);
    // Cancels every member, in insertion order, and empties the set.
    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return members_.size(); }
    [[nodiscard]] bool empty() const noexcept { return members_.empty(); }

private:
    std::vector<AnyCancellable> members_;
};

} // namespace Quenda::Platform
