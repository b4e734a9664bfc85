#pragma once

#include <QObject>

#include <vector>

namespace olv {

/// A notification with many subscribers. A subscription is the pair (handler code,
/// instance); the same pair is never held twice, and firing calls the subscribers
/// from the last added to the first, so a window that subscribed late (and may
/// depend on earlier ones) hears the news before them.
class TMultiEvent
{
public:
    /// Handler code: a plain function that receives the subscribed instance and the
    /// event being fired. Member handlers are adapted by TMultiNotifyEvent::Add.
    using Code = void (*)(void* instance, TMultiEvent& event);

    struct Subscription
    {
        Code code = nullptr;
        void* instance = nullptr;
        friend bool operator==(const Subscription&, const Subscription&) = default;
    };

    TMultiEvent() = default;
    TMultiEvent(const TMultiEvent&) = delete;
    TMultiEvent& operator=(const TMultiEvent&) = delete;
    virtual ~TMultiEvent() = default;

    void Add(Code code, void* instance);
    void Remove(Code code, void* instance);
    /// Position of the pair counting subscriptions from 0, searched from the last
    /// one backwards; -1 when not subscribed.
    int IndexOf(const Subscription& pair) const;
    int Count() const { return static_cast<int>(m_subscriptions.size()); }
    /// Calls Invoke for every subscription, last added first. A handler may remove
    /// itself or others while the event fires; removed subscriptions are not called.
    void Fire();

protected:
    /// Called once per subscription; the base only checks it was given one.
    virtual void Invoke(const Subscription* subscription);

private:
    std::vector<Subscription> m_subscriptions;
};

/// The ordinary "something changed" notification: every handler receives Sender.
class TMultiNotifyEvent : public TMultiEvent
{
public:
    QObject* Sender = nullptr;

    /// Subscribes member function Handler of instance, e.g.
    /// `event.Add<&TfrmTrade::WorkAreaChanged>(this)`.
    template <auto Handler, typename T> void Add(T* instance)
    {
        TMultiEvent::Add(&trampoline<Handler, T>, instance);
    }
    template <auto Handler, typename T> void Remove(T* instance)
    {
        TMultiEvent::Remove(&trampoline<Handler, T>, instance);
    }
    template <auto Handler, typename T> int IndexOf(T* instance) const
    {
        return TMultiEvent::IndexOf({&trampoline<Handler, T>, instance});
    }
    using TMultiEvent::Add;
    using TMultiEvent::IndexOf;
    using TMultiEvent::Remove;

    void Fire(QObject* sender);

protected:
    void Invoke(const Subscription* subscription) override;

private:
    template <auto Handler, typename T> static void trampoline(void* instance, TMultiEvent& event)
    {
        (static_cast<T*>(instance)->*Handler)(static_cast<TMultiNotifyEvent&>(event).Sender);
    }
};

} // namespace olv
