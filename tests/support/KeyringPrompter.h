#pragma once
// The keyring's prompt window stood in for on the test's private session bus: every prompt the
// keyring asks for is taken and held, unanswered, until the test lets it go; it is answered
// then as dismissed, or after a minute at the latest. A login that waited for a prompt would
// wait as long as that.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

class HeldPrompter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.keyring.internal.Prompter")
public:
    // The keyring is asked for a second at most per start, a prompt is held for a minute: a
    // wait bounded by the program stays well below this, on a loaded two-core machine too.
    static constexpr qint64 MomentMs = 15000;

    HeldPrompter()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("held-prompter")))
    {
    }
    // Takes the keyring's prompter name on a connection of its own.
    bool registerOnBus()
    {
        return m_bus.isConnected()
               && m_bus.registerObject(QStringLiteral("/org/gnome/keyring/Prompter"), this,
                                       QDBusConnection::ExportAllSlots)
               && m_bus.registerService(QStringLiteral("org.gnome.keyring.SystemPrompter"));
    }
    int asked = 0;
    int answered = 0;
    // Answers every prompt held so far, dismissed.
    void release()
    {
        for (const QDBusMessage &msg : std::as_const(m_held)) {
            m_bus.send(msg.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                            QStringLiteral("dismissed")));
            ++answered;
        }
        m_held.clear();
    }

public slots:
    void BeginPrompting(const QDBusObjectPath &, const QDBusMessage &msg) { hold(msg); }
    void PerformPrompt(const QDBusObjectPath &, const QString &, const QVariantMap &, const QString &,
                       const QDBusMessage &msg)
    {
        hold(msg);
    }
    void StopPrompting(const QDBusObjectPath &) {}

private:
    void hold(const QDBusMessage &msg)
    {
        ++asked;
        msg.setDelayedReply(true);
        m_held << msg;
        QTimer::singleShot(60000, this, [this] { release(); });
    }
    QDBusConnection m_bus;
    QList<QDBusMessage> m_held;
};
