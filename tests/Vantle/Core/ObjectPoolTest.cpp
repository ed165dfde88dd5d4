/*
 * Follows pooled objects through create, take, release and destroy by comparing the pool's own
 * counts with counters raised by its actions. Two smaller helpers are covered as well: a weak
 * reference that must not keep its object alive, and a lock that counts nested locks. The counters
 * are captured by reference, so each log has to outlive the calls made on its pool.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "LogGuard.h"
#include "Vantle/Core/Collections/ObjectPool.h"
#include "Vantle/Core/SharedLock.h"
#include "Vantle/Core/WeakRef.h"

// The tests' view of a pool: the objects it made and has not destroyed, free or taken, and the free ones.
struct ObjectPoolProbe {
    template <class T>
    static int CountAll(const ObjectPool<T>& pool) {
        return pool.countAll;
    }
    template <class T>
    static int CountActive(const ObjectPool<T>& pool) {
        // The total includes the free objects, so the taken ones are what remains: 3 made with 1
        // free means 2 taken.
        return pool.countAll - CountInactive(pool);
    }
    template <class T>
    static int CountInactive(const ObjectPool<T>& pool) {
        return static_cast<int>(pool.objectStack.size());
    }
};

namespace {

struct PoolLog {
    int created = 0, released = 0, destroyed = 0;
};

// Each object holds its creation number, which makes a reused one easy to tell from a new one. The
// limit has an effect only together with the destroy action; without it the argument is ignored.
ObjectPool<std::shared_ptr<int>> MakePool(PoolLog& log, bool withDestroy, int limit) {
    auto create = [&log] { return std::make_shared<int>(++log.created); };
    auto release = [&log](std::shared_ptr<int>&) { ++log.released; };
    if (!withDestroy) return ObjectPool<std::shared_ptr<int>>(create, release);
    return ObjectPool<std::shared_ptr<int>>(
        create, release, [&log](std::shared_ptr<int>&) { ++log.destroyed; }, limit);
}

}  // namespace

TEST(ObjectPool, ReusesReleasedObjectsAndDestroysThoseBeyondItsLimit) {
    PoolLog log;
    auto pool = MakePool(log, true, 2);
    auto a = pool.Take();
    EXPECT_EQ(ObjectPoolProbe::CountAll(pool), 1);
    EXPECT_EQ(ObjectPoolProbe::CountActive(pool), 1);
    pool.Release(a);
    // The released object is handed out again, so the create action has still run only once.
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(log.created, 1);

    // Three objects are now taken while the limit is 2. The first two releases fill the free
    // stack, and the third destroys its object, which lowers the total from 3 to 2.
    auto b = pool.Take(), c = pool.Take();
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(ObjectPoolProbe::CountAll(pool), 2);
    EXPECT_EQ(ObjectPoolProbe::CountInactive(pool), 2);
}

TEST(ObjectPool, ACreateThatThrowsCountsNothing) {
    bool fail = true;
    ObjectPool<int> pool(
        [&fail] {
            if (fail) throw std::runtime_error("no object");
            return 1;
        },
        [](int&) {});
    // An object may be counted only after its creation succeeded; otherwise this failed take would
    // show up as one taken object for good.
    EXPECT_THROW(pool.Take(), std::runtime_error);
    EXPECT_EQ(ObjectPoolProbe::CountAll(pool), 0);
    fail = false;
    pool.Take();
    EXPECT_EQ(ObjectPoolProbe::CountActive(pool), 1);
}

TEST(ObjectPool, ASecondReleaseInARowIsRefusedWithAnError) {
    PoolLog log;
    auto pool = MakePool(log, false, 0);
    auto a = pool.Take();
    pool.Release(a);
    ExpectLoggedError("already released to pool");
    // The refused object must not be stored a second time. If it were, the two takes below would
    // hand the same object to two users.
    pool.Release(a);
    EXPECT_EQ(ObjectPoolProbe::CountInactive(pool), 1);
    EXPECT_NE(pool.Take(), pool.Take());
}

TEST(ObjectPool, ClearingKeepsCountingTakenObjectsOnlyWithADestroyAction) {
    PoolLog log;
    auto pool = MakePool(log, true, 0);
    auto taken = pool.Take();
    pool.Release(pool.Take());
    // Two objects exist, one taken and one free. Clearing destroys the free one and leaves the
    // taken one in the count, so the total goes from 2 to 1.
    pool.ClearAll();
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(ObjectPoolProbe::CountAll(pool), 1);
    pool.Dispose();  // warns: "Some objects not released properly in pool ObjectPool  (1)"

    PoolLog forgetful;
    auto plain = MakePool(forgetful, false, 0);
    auto out = plain.Take();
    // With no destroy action the total drops to 0 although one object is still out.
    plain.ClearAll();
    EXPECT_EQ(ObjectPoolProbe::CountAll(plain), 0);
}

TEST(WeakRef, ForgetsItsObjectOnceTheOwnerDropsIt) {
    WeakRef<int> ref;
    EXPECT_EQ(ref.Obj(), nullptr);
    auto owned = std::make_shared<int>(3);
    ref.Set(owned);
    EXPECT_EQ(*ref.Obj(), 3);
    owned.reset();
    EXPECT_EQ(ref.Obj(), nullptr);
    auto again = std::make_shared<int>(4);
    ref.Set(again);
    // Forgets the object while its owner still holds it, unlike the reset above, where the object
    // itself went away.
    ref.Null();
    EXPECT_EQ(ref.Obj(), nullptr);
}

TEST(SharedLock, RunsItsCallbacksOnTheFirstLockAndTheLastUnlock) {
    SharedLock lock;
    int locked = 0, unlocked = 0;
    lock.onLocked.Subscribe(nullptr, [&] { ++locked; });
    lock.onUnlocked.Subscribe(nullptr, [&] { ++unlocked; });
    lock.Lock();
    lock.Lock();
    lock.Unlock();
    EXPECT_TRUE(lock.IsLocked());
    // The lock is two deep, so the first unlock only lowers the depth and this second one runs the
    // callback.
    lock.Unlock();
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(unlocked, 1);
    lock.Lock();
    lock.Lock();
    // Ends both levels at once and still runs the unlock callback a single time, taking its count
    // from 1 to 2.
    lock.ForceUnlock();
    EXPECT_EQ(unlocked, 2);
    lock.Lock();
    EXPECT_EQ(locked, 3);
    // Reset while locked runs nothing and drops the callbacks.
    lock.Reset();
    EXPECT_FALSE(lock.IsLocked());
    // The callbacks are gone after the reset, so a full lock and unlock leaves the counts at 3 and
    // 2.
    lock.Lock();
    lock.Unlock();
    EXPECT_EQ(locked, 3);
    EXPECT_EQ(unlocked, 2);
}
