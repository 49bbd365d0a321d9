/*
 * Checks a non-owning link to a shared object through the life of its target: set, copied,
 * converted to a base type, reset, and outliving the owner. The owners are local shared_ptr
 * objects, so a test picks the moment of destruction by calling reset() on them. When the object
 * is gone, lock() throws while tryLock() returns null.
 */
#include "TarvoCore/foundation/WeakPtr.hpp"

#include <gtest/gtest.h>

#include <memory>

using TarvoCore::Foundation::Memory::WeakPtr;

namespace {

struct Base {
    virtual ~Base() = default;
    int value = 7;
};

struct Derived : Base {};

} // namespace

TEST(WeakPtr, YieldsTheObjectWhileItLives) {
    auto owner = std::make_shared<Base>();
    const WeakPtr<Base> link = owner;
    EXPECT_FALSE(link.expired());
    EXPECT_EQ(link.lock().get(), owner.get());
    EXPECT_EQ(link.tryLock().get(), owner.get());
    EXPECT_EQ(owner.use_count(), 1); // the link itself does not own
}

TEST(WeakPtr, AfterTheOwnerGoesLockingFailsOrGivesNothing) {
    auto owner = std::make_shared<Base>();
    const WeakPtr<Base> link = owner;
    const WeakPtr<Base> copy = link;
    owner.reset();
    EXPECT_TRUE(link.expired());
    EXPECT_TRUE(copy.expired());
    EXPECT_THROW(static_cast<void>(link.lock()), std::bad_weak_ptr);
    EXPECT_EQ(link.tryLock(), nullptr);
}

TEST(WeakPtr, UnsetLinkBehavesAsExpired) {
    const WeakPtr<Base> link;
    EXPECT_TRUE(link.expired());
    EXPECT_THROW(static_cast<void>(link.lock()), std::bad_weak_ptr);
    EXPECT_EQ(link.tryLock(), nullptr);
}

TEST(WeakPtr, LockedReferenceKeepsTheObjectAliveForItsUse) {
    auto owner = std::make_shared<Base>();
    WeakPtr<Base> link = owner;
    std::shared_ptr<Base> held = link.lock();
    // From here held is the sole owner, so the object survives until held.reset() below.
    owner.reset();
    EXPECT_FALSE(link.expired());
    EXPECT_EQ(held->value, 7);
    held.reset();
    EXPECT_TRUE(link.expired());
}

TEST(WeakPtr, ConvertsFromDerivedAndResets) {
    auto owner = std::make_shared<Derived>();
    const WeakPtr<Derived> derived = owner;
    WeakPtr<Base> base = derived;
    EXPECT_EQ(base.lock().get(), static_cast<Base*>(owner.get()));
    // The std::weak_ptr is a temporary; the link stays valid after it because owner still holds
    // the object.
    WeakPtr<Base> fromWeak = std::weak_ptr<Derived>(owner);
    EXPECT_FALSE(fromWeak.expired());
    base.reset();
    EXPECT_TRUE(base.expired());
    EXPECT_FALSE(derived.expired());
}
