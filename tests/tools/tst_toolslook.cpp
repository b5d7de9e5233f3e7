// The boxes of the program and of its outside programs read Korean and carry the program's icon:
// the set-up every main() runs, then the closing box of a tool and the program's own boxes.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/util/AppStart.h"
#include "core/util/modCMDialog.h"
#include "core/util/modMsgBox.h"
#include "platform/AppLook.h"
#include "platform/RegistryStore.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

struct Seen {
    QString title;
    QStringList buttons;
    QImage icon;
};

// Runs `show`, which opens one modal box, and reads the box while it is up; answers it with
// its last button.
Seen readBox(const std::function<void()> &show)
{
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen.title = box->windowTitle();
        // Without the mnemonic: "예(&Y)" reads 예.
        static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$|&"));
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text().remove(mnemonic);
        seen.icon = box->windowIcon().pixmap(32).toImage();
        box->buttons().last()->click();
    });
    poll.start();
    show();
    return seen;
}

bool hasHangul(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            return true;
    return false;
}

} // namespace

class TstToolsLook : public QObject
{
    Q_OBJECT
    QImage programIcon;

private slots:
    void initTestCase()
    {
        qunsetenv("PELMORA_QUIET");
        AppLook::Prepare(*qApp);
        programIcon = AppLook::ProgramIcon().pixmap(32).toImage();
        QVERIFY(!programIcon.isNull());
    }
    void boxesReadKorean_data();
    void boxesReadKorean();
    void setUpTwiceKeepsOneStyle();
    void downloadErrorReadsKorean();
    void fileDialogsReadKorean_data();
    void fileDialogsReadKorean();
};

void TstToolsLook::boxesReadKorean_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("backup done") << "tool ok" << "데이터 백업" << QStringList{"확인"};
    QTest::newRow("update failed") << "tool failed" << "최신버전 업데이트" << QStringList{"확인"};
    QTest::newRow("program notice") << "info" << "사업장" << QStringList{"확인"};
    QTest::newRow("program warning") << "warn" << "오류" << QStringList{"확인"};
    QTest::newRow("program question") << "question" << "삭제" << QStringList{"예", "아니요"};
}

void TstToolsLook::boxesReadKorean()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    int rc = -1;
    const Seen seen = readBox([&] {
        if (kind == "tool ok")
            rc = AppLook::ToolFinish(true, title, "백업이 완료되었습니다.");
        else if (kind == "tool failed")
            rc = AppLook::ToolFinish(false, title, "새 버전을 내려받지 못했습니다.");
        else if (kind == "info")
            MsgInfo("저장되었습니다.", title);
        else if (kind == "warn")
            MsgWarn("저장하지 못했습니다.", title);
        else
            MsgYesNo("삭제하시겠습니까?", title);
    });
    QCOMPARE(seen.title, title);
    QStringList got = seen.buttons, want = buttons;
    got.sort();
    want.sort();
    QCOMPARE(got, want);
    QVERIFY2(seen.icon == programIcon, "the box carries another icon than the program's");
    if (kind.startsWith("tool"))
        QCOMPARE(rc, kind == "tool ok" ? 0 : 1);
}

// The program prepares its application once; tests and tools may call the set-up again.
void TstToolsLook::setUpTwiceKeepsOneStyle()
{
    QStyle *before = QApplication::style();
    PrepareApplication(*qApp);
    QCOMPARE(QApplication::style(), before);
    QCOMPARE(QApplication::font().family(), AppLook::InterfaceFamily());
    const QPalette pal = QApplication::palette();
    QVERIFY(AppLook::Contrast(pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText)) >= 4.5);
}

// The update manager shows what its download program reports; that program runs the same
// set-up, so Qt's own error texts reach the box in Korean.
void TstToolsLook::downloadErrorReadsKorean()
{
    TestEnv env;
    const QString dir = env.root() + "/Kestrova";
    QDir().mkpath(dir);
    for (const char *f : {"Tamrisk", "Brasque"})
        QVERIFY(QFile::copy(qEnvironmentVariable("PELMORA_BIN_DIR") + "/" + f, dir + "/" + f));
    RegistryStore::SaveSetting("Tamrisk", "Config", "FileURL", "dalvo_ravik.exe");
    RegistryStore::SaveSetting("Tamrisk", "Config", "UpdateSource", "file:///nonexistent-folder");
    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("PELMORA_QUIET", "1");
    pe.insert("LANG", "C");
    p.setProcessEnvironment(pe);
    p.start(dir + "/Tamrisk");
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QStringList lines = err.mid(err.indexOf("새 버전을 내려받지 못했습니다.")).trimmed().split('\n');
    // The message, the address, then the download program's report.
    QVERIFY2(lines.size() >= 3, qPrintable(err));
    QCOMPARE(lines[0], QString("새 버전을 내려받지 못했습니다."));
    QVERIFY2(hasHangul(lines.last()), qPrintable(lines.last()));
}

void TstToolsLook::fileDialogsReadKorean_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("disk backup: folder to back up to") << "backup folder";
    QTest::newRow("background: logo picture") << "picture";
    QTest::newRow("print to file: file name") << "save";
}

// The file and folder dialogs, opened as the program and its outside programs open them, with
// the Korean words in their texts and in their file list: a folder's kind and its date.
void TstToolsLook::fileDialogsReadKorean()
{
    QFETCH(QString, dialog);
    TestEnv env;
    const QString dir = env.root() + "/보관";
    QVERIFY(QDir().mkpath(dir + "/USB"));
    struct {
        QStringList texts;
        QString kind, date, dateWanted;
        bool listed = false;
    } seen;
    QTimer poll;
    poll.setInterval(20);
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        auto *tree = dlg->findChild<QTreeView *>();
        QAbstractItemModel *m = tree ? tree->model() : nullptr;
        if (m && dlg->directory().absolutePath() != dir)
            dlg->setDirectory(dir);
        const QModelIndex root = tree ? tree->rootIndex() : QModelIndex();
        int row = -1;
        for (int r = 0; m && r < m->rowCount(root); ++r)
            if (m->index(r, 0, root).data().toString() == "USB")
                row = r;
        if (row < 0 && ++waited < 250)
            return; // the list is read in the background
        poll.stop();
        if (row >= 0) {
            seen.listed = true;
            seen.kind = m->index(row, 2, root).data().toString();
            seen.date = m->index(row, 3, root).data().toString();
            seen.dateWanted = QLocale(QLocale::Korean).toString(QFileInfo(dir + "/USB").lastModified(), QLocale::ShortFormat);
            for (int c = 0; c < m->columnCount(root); ++c)
                seen.texts << m->headerData(c, Qt::Horizontal).toString();
        }
        for (QLabel *l : dlg->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty())
                seen.texts << l->text();
        for (QPushButton *b : dlg->findChildren<QPushButton *>())
            if (b->isVisible())
                seen.texts << b->text();
        dlg->reject();
    });
    poll.start();
    if (dialog == "backup folder") // as the backup program asks for the disk backup's folder
        QFileDialog::getExistingDirectory(nullptr, QStringLiteral("백업할 폴더를 선택하세요"), dir);
    else if (dialog == "picture")
        ShowOpenDialog(nullptr, QStringLiteral("Logo 이미지 변경"), QString(), QString());
    else // as the print dialog asks for the file to print to
        QFileDialog::getSaveFileName(nullptr, QStringLiteral("파일로 인쇄"), dir);
    QVERIFY2(seen.listed, "the dialog never listed the folder");
    QCOMPARE(seen.kind, QString("폴더"));
    QCOMPARE(seen.date, seen.dateWanted);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
    for (const QString &t : seen.texts)
        QVERIFY2(!t.contains(latin) && hasHangul(t), qPrintable("not Korean: " + t));
}

PELMORA_TEST_MAIN(TstToolsLook)
#include "tst_toolslook.moc"
