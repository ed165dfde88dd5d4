/*
 * Checks that weak references and event subscriptions notice when a Tracked object is destroyed.
 * Listener plays both parts: it is the target of a Ref and the owner of event handlers, one of
 * which unsubscribes itself while the event is being raised.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/Event.h"

namespace {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};

struct Listener : Tracked, IGreeter {
    int heard = 0;
    Event<int>* event = nullptr;
    void Hear(int value) { heard += value; }
    void HearAndLeave(int value) {
        heard += value;
        event->Unsubscribe(this, &Listener::HearAndLeave);
    }
    int Greet() override { return 7; }
};

}  // namespace

TEST(Ref, ReadsAsEmptyOnceItsTargetIsGoneAndThrowsWhenUsed) {
    auto listener = std::make_unique<Listener>();
    // IGreeter is not Tracked itself, so the Ref has to learn of the target's end through the
    // Listener it is made from.
    Ref<IGreeter> greeter = listener.get();
    Ref<Listener> same = listener.get();
    EXPECT_TRUE(greeter);
    EXPECT_EQ(greeter->Greet(), 7);
    listener.reset();
    EXPECT_FALSE(greeter);
    EXPECT_FALSE(same);
    EXPECT_EQ(greeter.Get(), nullptr);
    EXPECT_THROW(greeter->Greet(), EmptyRefError);
    // A new object in the reused slot does not revive the old ref.
    auto next = std::make_unique<Listener>();
    // The new object may get the old address, so comparing addresses could not tell the two apart.
    EXPECT_FALSE(same);
    EXPECT_TRUE(Ref<Listener>(next.get()));
}

TEST(Event, RaisesOverASnapshotAndSkipsDeadOwners) {
    Event<int> event;
    auto a = std::make_unique<Listener>();
    auto b = std::make_unique<Listener>();
    a->event = &event;
    event.Subscribe(a.get(), &Listener::HearAndLeave);
    event.Subscribe(b.get(), &Listener::Hear);
    event.Raise(2);
    event.Raise(3);
    EXPECT_EQ(a->heard, 2);  // removed itself during the first raise
    // b hears 2 + 3 = 5: a's leaving during the first raise must not make the loop skip b.
    EXPECT_EQ(b->heard, 5);

    b.reset();
    event.Raise(1);  // b is gone and is skipped
    EXPECT_TRUE(event.Empty());
}

TEST(Event, RemovesByOwnerAndMethodPair) {
    Event<int> event;
    Listener a;
    event.Subscribe(&a, &Listener::Hear);
    event.Subscribe(&a, &Listener::HearAndLeave);
    event.Unsubscribe(&a, &Listener::Hear);
    a.event = &event;
    event.Raise(4);
    // 4 and not 8, since Hear was removed and its sibling with the same owner stayed.
    EXPECT_EQ(a.heard, 4);
    EXPECT_TRUE(event.Empty());
}
