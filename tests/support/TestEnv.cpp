/*
 * Gives each test a temporary folder and points the program's home, settings, data, lock and drive
 * variables into it; the destructor closes the database. createDatabase writes the key file and
 * the main database there, and openDatabase reopens it with the same key. recordNotices installs a
 * script named Merulin that appends to a log, and noticeLines waits on that script. BoxAnswerer
 * polls every 20 ms for the active modal widget, records each message box and clicks a queued,
 * default or first button.
 */
#include "TestEnv.h"
#include "StandIn.h"
#include "core/db/DbKey.h"
#include "core/db/DbSchema.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <sys/stat.h>

TestEnv::TestEnv()
{
    qputenv("PELMORA_HOME", (m_dir.path() + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toLocal8Bit());
    qputenv("PELMORA_LOCK_DIR", (m_dir.path() + "/locks").toLocal8Bit());
    qputenv("PELMORA_DRIVE_DIR", (m_dir.path() + "/drives").toLocal8Bit());
    QDir().mkpath(home());
    QDir().mkpath(config());
    // The engine check always passes in tests unless a test says otherwise.
    SetMDACVersionSource([] { return QStringLiteral("3.4.1"); });
}

TestEnv::~TestEnv() { closeDatabase(); }

QString TestEnv::home() const { return m_dir.path() + "/home"; }
QString TestEnv::config() const { return m_dir.path() + "/config/Pelmora"; }
QString TestEnv::dbFile() const { return home() + "/DBS/dbMain.mdb"; }

bool TestEnv::createDatabase(const QByteArray &key)
{
    // The key is kept even if a later step fails; openDatabase uses it, so it is empty until
    // createDatabase has been called.
    m_key = key;
    QDir().mkpath(config());
    QFile f(DbKey::KeyFilePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(key);
    f.close();
    ::chmod(QFile::encodeName(DbKey::KeyFilePath()).constData(), 0600);
    for (const char *sub : {"DBS", "FormIni", "ExpExcel", "Image"})
        QDir().mkpath(home() + "/" + sub);
    // The error text is dropped; the caller learns only whether the database was made.
    QString err;
    return DbSchema::CreateMainDatabase(dbFile(), key, &err);
}

bool TestEnv::openDatabase() { return OpenDB(dbFile(), m_key, false); }

void TestEnv::closeDatabase() { CloseDB(); }

QString TestEnv::recordNotices()
{
    const QString bin = root() + "/bin";
    QDir().mkpath(bin);
    const QString log = root() + "/notices.txt";
    QFile script(bin + "/Merulin");
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write the notice program");
    // Only the first argument is written, one line per call, appended so every notice of the test
    // stays.
    script.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PELMORA_BIN_DIR", bin.toLocal8Bit());
    ResetNoticeState();
    return log;
}

// The program path comes from the log's folder, matching recordNotices where both sit under
// root(). With atLeast 2, one line written and one Merulin still running, it keeps waiting; a
// second line or no Merulin left ends the wait. After 60 s the lines present are returned anyway.
QStringList TestEnv::noticeLines(const QString &log, int atLeast, int)
{
    const QString program = QFileInfo(log).path() + "/bin/Merulin";
    auto lines = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    (void)QTest::qWaitFor([&] { return (atLeast > 0 && lines().size() >= atLeast) || !ProgramRunning(program); },
                          60000);
    return lines();
}

// The timer has no parent and fires only while an event loop runs, such as a box's own exec or a
// QTest wait.
BoxAnswerer::BoxAnswerer() : m_timer(new QTimer)
{
    QObject::connect(m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer->start(20);
}

BoxAnswerer::~BoxAnswerer() { delete m_timer; }

QStringList BoxAnswerer::texts() const
{
    QStringList out;
    for (const Box &b : boxes)
        out << b.text;
    return out;
}

void BoxAnswerer::poll()
{
    // Only the topmost modal widget is handled per tick; one that is not a message box goes to
    // m_other when set, else stays open.
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        return;
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box) {
        if (m_other)
            m_other(w);
        return;
    }
    if (!box->isVisible())
        return;
    QString icon;
    switch (box->icon()) {
    case QMessageBox::Information: icon = "info"; break;
    case QMessageBox::Warning: icon = "warn"; break;
    case QMessageBox::Question: icon = "question"; break;
    case QMessageBox::Critical: icon = "critical"; break;
    default: icon = "none";
    }
    boxes.push_back({box->windowTitle(), box->text(), icon});
    QAbstractButton *target = nullptr;
    // One queue entry is used up per box even when no button matches it: with {"Yes"} on a box
    // that has only OK, button(Yes) is null, no text equals Yes, and the default button is
    // clicked.
    if (!m_queue.isEmpty()) {
        const QString want = m_queue.takeFirst();
        static const QMap<QString, QMessageBox::StandardButton> names{
            {"Yes", QMessageBox::Yes}, {"No", QMessageBox::No}, {"Ok", QMessageBox::Ok},
            {"Cancel", QMessageBox::Cancel}, {"Retry", QMessageBox::Retry}};
        if (names.contains(want))
            target = box->button(names[want]);
        // Text is compared whole, mnemonic '&' included; when several buttons match, the last one
        // wins.
        if (!target)
            for (QAbstractButton *b : box->buttons())
                if (b->text() == want)
                    target = b;
    }
    if (!target)
        target = box->defaultButton();
    if (!target && !box->buttons().isEmpty())
        target = box->buttons().first();
    if (target)
        target->click();
    else
        box->close();
}
