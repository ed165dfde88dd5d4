/*
 * Raises events on a messenger whose listeners append to one shared string, so a single comparison
 * checks who was called, how often and in what order. The recorders also change the messenger from
 * inside a call: they leave, add a listener, destroy another owner or throw. The tests show that
 * typed listeners come before any-event ones and that equality of owner and method, or of owner
 * and key, decides what a removal finds.
 */
#include <gtest/gtest.h>

#include <string>

#include "EventMessengerProbe.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

enum class DoorEventType { _First = 4200, Opened = 4201, Closed = 4202 };

struct Recorder : Tracked {
    std::string name;
    std::string* log = nullptr;
    EventMessenger* messenger = nullptr;
    explicit Recorder(std::string name, std::string* log) : name(std::move(name)), log(log) {}

    // Only the last two digits of the type are written: 4201 gives 1, so recorder "a" writes "a1
    // ".
    void Hear(const IEvent& e) { *log += name + std::to_string(e.EventType() % 100) + " "; }
    void HearAndLeave(const IEvent& e) {
        // Writes before leaving, so the log shows that the call took place. The removal has to
        // name this same method, because a registration of Hear for the same owner is a different
        // one.
        Hear(e);
        messenger->RemoveListener(e.EventType(), this, &Recorder::HearAndLeave);
    }
    void HearAndAddAny(const IEvent& e) {
        Hear(e);
        messenger->AddAnyEventListener(this, &Recorder::Hear);
    }
    void Throw(const IEvent&) { throw std::runtime_error("listener failed"); }
};

constexpr int32_t Opened = 4201;
constexpr int32_t Closed = 4202;

}  // namespace

TEST(EventMessenger, CallsTypedListenersInOrderThenAnyEventListeners) {
    std::string log;
    EventMessenger events;
    Recorder a("a", &log), b("b", &log), any("*", &log);
    // Registered first but called last: any-event listeners run after the typed ones of the same
    // raise. Closed has no typed listener, so that raise adds only "*2 ".
    events.AddAnyEventListener(&any, &Recorder::Hear);
    events.AddListener(Opened, &a, &Recorder::Hear);
    events.AddListener(Opened, &b, &Recorder::Hear);
    events.AddListener(Opened, &a, &Recorder::Hear);
    events.Raise(SimpleEvent(DoorEventType::Opened));
    events.Raise(SimpleEvent(Closed));
    EXPECT_EQ(log, "a1 b1 a1 *1 *2 ");

    // Removal takes the last equal registration: a, b, a becomes a, b.
    log.clear();
    events.RemoveListener(Opened, &a, &Recorder::Hear);
    events.RemoveListener(Opened, &b, &Recorder::HearAndLeave);  // never added: nothing changes
    events.RemoveListener(Closed, &a, &Recorder::Hear);          // no entry: nothing changes
    events.Raise(SimpleEvent(Opened));
    EXPECT_EQ(log, "a1 b1 *1 ");

    events.RemoveListener(Opened, &a, &Recorder::Hear);
    events.RemoveListener(Opened, &b, &Recorder::Hear);
    EXPECT_FALSE(EventMessengerProbe::HasEntry(events, Opened));
}

TEST(EventMessenger, ARaiseWalksTheListenersRegisteredWhenItBegan) {
    std::string log;
    EventMessenger events;
    Recorder leaver("L", &log), adder("A", &log), late("x", &log);
    leaver.messenger = adder.messenger = &events;
    events.AddListener(Opened, &leaver, &Recorder::HearAndLeave);
    events.AddListener(Opened, &adder, &Recorder::HearAndAddAny);
    // The leaver removes itself in the middle of the walk, and the adder behind it must still get
    // its turn.
    events.Raise(SimpleEvent(Opened));
    // The any-event listener added by a typed one hears the same event.
    EXPECT_EQ(log, "L1 A1 A1 ");

    log.clear();
    // Takes out the any-event registration made during the first raise. The next raise adds it
    // again, so A writes twice, once typed and once as an any-event listener, while L is gone.
    events.RemoveAnyEventListener(&adder, &Recorder::Hear);
    events.Raise(SimpleEvent(Opened));
    EXPECT_EQ(log, "A1 A1 ");
}

TEST(EventMessenger, AListenerRemovedDuringARaiseIsStillCalledWhileItsOwnerLives) {
    std::string log;
    EventMessenger events;
    auto gone = std::make_unique<Recorder>("g", &log);
    Recorder kept("k", &log);
    struct Remover : Tracked {
        EventMessenger* events;
        std::unique_ptr<Recorder>* gone;
        Recorder* kept;
        void Act(const IEvent&) {
            // Both recorders lose their registration during the raise, but only one is destroyed.
            // The kept one still writes "k1 " because this raise had already begun, while the
            // destroyed one must be skipped or the call would reach freed memory.
            events->RemoveListener(Opened, kept, &Recorder::Hear);
            events->RemoveListener(Opened, gone->get(), &Recorder::Hear);
            gone->reset();
        }
    } remover;
    remover.events = &events;
    remover.gone = &gone;
    remover.kept = &kept;
    Recorder* goneRaw = gone.get();
    events.AddListener(Opened, &remover, &Remover::Act);
    events.AddListener(Opened, goneRaw, &Recorder::Hear);
    events.AddListener(Opened, &kept, &Recorder::Hear);
    events.Raise(SimpleEvent(Opened));
    EXPECT_EQ(log, "k1 ");
}

TEST(EventMessenger, AThrowingListenerEndsTheRaiseAndKeepsTheRegistrations) {
    std::string log;
    EventMessenger events;
    Recorder thrower("t", &log), after("a", &log);
    events.AddListener(Opened, &thrower, &Recorder::Throw);
    events.AddListener(Opened, &after, &Recorder::Hear);
    events.AddAnyEventListener(&after, &Recorder::Hear);
    // The exception leaves through Raise, so neither the typed listener behind the thrower nor the
    // any-event listener runs and the log stays empty.
    EXPECT_THROW(events.Raise(SimpleEvent(Opened)), std::runtime_error);
    EXPECT_EQ(log, "");
    EXPECT_EQ(EventMessengerProbe::ListenerCount(events, Opened), 2u);

    // Disposing drops typed and any-event listeners alike, yet the messenger can be used again.
    // The one listener added afterwards accounts for the single "a1 ".
    events.Dispose();
    events.Raise(SimpleEvent(Opened));
    events.AddListener(Opened, &after, &Recorder::Hear);
    events.Raise(SimpleEvent(Opened));
    EXPECT_EQ(log, "a1 ");
}

TEST(EventMessenger, KeyedListenersCompareByOwnerAndKeyAndEventsCarryTheirValues) {
    EventMessenger events;
    int total = 0;
    // Only the address of this variable matters: together with the owner it identifies the
    // registration.
    static const char key = 0;
    auto listener = [&](const IEvent& e) { total += e.As<SimpleEvent<int, std::string>>()->value; };
    events.AddListener(Closed, EventDelegate(&total, &key, listener));
    events.Raise(SimpleEvent<int, std::string>(DoorEventType::Closed, 5, "five"));
    // A delegate without a callback is enough for the removal, since owner and key match. The
    // second raise therefore adds nothing and the total stays 5.
    events.RemoveListener(Closed, EventDelegate(&total, &key, nullptr));
    events.Raise(SimpleEvent<int, std::string>(Closed, 5, "five"));
    EXPECT_EQ(total, 5);
    EXPECT_EQ(SimpleEvent(DoorEventType::Closed).EventType(), 4202);
}
