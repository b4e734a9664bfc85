#include "MultiEvent.h"

#include <stdexcept>

namespace olv {

void TMultiEvent::Add(Code code, void* instance)
{
    if (IndexOf({code, instance}) < 0) {
        m_subscriptions.push_back({code, instance});
    }
}

void TMultiEvent::Remove(Code code, void* instance)
{
    const int index = IndexOf({code, instance});
    if (index >= 0) {
        m_subscriptions.erase(m_subscriptions.begin() + index);
    }
}

int TMultiEvent::IndexOf(const Subscription& pair) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (m_subscriptions[static_cast<std::size_t>(i)] == pair) {
            return i;
        }
    }
    return -1;
}

void TMultiEvent::Fire()
{
    // Handlers may subscribe or unsubscribe while the event fires (a window closing
    // in response, say). Walk a snapshot and skip pairs that have gone meanwhile, so
    // nobody is called twice or after leaving.
    const std::vector<Subscription> snapshot = m_subscriptions;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (IndexOf(*it) >= 0) {
            Invoke(&*it);
        }
    }
}

void TMultiEvent::Invoke(const Subscription* subscription)
{
    if (subscription == nullptr || subscription->code == nullptr) {
        throw std::invalid_argument("TMultiEvent::Invoke needs a subscription");
    }
}

void TMultiNotifyEvent::Invoke(const Subscription* subscription)
{
    TMultiEvent::Invoke(subscription);
    subscription->code(subscription->instance, *this);
}

void TMultiNotifyEvent::Fire(QObject* sender)
{
    Sender = sender;
    TMultiEvent::Fire();
}

} // namespace olv
