/*
 * Pins down what Signal and its delegates promise: who is called, in which order, how often, and
 * what happens when the list changes during a call. MakeDelegate binds a free function, or an
 * object and a method; Connect files the delegate by priority and sequence number, and Invoke
 * walks the list. The callbacks append to the shared g_log, which the tests compare as a whole, so
 * a missing, extra or misplaced call shows up. The fixture empties that log before each test and
 * holds three listeners by KelvoPointer, whose reference block lets a delegate notice that its
 * object is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "delegate.h"
#include "kelvopointer.h"
#include "kelvosignal.h"

using KUTL::KelvoPointer;
using KUTL::MakeDelegate;
using KUTL::Signal;

namespace {

using Log = std::vector<std::string>;
Log g_log;

struct Listener {
    explicit Listener(std::string name) : m_name(std::move(name)) {}
    virtual ~Listener() = default;
    void OnEvent() { g_log.push_back(m_name); }
    void OnOther() { g_log.push_back(m_name + ".other"); }
    void OnValue(int value) { g_log.push_back(m_name + ":" + std::to_string(value)); }
    void OnValueConst(int value) const { g_log.push_back(m_name + " const:" + std::to_string(value)); }
    // Returns a pointer so that a test can tell a real result from the empty one a delegate gives
    // once its object is gone.
    KelvoPointer<int> Make(const int& value) { return KelvoPointer<int>(new int(value)); }
    // Logs, then runs the hook, which acts on the signal in mid-walk.
    void OnHook() {
        g_log.push_back(m_name);
        // Calling an empty std::function throws, so a listener without a hook only logs.
        if (m_hook) m_hook();
    }
    std::string m_name;
    std::function<void()> m_hook;
};

struct SpecialListener : Listener {
    using Listener::Listener;
    void OnSpecial(int value) { g_log.push_back(m_name + " special:" + std::to_string(value)); }
};

void FreeEvent() { g_log.push_back("free"); }
void FreeValue(int value) { g_log.push_back("free:" + std::to_string(value)); }

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    KelvoPointer<Listener> a{new Listener("a")};
    KelvoPointer<Listener> b{new Listener("b")};
    KelvoPointer<Listener> c{new Listener("c")};
};

}  // namespace

TEST_F(SignalTest, EquivalentDelegateSubscribesOnce) {
    Signal<> signal;
    signal.Connect(MakeDelegate(a, &Listener::OnEvent));
    signal.Connect(MakeDelegate(a, &Listener::OnEvent));
    signal.Connect(MakeDelegate(&FreeEvent));
    signal.Connect(MakeDelegate(&FreeEvent));
    EXPECT_EQ(signal.GetSubscriptionCount(), 2u);
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"a", "free"}));
}

// Lower priorities run first: b at -1, then the four at 0 in the order they were connected, then a
// at 5. Whether a delegate holds a function or a method makes no difference to that order, and c
// appears twice because its two methods are different delegates.
TEST_F(SignalTest, CallsInPriorityThenSubscriptionOrder) {
    KelvoPointer<SpecialListener> special(new SpecialListener("s"));
    Signal<int> signal;
    signal.Connect(MakeDelegate(c, &Listener::OnValue), 0, false);
    signal.Connect(MakeDelegate(a, &Listener::OnValue), 5, false);
    signal.Connect(MakeDelegate(&FreeValue), 0, false);
    signal.Connect(MakeDelegate(b, &Listener::OnValue), -1, false);
    signal.Connect(MakeDelegate(special, &SpecialListener::OnSpecial), 0, false);
    signal.Connect(MakeDelegate(c, &Listener::OnValueConst), 0, false);
    signal.Invoke(7);
    EXPECT_EQ(g_log, (Log{"b:7", "c:7", "free:7", "s special:7", "c const:7", "a:7"}));
}

TEST_F(SignalTest, ReconnectWithOtherSettingsReplacesTheSubscription) {
    Signal<> signal;
    signal.Connect(MakeDelegate(b, &Listener::OnEvent));
    Signal<>::Entry first = signal.Connect(MakeDelegate(a, &Listener::OnEvent), 0, false);
    Signal<>::Entry same = signal.Connect(MakeDelegate(a, &Listener::OnEvent), 0, false);
    // Connecting again with the same settings changes nothing: the entry stays in place and no
    // sequence number is used up.
    EXPECT_EQ(same.GetData().sequenceNumber, first.GetData().sequenceNumber);
    EXPECT_EQ(&same.GetData(), &first.GetData());
    EXPECT_EQ(same.GetSignal(), &signal);

    // A changed setting replaces the old entry and moves it to the end. b has number 0 and a had
    // 1, so the replacement gets 2, while the count stays at two.
    Signal<>::Entry oneShot = signal.Connect(MakeDelegate(a, &Listener::OnEvent), 0, true);
    EXPECT_EQ(signal.GetSubscriptionCount(), 2u);
    EXPECT_EQ(oneShot.GetData().sequenceNumber, 2);
    EXPECT_TRUE(oneShot.GetData().oneShot);
    // Now subscribed after b, and only once.
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"b", "a", "b"}));
}

TEST_F(SignalTest, DisconnectRemovesOnlyAnEquivalentSubscription) {
    Signal<> signal;
    signal.Connect(MakeDelegate(a, &Listener::OnEvent));
    signal.Connect(MakeDelegate(&FreeEvent));
    // Object and method must both match: here the object is right and the method wrong, on the
    // next line the other way round.
    EXPECT_FALSE(signal.Disconnect(MakeDelegate(a, &Listener::OnOther)));
    EXPECT_FALSE(signal.Disconnect(MakeDelegate(b, &Listener::OnEvent)));
    EXPECT_EQ(signal.GetSubscriptionCount(), 2u);

    EXPECT_TRUE(signal.Disconnect(MakeDelegate(a, &Listener::OnEvent)));
    EXPECT_FALSE(signal.Disconnect(MakeDelegate(a, &Listener::OnEvent)));
    EXPECT_TRUE(signal.Disconnect(MakeDelegate(&FreeEvent)));
    signal.Invoke();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SignalTest, OneShotIsCalledByTheFirstInvokeOnly) {
    Signal<> signal;
    signal.Connect(MakeDelegate(a, &Listener::OnEvent), 0, true);
    signal.Connect(MakeDelegate(b, &Listener::OnEvent), 0, false);
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"a", "b", "b"}));
    // The spent one-shot is removed from the list, not merely passed over.
    EXPECT_EQ(signal.GetSubscriptionCount(), 1u);
}

TEST_F(SignalTest, DroppedEntryKeepsTheSubscription) {
    Signal<> signal;
    {
        // An entry is only a view of the subscription; the end of both copies does not disconnect
        // it.
        Signal<>::Entry entry = signal.Connect(MakeDelegate(a, &Listener::OnEvent));
        Signal<>::Entry copy = entry;
    }
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"a"}));
}

TEST_F(SignalTest, DelegatesOfAnObjectThatIsGoneAreSkipped) {
    Signal<> signal;
    signal.Connect(MakeDelegate(a, &Listener::OnEvent));
    signal.Connect(MakeDelegate(b, &Listener::OnEvent));
    // From here on the delegate is passed over by Invoke, but its subscription stays in the list,
    // which is why the Disconnect below still returns true.
    a.GetReferenceCount()->Release();
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"b"}));
    // Still found to disconnect by an equivalent delegate.
    EXPECT_TRUE(signal.Disconnect(MakeDelegate(a, &Listener::OnEvent)));

    auto make = MakeDelegate(b, &Listener::Make);
    EXPECT_EQ(*make.Invoke(3), 3);
    b.GetReferenceCount()->Release();
    EXPECT_FALSE(make.Invoke(3));
}

TEST_F(SignalTest, ALiveObjectAtADeadSubscribersAddressTakesItsPlace) {
    Listener object("x");
    Signal<> signal;
    // The false means the pointer does not own the object, which lives on the stack and must not
    // be deleted.
    KelvoPointer<Listener> first(&object, false);
    signal.Connect(MakeDelegate(first, &Listener::OnEvent));
    first.GetReferenceCount()->Release();  // the first holder is gone

    // This delegate has a reference block of its own but the same address and method, so it falls
    // on the dead subscriber's place. Had the old delegate been kept as equivalent, the count
    // would still be one but the log would stay empty.
    signal.Connect(MakeDelegate(&object, &Listener::OnEvent));
    EXPECT_EQ(signal.GetSubscriptionCount(), 1u);
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"x"}));
}

TEST_F(SignalTest, RawAddressDelegateNeitherOwnsNorDiffersInOrder) {
    Listener object("raw");
    auto first = MakeDelegate(&object, &Listener::OnEvent);
    auto second = MakeDelegate(&object, &Listener::OnEvent);
    // A raw address gives a block without ownership, so the end of the delegate leaves the stack
    // object alone.
    EXPECT_EQ(first.GetObject().GetReferenceCount()->GetOwnsFlag(), 0);
    // Different blocks: not equal, yet neither orders before the other, so a
    // fresh delegate serves to disconnect.
    EXPECT_FALSE(first.Equals(second));
    EXPECT_FALSE(first.Less(second));
    EXPECT_FALSE(second.Less(first));
    Signal<> signal;
    signal.Connect(first);
    EXPECT_TRUE(signal.Disconnect(second));
}

TEST_F(SignalTest, DelegateComparison) {
    auto member = MakeDelegate(a, &Listener::OnEvent);
    // A copied KelvoPointer shares the block of the original, which is what makes these two
    // delegates equal; two delegates made from a raw address are not.
    auto sameBlock = MakeDelegate(KelvoPointer<Listener>(a), &Listener::OnEvent);
    auto otherMember = MakeDelegate(a, &Listener::OnOther);
    auto function = MakeDelegate(&FreeEvent);
    EXPECT_EQ(member.Kind(), 1);
    EXPECT_EQ(function.Kind(), 0);
    EXPECT_TRUE(member.Equals(sameBlock));
    EXPECT_FALSE(member.Equals(otherMember));
    EXPECT_FALSE(member.Equals(function));
    EXPECT_FALSE(function.Equals(member));
    EXPECT_TRUE(function.Equals(MakeDelegate(&FreeEvent)));
    // Exactly one of the two must order before the other. Which one is left open, so the test asks
    // only that the answers differ.
    EXPECT_NE(member.Less(otherMember), otherMember.Less(member));
    // Plain functions order before class methods.
    EXPECT_TRUE(function.Less(member));
    EXPECT_FALSE(member.Less(function));

    // The delegates above hold references too, so only the change in the count is checked, not its
    // value.
    const int32_t before = a.GetReferenceCount()->GetCount();
    auto clone = member.Clone();
    EXPECT_EQ(a.GetReferenceCount()->GetCount(), before + 1);
    EXPECT_TRUE(clone->Equals(member));
    clone.reset();
    EXPECT_EQ(a.GetReferenceCount()->GetCount(), before);
}

TEST_F(SignalTest, ChangesFromInsideACallbackKeepTheWalkValid) {
    Signal<> signal;
    auto hookA = MakeDelegate(a, &Listener::OnHook);
    auto hookB = MakeDelegate(b, &Listener::OnHook);
    auto hookC = MakeDelegate(c, &Listener::OnHook);
    signal.Connect(hookA);
    signal.Connect(hookB);
    signal.Connect(hookC);

    // a removes itself and b; a newcomer waits for the next walk.
    KelvoPointer<Listener> late(new Listener("late"));
    // Runs while the signal is walking its list at a. Removing the running entry and the next one
    // must still let the walk reach c, so the first Invoke logs a and c. The newcomer has a later
    // sequence number and follows c in the second.
    a->m_hook = [&] {
        signal.Disconnect(hookA);
        signal.Disconnect(hookB);
        signal.Connect(MakeDelegate(late, &Listener::OnEvent));
    };
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"a", "c"}));
    g_log.clear();
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"c", "late"}));

    // Clearing ends the walk; the signal stays usable.
    g_log.clear();
    // late stands after c in the list and is not called any more once c has cleared it.
    c->m_hook = [&] { signal.Clear(); };
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"c"}));
    EXPECT_EQ(signal.GetSubscriptionCount(), 0u);
    // Clear also restarts the numbering, so the next subscription gets 0.
    EXPECT_EQ(signal.Connect(hookA).GetData().sequenceNumber, 0);
}

TEST_F(SignalTest, OneShotThatReconnectsItselfStaysSubscribed) {
    Signal<> signal;
    auto hook = MakeDelegate(a, &Listener::OnHook);
    signal.Connect(hook, 0, true);
    // Swaps the one-shot for a lasting subscription while it is being called. Dropping the
    // one-shot must not take the new entry with it, or the second Invoke would log nothing.
    a->m_hook = [&] { signal.Connect(hook, 0, false); };
    signal.Invoke();
    a->m_hook = nullptr;
    signal.Invoke();
    EXPECT_EQ(g_log, (Log{"a", "a"}));
}

TEST_F(SignalTest, CopyingASignalCopiesItsSubscriptions) {
    Signal<int> original;
    original.Connect(MakeDelegate(b, &Listener::OnValue));
    original.Connect(MakeDelegate(a, &Listener::OnValue), 0, true);
    Signal<int> copy = original;
    // The copy has its own list, so it still calls b. One-shots are spent separately too: the copy
    // uses up its a at 1, while the original's a is still waiting at 3.
    original.Disconnect(MakeDelegate(b, &Listener::OnValue));
    copy.Invoke(1);
    copy.Invoke(2);
    original.Invoke(3);
    EXPECT_EQ(g_log, (Log{"b:1", "a:1", "b:2", "a:3"}));

    Signal<int> assigned;
    assigned.Connect(MakeDelegate(c, &Listener::OnValue));
    assigned = copy;
    // Assignment replaces the old list and takes over the numbering. The copy had given out 0 and
    // 1, so c gets 2 although only b is still listed; a surviving c would have kept its own 0.
    EXPECT_EQ(assigned.Connect(MakeDelegate(c, &Listener::OnValue)).GetData().sequenceNumber, 2);
}

TEST_F(SignalTest, KelvoPointerArgumentsAndResultsPassThrough) {
    Signal<KelvoPointer<Listener>, float> signal;
    struct Receiver {
        void On(KelvoPointer<Listener> who, float amount) {
            // The parameter is taken by value, so it holds a reference of its own during the call.
            // The count is above 1 here and back at 1 after Invoke, which shows that none is left
            // behind.
            m_count = who.GetReferenceCount()->GetCount();
            g_log.push_back(who->m_name + " " + std::to_string(static_cast<int>(amount)));
        }
        int32_t m_count = 0;
    } receiver;
    signal.Connect(MakeDelegate(&receiver, &Receiver::On));
    signal.Invoke(a, 2.0f);
    EXPECT_EQ(g_log, (Log{"a 2"}));
    EXPECT_GT(receiver.m_count, 1);
    EXPECT_EQ(a.GetReferenceCount()->GetCount(), 1);
}
