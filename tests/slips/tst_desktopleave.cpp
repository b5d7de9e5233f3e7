// Leaving the program halfway through typing, on a real desktop: the program minimised by the
// window manager, another program clicked or reached by Alt+Tab, and coming back by the window
// manager, a click on the title, on the cell or on another cell. Nothing is stored while the
// program is away; the cell or box is as the clerk left it, a Hangul syllable included.
#include "AppTest.h"
#include "DesktopSteps.h"

using namespace desktop;

class TstDesktopLeave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { desktop::start(); }
    void editSurvivesLeaving_data();
    void editSurvivesLeaving();
};

void TstDesktopLeave::editSurvivesLeaving_data()
{
    QTest::addColumn<bool>("expense");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed"); // keys, as xdotool types them (Hangul through ibus)
    QTest::addColumn<QString>("shows"); // the cell's text, with what is composing
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("then");  // "5", "툐키" (xyzl), "Esc", "Enter"
    QTest::addColumn<QString>("after"); // stored at the end
    QTest::addColumn<bool>("maximised");
    const auto row = [](const char *name, bool expense, int col, const char *typed, const char *shows,
                        const char *leave, const char *back, const char *then, const char *after, bool max = false) {
        QTest::newRow(name) << expense << col << QString(typed) << QString::fromUtf8(shows) << QString(leave)
                            << QString(back) << QString(then) << QString::fromUtf8(after) << max;
    };
    row("금액: minimised, restored, 5", true, 3, "1", "1", "minimise", "activate", "5", "15");
    row("금액: another program clicked, title, 5", true, 3, "1", "1", "other program", "title", "5", "15");
    row("금액: alt+tab, restored, Esc", true, 3, "1", "1", "alt+tab", "activate", "Esc", "50000");
    row("금액: another program clicked, the cell, Enter", true, 3, "1", "1", "other program", "cell", "Enter", "1");
    row("금액: minimised, restored by a click on another cell", true, 3, "1", "1", "minimise", "other cell", "", "1");
    row("금액 maximised: minimised, restored, 5", true, 3, "1", "1", "minimise", "activate", "5", "15", true);
    row("카드: minimised, restored, 5", false, 4, "1", "1", "minimise", "activate", "5", "15");
    row("카드: another program clicked, title, Esc", false, 4, "1", "1", "other program", "title", "Esc", "4200");
    row("카드 maximised: alt+tab, restored, 5", false, 4, "1", "1", "alt+tab", "activate", "5", "15", true);
    row("비고: minimised, restored, Hangul", false, 7, "djqk1", "어바1", "minimise", "activate", "툐키", "어바1툐키");
    row("비고: another program clicked, title, Hangul", false, 7, "djqk1", "어바1", "other program", "title", "툐키",
        "어바1툐키");
    row("비고 composing: minimised, restored, Hangul", false, 7, "djqk", "어바", "minimise", "activate", "툐키", "어바툐키");
    row("비고 composing: another program clicked, title, Hangul", false, 7, "djqk", "어바", "other program", "title",
        "툐키", "어바툐키");
    row("비고 composing: alt+tab, the cell, Esc", false, 7, "djqk", "어바", "alt+tab", "cell", "Esc", "");
    row("비고 composing maximised: minimised, restored, Hangul", false, 7, "djqk", "어바", "minimise", "activate", "툐키",
        "어바툐키", true);
    // Column 0: the slip's date box, a date half retyped; "after" is what the box shows at the end.
    row("전표일자: minimised, restored, 11", false, 0, "2025", "2025-12-16", "minimise", "activate", "11", "2025-11-16");
    row("전표일자: another program clicked, title, 11", false, 0, "2025", "2025-12-16", "other program", "title", "11",
        "2025-11-16");
}

// A slip loaded, a cell clicked and typed into, the program left and come back to: nothing is
// stored while it is away, the editor stays open with the text typed (a syllable composing
// included); the keys that follow go on from there, Esc gives back the stored value, and a
// click on another cell ends the edit as any click in the program does.
void TstDesktopLeave::editSurvivesLeaving()
{
    QFETCH(bool, expense);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, shows);
    QFETCH(QString, leave);
    QFETCH(QString, back);
    QFETCH(QString, then);
    QFETCH(QString, after);
    QFETCH(bool, maximised);
    EntryDesk d;
    QVERIFY(d.open(expense));
    OtherProgram other;
    QVERIFY(other.start(QPoint(d.m->frameGeometry().right() + 20, d.m->frameGeometry().top() + 40)));
    SlipEntry *w = d.entry;
    if (maximised) {
        MainDesk::frameOf(w)->showMaximized();
        QTRY_VERIFY(MainDesk::frameOf(w)->isMaximized());
    }
    fpSpread *g = w->spList;
    QLineEdit *box = w->hdField->dateBox()->box();
    const bool inBox = col == 0;
    const char *table = expense ? "expense_d" : "sale_d";
    const QString column = expense ? "total" : QString(col == 4 ? "card" : "bigo");
    const auto stored = [&] {
        if (inBox)
            return gConn->scalar("SELECT dealdate FROM sale_m WHERE sno = ?", {d.sno}).toString();
        return gConn->scalar(QString("SELECT %1 FROM %2 WHERE mno = ? AND seq = 1").arg(column, table), {d.sno}).toString();
    };
    const QString was = stored();
    Preedit preedit;
    QLineEdit *typedInto = inBox ? box : g->editor();
    typedInto->installEventFilter(&preedit);
    const auto showing = [&] { return typedInto->text() + preedit.text; };
    // The keys where the clerk typed: in the box, or in the cell with its editor open.
    const auto keysThere = [&] { return inBox ? box->hasFocus() : editorOn(g, col, 1); };
    const QString mainId = QString::number(d.m->winId());
    const int otherCol = 2;
    QString whileAway;
    bool editingAway = false;
    Steps s;
    const auto clickThere = [&] {
        return inBox ? owndesktop::clickInto(box) : clickVisible(g->viewport(), cellRect(g, col, 1));
    };
    s.add("a click on the cell", [] { return true; }, clickThere);
    s.add("typed", keysThere, [&] { return owndesktop::type(typed); });
    QString atLeave;
    s.add("the program left", [&] { return keysThere() && showing() == shows; }, [&] {
        atLeave = stored();
        if (leave == "minimise")
            return owndesktop::xdotool({"windowminimize", mainId});
        if (leave == "alt+tab")
            return owndesktop::keys({"alt+Tab"});
        return clickVisible(d.m) && owndesktop::clickAt(QPoint(0, 0)) // keeps the pointer off the program
               && owndesktop::xdotool({"mousemove", "--window", other.id, "20", "10", "click", "1"});
    });
    s.add("away", [&] {
        return !QApplication::activeWindow() && (leave != "minimise" || d.m->isMinimized());
    }, [&] {
        whileAway = stored();
        editingAway = (inBox || g->IsEditing()) && showing() == shows;
        return true;
    });
    s.add("back", [] { return true; }, [&] {
        if (back == "activate")
            return owndesktop::xdotool({"windowactivate", mainId});
        if (back == "title")
            return owndesktop::clickAt(QPoint(d.m->frameGeometry().center().x(), d.m->frameGeometry().top() + 8));
        if (back == "cell")
            return clickThere();
        return owndesktop::xdotool({"windowactivate", mainId});
    });
    if (back == "other cell")
        s.add("a click on another cell", [&] {
            // Back on the screen, not only active: the window system shows it under the pointer.
            const QPoint at = g->viewport()->mapToGlobal(cellRect(g, otherCol, 1).center());
            return d.m->isActiveWindow() && QApplication::topLevelAt(at) == d.m;
        }, [&] { return clickVisible(g->viewport(), cellRect(g, otherCol, 1)); });
    if (back == "other cell") {
        s.add("the edit ended once, on the cell clicked", [&] { return editorOn(g, otherCol, 1) && stored() == after; });
    } else {
        s.add("the cell as it was", [&] {
            return d.m->isActiveWindow() && !d.m->isMinimized() && keysThere() && showing() == shows;
        }, [&] {
            if (inBox)
                return owndesktop::type(then);
            if (then == "Esc")
                return owndesktop::keys({"Escape"});
            if (then == "Enter")
                return owndesktop::keys({"Return"});
            const QString keys = then == QString::fromUtf8("툐키") ? "xyzl" : then;
            return owndesktop::type(keys) && owndesktop::keys({"Return"});
        });
        if (inBox)
            s.add("the date as typed", [&] { return showing() == after; });
        else
            s.add("stored", [&] { return stored() == after && !g->editor()->isModified(); });
    }
    const QString failed = s.run();
    QWidget *f = QApplication::focusWidget();
    QVERIFY2(failed.isEmpty(),
             qPrintable(failed + "; stored " + stored() + ", the cell shows " + showing()
                        + QString(", editing %1 at %2,%3").arg(g->IsEditing()).arg(g->ActiveCol()).arg(g->ActiveRow())
                        + "; keys in " + (f ? f->objectName() + " " + f->metaObject()->className() : QString("nothing"))));
    // A cell stores nothing until its edit ends; the date box stores each whole date as it is
    // typed, and leaving adds nothing to that.
    QCOMPARE(whileAway, inBox ? atLeave : was);
    QVERIFY2(editingAway, "the editor was closed while the program was away");
    QCOMPARE(inBox ? showing() : stored(), after);
    if (then == "Esc")
        QCOMPARE(showing(), expense ? QString("50000") : was == "" ? QString("") : was);
    if (!inBox)
        QCOMPARE(gConn->scalar("SELECT dealdate FROM " + QString(expense ? "expense_m" : "sale_m") + " WHERE sno = ?",
                               {d.sno}).toString(),
                 kSlipDay);
}

PELMORA_DESKTOP_TEST_MAIN(TstDesktopLeave)

#include "tst_desktopleave.moc"
