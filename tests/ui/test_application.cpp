/*
 * Checks that an exception thrown while Qt delivers an event ends up as one message through the
 * callback given to Application, instead of leaving the delivering call. main builds the
 * Application with a callback that appends each message to a list, and the test object holds that
 * same list by reference and empties it before each row. Each row chooses how the event arrives
 * and what is thrown, then checks the message text and that a later ordinary event adds nothing.
 */
#include "application.h"
#include "commanderror.h"
#include "directorytesting.h"
#include "platformerror.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

using namespace frostloom;

namespace {

// An object whose every event of one type fails the way the row says.
class Failing final : public QObject
{
public:
    explicit Failing(std::function<void()> fault) : m_fault(std::move(fault)) {}

    bool event(QEvent *event) override
    {
        // Only QEvent::User throws, so events of any other type pass straight on to
        // QObject::event.
        if (event->type() == QEvent::User)
            m_fault();
        return QObject::event(event);
    }

private:
    std::function<void()> m_fault;
};

// "program's own" gives a PlatformError; any other kind goes to Fault, which throws bad_alloc for
// "no memory" and a filesystem_error otherwise.
std::function<void()> FaultOfKind(const QString &kind)
{
    if (kind == QLatin1String("program's own"))
        return [] { throw PlatformError(QStringLiteral("Cannot enter the directory \"x\".")); };
    return Fault(kind);
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestApplication(QStringList &messages) : m_messages(messages) {}

private slots:
    void init() { m_messages.clear(); }

    void anExceptionFromAnEventIsShownNotThrown_data();
    void anExceptionFromAnEventIsShownNotThrown();

private:
    QStringList &m_messages;
};

void TestApplication::anExceptionFromAnEventIsShownNotThrown_data()
{
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("a sent event, the program's own error") << "sent"
                                                           << "program's own"
                                                           << R"(Cannot enter the directory "x".)";
    QTest::newRow("a posted event, a library's error") << "posted"
                                                       << "file system error"
                                                       << "Cannot convert character sequence";
    QTest::newRow("a queued call, no memory") << "queued"
                                              << "no memory"
                                              << "Out of memory";
}

void TestApplication::anExceptionFromAnEventIsShownNotThrown()
{
    QFETCH(QString, delivery);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    // Were the exception let through, it would unwind out of the calls below and fail the test,
    // where in the program it would unwind through Qt's event loop.
    Failing receiver(FaultOfKind(fault));
    if (delivery == QLatin1String("sent")) {
        QEvent event(QEvent::User);
        // The row expects sendEvent to report the event as handled, although the receiver threw
        // before returning.
        QCOMPARE(QCoreApplication::sendEvent(&receiver, &event), true);
    } else if (delivery == QLatin1String("posted")) {
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    } else {
        // A queued functor arrives as a meta-call event rather than QEvent::User, so here the
        // functor itself throws, not Failing::event.
        QMetaObject::invokeMethod(&receiver, FaultOfKind(fault), Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));

    // The next event is delivered as ever.
    QObject plain;
    QEvent next(QEvent::User);
    QCoreApplication::sendEvent(&plain, &next);
    QCOMPARE(m_messages.size(), 1);
}

int main(int argc, char *argv[])
{
    QStringList messages;
    // The widget argument is ignored; only the text is kept, in the list the test object reads.
    Application app(argc, argv,
                    [&messages](QWidget *, const QString &message) { messages << message; });
    TestApplication test(messages);
    return QTest::qExec(&test, argc, argv);
}

#include "test_application.moc"
