#pragma once
// A list of delegate subscriptions of one signature. Invoke calls them in
// priority order (lower first), then in order of subscription.
//
// Subscribers are identified by value: connecting an equivalent delegate again
// keeps one subscription, and Disconnect with an equivalent delegate removes
// it. Delegates whose object is gone are skipped.
//
// Connect, Disconnect and Clear may be called from a callback during Invoke:
// a subscription removed during the walk is not called after its removal, and
// one added during the walk is first called by the next Invoke. Copying a
// signal copies its subscriptions.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "callback.h"
#include "signaldata.h"

namespace KUTL {

template <typename... A>
class Signal {
public:
    using Delegate = delegate_internal::Callback<void, A...>;

    // The record of one Connect. Dropping it disconnects nothing.
    class Entry {
    public:
        Entry(std::shared_ptr<SignalData> data, std::unique_ptr<Delegate> delegate, const Signal* signal)
            : m_data(std::move(data)), m_delegate(std::move(delegate)), m_signal(signal) {}
        Entry(const Entry& other)
            : m_data(other.m_data), m_delegate(other.m_delegate->Clone()), m_signal(other.m_signal) {}
        Entry& operator=(const Entry& other) {
            if (this != &other) {
                m_data = other.m_data;
                m_delegate = other.m_delegate->Clone();
                m_signal = other.m_signal;
            }
            return *this;
        }

        const SignalData& GetData() const { return *m_data; }
        const Delegate& GetDelegate() const { return *m_delegate; }
        const Signal* GetSignal() const { return m_signal; }

    private:
        std::shared_ptr<SignalData> m_data;
        std::unique_ptr<Delegate> m_delegate;
        const Signal* m_signal;
    };

    Signal() = default;
    Signal(const Signal& other) { CopyFrom(other); }
    Signal& operator=(const Signal& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~Signal() { Clear(); }

    // Subscribes a clone of the delegate. An equivalent subscription with the
    // same settings is kept as it is; with other settings it is replaced and
    // gets a new sequence number. So is one whose object is gone, when the
    // given delegate's object is alive (a new object at a dead one's address).
    Entry Connect(const Delegate& delegate, int32_t priority = 0, bool oneShot = false) {
        auto found = FindSubscription(delegate);
        if (found != m_subscriptions.end()) {
            const std::shared_ptr<SignalData>& data = found->second;
            const bool replacesDead = !found->first->Target().alive && delegate.Target().alive;
            if (data->priority == priority && data->oneShot == oneShot && !replacesDead)
                return Entry(data, delegate.Clone(), this);
            Disconnect(delegate);
        }
        auto data = std::make_shared<SignalData>();
        data->priority = priority;
        data->sequenceNumber = m_nextSequenceNumber++;
        data->oneShot = oneShot;
        m_subscriptions.emplace(delegate.Clone(), data);
        m_calls.emplace(data, std::shared_ptr<const Delegate>(delegate.Clone()));
        return Entry(data, delegate.Clone(), this);
    }

    // Removes the subscription equivalent to the delegate; false when none.
    bool Disconnect(const Delegate& delegate) {
        auto found = FindSubscription(delegate);
        if (found == m_subscriptions.end()) return false;
        m_calls.erase(found->second);
        m_subscriptions.erase(found);
        return true;
    }

    void Invoke(A... args) {
        const uint64_t walkClears = m_clears;
        const int32_t walkEnd = m_nextSequenceNumber;
        auto it = m_calls.begin();
        while (it != m_calls.end()) {
            // Held for the step: the callback may disconnect itself.
            std::shared_ptr<SignalData> data = it->first;
            std::shared_ptr<const Delegate> delegate = it->second;
            if (data->sequenceNumber < walkEnd) {
                delegate->Invoke(args...);
                if (m_clears != walkClears) return;
                if (data->oneShot) RemoveSubscription(data);
            }
            it = m_calls.upper_bound(data);
        }
    }

    // Removes every subscription and restarts the sequence numbers.
    void Clear() {
        m_calls.clear();
        m_subscriptions.clear();
        m_nextSequenceNumber = 0;
        ++m_clears;
    }

    std::size_t GetSubscriptionCount() const { return m_subscriptions.size(); }

private:
    struct DelegateOrder {
        using is_transparent = void;
        static const Delegate* Raw(const std::unique_ptr<Delegate>& d) { return d.get(); }
        static const Delegate* Raw(const Delegate* d) { return d; }
        template <typename L, typename R>
        bool operator()(const L& a, const R& b) const {
            return Raw(a)->Less(*Raw(b));
        }
    };
    struct CallOrder {
        bool operator()(const std::shared_ptr<SignalData>& a, const std::shared_ptr<SignalData>& b) const {
            if (a->priority != b->priority) return a->priority < b->priority;
            return a->sequenceNumber < b->sequenceNumber;
        }
    };

    // The subscription equivalent to the delegate. A delegate made on an
    // already emptied pointer has no object address to order by; it still
    // finds the subscription bound to the same block and member function.
    auto FindSubscription(const Delegate& delegate) {
        auto found = m_subscriptions.find(&delegate);
        if (found != m_subscriptions.end() || delegate.Target().alive) return found;
        for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it)
            if (it->first->Equals(delegate)) return it;
        return m_subscriptions.end();
    }

    // Removes the subscription of this data, if it is still there.
    void RemoveSubscription(const std::shared_ptr<SignalData>& data) {
        auto call = m_calls.find(data);
        if (call == m_calls.end() || call->first != data) return;
        auto found = m_subscriptions.find(call->second.get());
        if (found != m_subscriptions.end() && found->second == data) m_subscriptions.erase(found);
        m_calls.erase(call);
    }

    void CopyFrom(const Signal& other) {
        for (const auto& [data, delegate] : other.m_calls) {
            auto copy = std::make_shared<SignalData>(*data);
            m_subscriptions.emplace(delegate->Clone(), copy);
            m_calls.emplace(copy, std::shared_ptr<const Delegate>(delegate->Clone()));
        }
        m_nextSequenceNumber = other.m_nextSequenceNumber;
    }

    std::map<std::unique_ptr<Delegate>, std::shared_ptr<SignalData>, DelegateOrder> m_subscriptions;
    std::map<std::shared_ptr<SignalData>, std::shared_ptr<const Delegate>, CallOrder> m_calls;
    int32_t m_nextSequenceNumber = 0;
    // Counts Clear calls, so a walk knows when its signal was cleared under it.
    uint64_t m_clears = 0;
};

}  // namespace KUTL
