#pragma once
// The keyring's prompt window stood in for on the test's private session bus: every prompt the
// keyring asks for is taken and held, unanswered, until the test lets it go; it is answered
// then as dismissed. A step that finishes while nothing was asked did not wait for a prompt,
// however long the machine took for it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QVariantMap>

class HeldPrompter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.keyring.internal.Prompter")
public:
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
    }
    QDBusConnection m_bus;
    QList<QDBusMessage> m_held;
};
