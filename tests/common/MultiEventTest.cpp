/*
 * Checks a notify event that holds many subscribers. It fires them from the newest to the oldest,
 * passing on the sender. It stores each instance and handler pair once, and it copes with
 * subscribers that leave while it is firing. Each Listener appends its calls to a shared log, and
 * may take a listener off the event from inside its own handler.
 */
#include "common/MultiEvent.h"

#include <QTest>

using olv::TMultiNotifyEvent;

namespace {

// Each call appends the name to *log, followed by ":" and the sender's object name when there is a
// sender. When removeOnFire is set, the call also unsubscribes that listener's changed handler
// from event, so log and event must both be set before firing.
struct Listener
{
    QString name;
    QStringList* log = nullptr;
    TMultiNotifyEvent* event = nullptr;
    Listener* removeOnFire = nullptr;

    // With a null sender only the name is logged, e.g. "A".
    void changed(QObject* sender)
    {
        *log << name + (sender ? QLatin1Char(':') + sender->objectName() : QString());
        if (removeOnFire) {
            event->Remove<&Listener::changed>(removeOnFire);
        }
    }
    void other(QObject*) { *log << name + QStringLiteral("-other"); }
};

} // namespace

class MultiEventTest : public QObject
{
    Q_OBJECT

private slots:
    void firesLastSubscriberFirstWithTheSender();
    void keepsEachPairOnce();
    void removalWhileFiringSkipsTheRemoved();
};

void MultiEventTest::firesLastSubscriberFirstWithTheSender()
{
    QStringList log;
    TMultiNotifyEvent event;
    // Aggregate initialisation sets only name and log, so event and removeOnFire stay null and
    // changed never removes anything.
    Listener a{"A", &log}, b{"B", &log}, c{"C", &log};
    event.Add<&Listener::changed>(&a);
    event.Add<&Listener::changed>(&b);
    event.Add<&Listener::changed>(&c);
    QObject sender;
    sender.setObjectName("dm");
    event.Fire(&sender);
    QCOMPARE(log, QStringList({"C:dm", "B:dm", "A:dm"}));
    QCOMPARE(event.Sender, &sender);
}

void MultiEventTest::keepsEachPairOnce()
{
    QStringList log;
    TMultiNotifyEvent event;
    Listener a{"A", &log}, b{"B", &log};
    event.Add<&Listener::changed>(&a);
    event.Add<&Listener::changed>(&b);
    event.Add<&Listener::changed>(&a); // already there: no second A
    event.Add<&Listener::other>(&a);   // another handler of the same instance is another pair
    // Three pairs remain: A.changed, B.changed and A.other. The second Add of A.changed is
    // ignored.
    QCOMPARE(event.Count(), 3);
    QCOMPARE(event.IndexOf<&Listener::changed>(&a), 0);
    // A new pair goes to the end, so indexes follow the order of adding while Fire runs from the
    // last index down.
    QCOMPARE(event.IndexOf<&Listener::other>(&a), 2);
    QCOMPARE(event.IndexOf<&Listener::other>(&b), -1);

    event.Remove<&Listener::changed>(&b);
    event.Remove<&Listener::changed>(&b); // not subscribed any more: nothing happens
    event.Fire(nullptr);
    // A.changed and A.other remain. Firing from the end logs "A-other" first, and the null sender
    // leaves both names bare.
    QCOMPARE(log, QStringList({"A-other", "A"}));
}

void MultiEventTest::removalWhileFiringSkipsTheRemoved()
{
    QStringList log;
    TMultiNotifyEvent event;
    Listener a{"A", &log, &event}, b{"B", &log, &event}, c{"C", &log, &event};
    c.removeOnFire = &a; // C runs first and takes A off the list
    b.removeOnFire = &b; // B leaves while being called
    event.Add<&Listener::changed>(&a);
    event.Add<&Listener::changed>(&b);
    event.Add<&Listener::changed>(&c);
    event.Fire(nullptr);
    // C runs first and removes A, then B removes itself. A is gone before its turn comes, so it
    // never logs, and only C stays subscribed.
    QCOMPARE(log, QStringList({"C", "B"}));
    QCOMPARE(event.Count(), 1);
}

QTEST_APPLESS_MAIN(MultiEventTest)
#include "MultiEventTest.moc"
