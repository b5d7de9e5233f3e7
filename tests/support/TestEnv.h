#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

// A private program folder and settings folder for one test: every path the program uses
// points into a temporary folder, nothing touches the user's own files.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    QString home() const;       // program folder
    QString config() const;     // settings folder (…/Pelmora)
    QString root() const { return m_dir.path(); }
    // Key file and main database with the whole schema; the key is empty for a plain file.
    bool createDatabase(const QByteArray &key = QByteArray("test-key-0123456789"));
    // Opens gConn on the created database (OpenDB), no prompt of the engine check.
    bool openDatabase();
    void closeDatabase();
    QString dbFile() const;
    QByteArray key() const { return m_key; }
    // Puts a notice program in place that writes down each text it is asked to show, one per
    // line; returns the file it writes to.
    QString recordNotices();
    // The lines of that file once every notice asked for so far has been written: the notice
    // program is started detached, and none of it runs any more (or there are atLeast lines
    // already). The third argument, once a number of tries, is not used.
    static QStringList noticeLines(const QString &log, int atLeast = 0, int = 0);

private:
    QTemporaryDir m_dir;
    QByteArray m_key;
};

// Answers the modal message boxes that the code under test opens, and records them.
// Each box is answered with the next button of the queue (by its text, e.g. "&Yes", "OK",
// or a standard button name "Yes", "No", "Ok", "Cancel"); when the queue is empty, the
// default button.
class BoxAnswerer
{
public:
    BoxAnswerer();
    ~BoxAnswerer();
    void answer(const QStringList &buttons) { m_queue += buttons; }
    // Custom handling of any modal widget that is not a message box.
    void onOtherModal(std::function<void(QWidget *)> f) { m_other = std::move(f); }
    struct Box { QString title; QString text; QString icon; };
    QList<Box> boxes;
    QStringList texts() const;
    void clear() { boxes.clear(); }

private:
    void poll();
    QTimer *m_timer;
    QStringList m_queue;
    std::function<void(QWidget *)> m_other;
};
