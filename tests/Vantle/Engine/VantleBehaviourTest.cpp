#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Core/Log.h"
#include "LogGuard.h"
#include "SingletonProbe.h"
#include "Vantle/Engine/Singleton.h"
#include "Vantle/Engine/VantleBehaviour.h"

// The tests' view of the tick registry, in registration order; an emptied entry waits for the next cleanup.
struct VantleBehaviourProbe {
    static const std::vector<VantleBehaviour*>& Instances() { return VantleBehaviour::instances; }
};

namespace {

std::vector<std::string> ticks;

class Ticker : public VantleBehaviour {
public:
    std::string label;
    std::function<void()> onTick;

    bool Initialize() override {
        if (!VantleBehaviour::Initialize()) return false;
        callTick = true;
        callLateTick = true;
        return true;
    }

protected:
    void Tick() override {
        ticks.push_back(label);
        if (auto call = onTick) call();
    }
    void LateTick() override { ticks.push_back(label + ":late"); }
};

Ticker& MakeTicker(const std::string& label, SceneObject* parent = nullptr) {
    auto& ticker = SceneObject::Create(label, parent)->AddComponent<Ticker>();
    ticker.label = label;
    ticker.Initialize();
    return ticker;
}

size_t LiveEntries() {
    size_t count = 0;
    for (auto* entry : VantleBehaviourProbe::Instances()) count += entry != nullptr;
    return count;
}

}  // namespace

class TickRegistry : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        VantleBehaviour::CleanupInstances();
        ticks.clear();
    }
};

TEST_F(TickRegistry, ACreatedComponentIsFirstTickedInTheNextPass) {
    Ticker& a = MakeTicker("a");
    a.onTick = [] {
        static bool once = false;
        if (!once) MakeTicker("b");
        once = true;
    };
    VantleBehaviour::CallTick();
    EXPECT_EQ(ticks, std::vector<std::string>{"a"});
    ticks.clear();
    VantleBehaviour::CallTick();
    EXPECT_EQ(ticks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TickRegistry, ADestroyedComponentIsSkippedAndItsEntryStaysEmptyUntilCleanup) {
    Ticker& a = MakeTicker("a");
    Ticker& b = MakeTicker("b");
    MakeTicker("c");
    a.onTick = [&b] { SceneObject::Destroy(&b.Object()); };
    size_t before = VantleBehaviourProbe::Instances().size();
    VantleBehaviour::CallTick();
    EXPECT_EQ(ticks, (std::vector<std::string>{"a", "c"}));

    Frames(1);  // destruction runs at the end of the frame: the entry is emptied in place
    EXPECT_EQ(VantleBehaviourProbe::Instances().size(), before);
    EXPECT_EQ(LiveEntries(), before - 1);
    VantleBehaviour::CleanupInstances();
    EXPECT_EQ(VantleBehaviourProbe::Instances().size(), before - 1);
}

TEST_F(TickRegistry, InactiveDisabledAndDisposedComponentsAreNotTicked) {
    Ticker& hidden = MakeTicker("hidden");
    Ticker& off = MakeTicker("off");
    Ticker& gone = MakeTicker("gone");
    hidden.Object().SetActive(false);
    off.SetEnabled(false);
    gone.Dispose();
    VantleBehaviour::CallTick();
    EXPECT_TRUE(ticks.empty());

    hidden.Object().SetActive(true);
    off.SetEnabled(true);
    VantleBehaviour::CallTick();
    VantleBehaviour::CallLateTick();
    EXPECT_EQ(ticks, (std::vector<std::string>{"hidden", "off", "hidden:late", "off:late"}));
}

TEST_F(TickRegistry, AThrowingTickEndsOnlyItsOwnCall) {
    Ticker& a = MakeTicker("a");
    MakeTicker("b");
    a.onTick = [] { throw std::runtime_error("tick failed"); };
    ExpectLoggedError("tick failed");
    VantleBehaviour::CallTick();
    EXPECT_EQ(ticks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TickRegistry, InitializeRunsOnceAndDisposeDestroysTheObjectOnce) {
    Ticker& a = MakeTicker("a");
    EXPECT_FALSE(a.Initialize());
    Ref<SceneObject> object = &a.Object();
    a.Dispose();
    a.Dispose();
    EXPECT_TRUE(object->IsDestroyed());
    Frames(1);
    EXPECT_FALSE(object);

    // After DontDestroyOnDispose only the component goes.
    Ticker& b = MakeTicker("b");
    Ref<SceneObject> kept = &b.Object();
    b.DontDestroyOnDispose();
    b.Dispose();
    Frames(1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetComponent<Ticker>(), nullptr);
}

TEST_F(TickRegistry, RegisteringTwiceNamesTheObject) {
    Ticker& a = MakeTicker("twice");
    try {
        VantleBehaviour::RegisterInstance(&a);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "already registered twice");
    }
}

namespace {

struct Service : IDisposable {
    std::vector<std::string>* order = nullptr;
    std::string name;
    void Dispose() override { order->push_back(name); }
};
struct First : Service {};
struct Second : Service {};
struct NotDisposable {};

// Leaves the registry in its own Dispose, as the UI root, the standard windows and the camera manager do.
struct Leaving : IDisposable {
    int disposed = 0;
    void Dispose() override {
        ++disposed;
        Singleton::Leave(this);
    }
};

}  // namespace

TEST(SingletonRegistry, ReleaseAllDisposesNewestFirstAndLeavesNothing) {
    std::vector<std::string> order;
    First first;
    first.order = &order;
    first.name = "first";
    Second second;
    second.order = &order;
    second.name = "second";
    Singleton::RegisterInstance<First>(&first);
    Singleton::RegisterInstance<Second>(&second);
    EXPECT_EQ(Singleton::Get<First>(), &first);
    EXPECT_THROW(Singleton::RegisterInstance<First>(&first), std::runtime_error);

    Singleton::ReleaseAll();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(Singleton::Get<First>(), nullptr);
    EXPECT_FALSE(Singleton::Exists<Second>());
    Singleton::ReleaseAll();  // empty: nothing

    // Unregistering an absent type only warns.
    Singleton::UnregisterInstance<First>();
    Singleton::ReleaseInstance<First>(&first);
    EXPECT_EQ(order.size(), 2u);

    NotDisposable plain;
    Singleton::RegisterInstance<NotDisposable>(&plain);
    EXPECT_THROW(Singleton::ReleaseAll(), std::bad_cast);
    EXPECT_EQ(SingletonProbe::Count(), 0u);
}

TEST(SingletonRegistry, AnInstanceThatLeavesInItsDisposeIsReleasedWithoutAWarning) {
    std::vector<std::string> warnings;
    int sink = Log::AddSink([&warnings](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    Leaving released, byHand, alone;
    Singleton::RegisterInstance<Leaving>(&released);
    Singleton::ReleaseAll();  // as the application's quit does: the entry goes before the Dispose runs
    Singleton::RegisterInstance<Leaving>(&byHand);
    Singleton::ReleaseInstance<Leaving>(&byHand);
    Singleton::RegisterInstance<Leaving>(&alone);
    alone.Dispose();  // leaving by itself empties the entry too
    EXPECT_FALSE(Singleton::Exists<Leaving>());
    // One that was replaced leaves the newer instance registered.
    Singleton::RegisterInstance<Leaving>(&byHand);
    released.Dispose();
    EXPECT_EQ(Singleton::Get<Leaving>(), &byHand);
    Singleton::ReleaseAll();
    Log::RemoveSink(sink);
    EXPECT_EQ(released.disposed + byHand.disposed + alone.disposed, 5);
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    // Unregistering what is not there is still a fault worth a warning.
    warnings.clear();
    sink = Log::AddSink([&warnings](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    Singleton::UnregisterInstance<Leaving>();
    Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is not registered"), std::string::npos) << warnings[0];
}
