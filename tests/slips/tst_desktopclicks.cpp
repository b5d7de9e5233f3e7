// The clerk's clicks and keys on a real desktop: an X display with a window manager, the pointer
// and keys sent through the window system by xdotool, the program's own main window with its
// rules installed, the database read back. A click outside an open pop-up (each kind of
// drop-down list, the calendar with its month menu and year box, the period picker with its
// calendar) closes every pop-up it lands outside of and acts once on what it landed on; the
// click after it acts once too. After the program is minimised and restored, the keys are
// where the clerk left them. A pop-up window is not minimised on its own.
#include "AppTest.h"
#include "DesktopSteps.h"

using namespace desktop;

class TstDesktopClicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { desktop::start(); }
    void outsideClickActsOnce_data();
    void outsideClickActsOnce();
    void newSlipAfterListClosed();
    void keysAfterRestore_data();
    void keysAfterRestore();
    void popupNotMinimisedAlone_data();
    void popupNotMinimisedAlone();
};

void TstDesktopClicks::outsideClickActsOnce_data()
{
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("landing");
    // "none": what each click does with no pop-up open.
    for (const char *popup : {"none", "office list", "calendar", "month menu", "year box", "period picker", "picker calendar"})
        for (const char *landing : {"cell", "date box", "button", "title button", "other window"})
            QTest::newRow(qPrintable(QString("%1, click on %2").arg(popup, landing))) << QString(popup)
                                                                                      << QString(landing);
    // The click handed on opens a pop-up of its own, which a click outside closes in turn.
    for (const char *popup : {"none", "office list"})
        QTest::newRow(qPrintable(QString("%1, click on a calendar button").arg(popup))) << QString(popup)
                                                                                        << QString("calendar button");
}

// The slip list with its slips: a pop-up opened, a click outside it, then a click on 조회. Every
// pop-up has gone; what was clicked outside took the click once (a cell the keys, a button its
// press, a title button its window); 조회 acted once; the period is as it was.
void TstDesktopClicks::outsideClickActsOnce()
{
    QFETCH(QString, popup);
    QFETCH(QString, landing);
    Desk d;
    QVERIFY(d.open());
    SlipSelect *list = d.list;
    QSignalSpy finds(list->btnFind, &QPushButton::clicked);
    QMdiSubWindow *frame = MainDesk::frameOf(list);
    Steps s;

    // The pop-up.
    const bool calendar = popup == "calendar" || popup == "month menu" || popup == "year box";
    if (popup == "office list") {
        s.add("the office box", [] { return true; }, [&] { return clickVisible(list->cmbAreaPart); });
        s.add("its list open", [&] { return shown(list->cmbAreaPart->view()); });
    } else if (calendar) {
        s.add("the start date", [] { return true; }, [&] { return owndesktop::clickInto(d.startBox()); });
        s.add("its calendar", [&] { return d.startBox()->hasFocus(); }, [] { return owndesktop::keys({"alt+Down"}); });
        s.add("the calendar open", [] { return openModal<FrmCalendar>() && openModal<FrmCalendar>()->isActiveWindow(); },
              [] { return awayFromTargets(openModal<FrmCalendar>()); });
    } else if (popup != "none") {
        s.add("the period picker", [] { return true; },
              [&] { return owndesktop::clickInto(list->hmDate->findChild<QWidget *>("cmdAdvn")); });
        s.add("the picker open", [] { return openModal<FrmEasyDate>() && openModal<FrmEasyDate>()->isActiveWindow(); },
              [] { return awayFromTargets(openModal<FrmEasyDate>()); });
        if (popup == "picker calendar") {
            s.add("the picker's start date", [] { return true; },
                  [] { return owndesktop::clickInto(openModal<FrmEasyDate>()->meDate(0)->box()); });
            s.add("its calendar", [] { return openModal<FrmEasyDate>()->meDate(0)->box()->hasFocus(); },
                  [] { return owndesktop::keys({"alt+Down"}); });
            s.add("the calendar open", [] { return openModal<FrmCalendar>() && openModal<FrmCalendar>()->isActiveWindow(); },
                  [] { return awayFromTargets(openModal<FrmCalendar>(), 1); });
        }
    }
    if (popup == "month menu") {
        s.add("the month's menu", [] { return true; }, [] {
            return owndesktop::clickInto(openModal<FrmCalendar>()->findChild<QToolButton *>("qt_calendar_monthbutton"));
        });
        s.add("the menu open", [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); });
    } else if (popup == "year box") {
        s.add("the year's box", [] { return true; }, [] {
            return owndesktop::clickInto(openModal<FrmCalendar>()->findChild<QToolButton *>("qt_calendar_yearbutton"));
        });
        s.add("the year box open", [] {
            auto *y = openModal<FrmCalendar>()->findChild<QSpinBox *>("qt_calendar_yearedit");
            return shown(y) && y->hasFocus();
        });
    }

    // The click outside, and what it did.
    if (landing == "cell") {
        s.add("a click on a slip of the list", [] { return true; },
              [&] {
                  const QRect row = cellRect(list->spList, 2, 2);
                  return clickVisible(list->spList->viewport(), QRect(0, row.top(), list->spList->viewport()->width(), row.height()));
              });
    } else if (landing == "date box") {
        s.add("a click on the end date", [] { return true; }, [&] { return clickVisible(d.endBox()); });
    } else if (landing == "button") {
        s.add("a click on 조회", [] { return true; }, [&] { return clickVisible(list->btnFind); });
    } else if (landing == "calendar button") {
        s.add("a click on the start date's calendar button", [] { return true; },
              [&] { return clickVisible(list->hmDate->meDate(0)->calendarButton()); });
    } else if (landing == "title button") {
        s.add("a click on the window's maximise button", [] { return true; },
              [&] { return clickVisible(frame, titleBarPart(frame, QStyle::SC_TitleBarMaxButton)); });
    } else {
        s.add("a click on the slip window's grid", [] { return true; }, [&] {
            const QRect r = cellRect(d.entry->spList, 2, 1);
            return clickVisible(d.entry->spList->viewport(), r);
        });
    }
    if (landing == "calendar button") {
        s.add("the calendar it opened, then a click outside it on the end date", [&] {
            return openModal<FrmCalendar>() && openModal<FrmCalendar>()->isActiveWindow()
                   && !QApplication::activePopupWidget() && !shown(list->cmbAreaPart->view());
        }, [&] { return awayFromTargets(openModal<FrmCalendar>()) && clickVisible(d.endBox()); });
    }
    s.add("every pop-up closed and the click taken", [&] {
        QStringList left;
        notOpen(left);
        if (!left.isEmpty() || QApplication::activeModalWidget())
            return false;
        if (landing == "date box" || landing == "calendar button")
            return d.endBox()->hasFocus();
        if (landing == "cell")
            return MainDesk::focusIn(list->spList) && list->spList->ActiveRow() == 2;
        if (landing == "button")
            return finds.count() == 1;
        if (landing == "title button")
            return frame->isMaximized();
        return d.active() == d.entry && MainDesk::focusIn(d.entry->spList) && d.entry->spList->ActiveRow() == 1;
    });
    // The click after it.
    const int before = landing == "button" ? 1 : 0;
    s.add("a click on 조회", [] { return true; }, [&] { return clickVisible(list->btnFind); });
    s.add("조회 pressed once", [&] { return finds.count() == before + 1; });
    const QString failed = s.run();
    QVERIFY2(failed.isEmpty(), qPrintable(failed + "; keys in " + QString(QApplication::focusWidget()
                                                   ? QApplication::focusWidget()->metaObject()->className() : "nothing")));
    QCOMPARE(finds.count(), before + 1);
    QCOMPARE(list->hmDate->Text1(), QString("2026-11-28"));
    QCOMPARE(list->hmDate->Text2(), kToday);
}

// A new slip beside the slip list: the list's office list opened and closed by a click on the
// vehicle cell of the slip's line 1, the line typed (vehicle and tickets: the slip is stored), then 새전표: a new
// slip is begun, the stored one as typed.
void TstDesktopClicks::newSlipAfterListClosed()
{
    Desk d;
    QVERIFY(d.open());
    SlipEntry *w = d.entry;
    QComboBox *office = d.list->cmbAreaPart;
    fpSpread *g = w->spList;
    QCOMPARE(w->SlipNo(), 0LL);
    const long long before = gConn->scalar("SELECT COUNT(*) FROM sale_m").toLongLong();
    Steps s;
    s.add("the list's office box", [] { return true; }, [&] { return clickVisible(office); });
    s.add("a click on the vehicle of line 1", [&] { return shown(office->view()); },
          [&] { return clickVisible(g->viewport(), cellRect(g, 1, 1)); });
    s.add("0001", [&] { return !shown(office->view()) && d.active() == w && editorOn(g, 1, 1); },
          [] { return owndesktop::type("0001") && owndesktop::keys({"Right"}); });
    s.add("5 tickets", [&] { return editorOn(g, 2, 1); }, [] { return owndesktop::type("5") && owndesktop::keys({"Right"}); });
    s.add("새전표", [&] { return w->SlipNo() > 0 && !editorOn(g, 2, 1); }, [&] { return clickVisible(w->btnNew); });
    s.add("a new slip", [&] { return w->SlipNo() == 0; });
    const QString failed = s.run();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(gConn->scalar("SELECT COUNT(*) FROM sale_m").toLongLong(), before + 1);
    QCOMPARE(gConn->scalar("SELECT ccode FROM sale_d WHERE mno = (SELECT MAX(sno) FROM sale_m)").toString(),
             QString("0001"));
    QCOMPARE(gConn->scalar("SELECT qnt FROM sale_d WHERE mno = (SELECT MAX(sno) FROM sale_m)").toLongLong(), 5LL);
}

void TstDesktopClicks::keysAfterRestore_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("withList");
    for (bool maximised : {false, true})
        for (bool withList : {false, true})
            QTest::newRow(qPrintable(QString("%1, %2").arg(maximised ? "maximised" : "normal",
                                                          withList ? "the slip list open too" : "the slip alone")))
                << maximised << withList;
}

// A saved slip, a click on 매수 of line 1, the program minimised by the window manager and
// brought back: a typed 7 goes into 매수, and Enter stores it; the slip's date is as it was.
void TstDesktopClicks::keysAfterRestore()
{
    QFETCH(bool, maximised);
    QFETCH(bool, withList);
    Desk d;
    QVERIFY(d.open());
    SlipEntry *w = d.entry;
    if (!withList) {
        MainDesk::frameOf(d.list)->close();
        QTRY_VERIFY(!FindForm("FrmSlip_salesel"));
    }
    d.chooseWindow(w);
    QTRY_VERIFY(d.active() == w);
    if (maximised) {
        MainDesk::frameOf(w)->showMaximized();
        QTRY_VERIFY(MainDesk::frameOf(w)->isMaximized());
    }
    const long long sno = gConn->scalar("SELECT MIN(sno) FROM sale_m").toLongLong();
    w->DispData(sno);
    QTRY_VERIFY(w->SlipNo() == sno);
    fpSpread *g = w->spList;
    const QString mainId = QString::number(d.m->winId());
    Steps s;
    s.add("a click on 매수 of line 1", [] { return true; }, [&] { return clickVisible(g->viewport(), cellRect(g, 2, 1)); });
    s.add("the program minimised", [&] { return editorOn(g, 2, 1); },
          [&] { return owndesktop::xdotool({"windowminimize", mainId}); });
    s.add("the program back", [&] { return d.m->isMinimized(); },
          [&] { return owndesktop::xdotool({"windowactivate", mainId}); });
    s.add("7", [&] { return d.m->isActiveWindow() && !d.m->isMinimized(); }, [] { return owndesktop::keys({"7"}); });
    s.add("7 in 매수", [&] { return editorOn(g, 2, 1) && g->editor()->text() == "7"; },
          [] { return owndesktop::keys({"Return"}); });
    s.add("stored", [&] {
        return gConn->scalar("SELECT qnt FROM sale_d WHERE mno = ? AND seq = 1", {sno}).toLongLong() == 7;
    });
    const QString failed = s.run();
    QWidget *f = QApplication::focusWidget();
    QVERIFY2(failed.isEmpty(), qPrintable(failed + "; keys in " + (f ? f->objectName() + " " + f->metaObject()->className() : "nothing")));
    QCOMPARE(gConn->scalar("SELECT dealdate FROM sale_m WHERE sno = ?", {sno}).toString(), kSlipDay);
}

void TstDesktopClicks::popupNotMinimisedAlone_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("period picker") << QString("period picker");
    QTest::newRow("calendar") << QString("calendar");
    QTest::newRow("picker calendar") << QString("picker calendar");
}

// The window manager's minimise of a pop-up window alone (a button it may draw on the frame all
// the same) leaves the pop-up where it was, in front with its keys: what is typed next goes
// into it, not into the period behind. Its size is fixed for the window manager too.
void TstDesktopClicks::popupNotMinimisedAlone()
{
    QFETCH(QString, popup);
    Desk d;
    QVERIFY(d.open());
    SlipSelect *list = d.list;
    Minimised minimised;
    QPointer<QWidget> shownPopup;
    Steps s;
    if (popup == "calendar") {
        s.add("the start date", [] { return true; }, [&] { return owndesktop::clickInto(d.startBox()); });
        s.add("its calendar", [&] { return d.startBox()->hasFocus(); }, [] { return owndesktop::keys({"alt+Down"}); });
    } else {
        s.add("the period picker", [] { return true; },
              [&] { return owndesktop::clickInto(list->hmDate->findChild<QWidget *>("cmdAdvn")); });
    }
    if (popup == "picker calendar") {
        s.add("the picker's start date", [] { return openModal<FrmEasyDate>() && openModal<FrmEasyDate>()->isActiveWindow(); },
              [] { return owndesktop::clickInto(openModal<FrmEasyDate>()->meDate(0)->box()); });
        s.add("its calendar", [] { return openModal<FrmEasyDate>()->meDate(0)->box()->hasFocus(); },
              [] { return owndesktop::keys({"alt+Down"}); });
    }
    const auto top = [&]() -> QWidget * {
        if (popup == "period picker")
            return openModal<FrmEasyDate>();
        return openModal<FrmCalendar>();
    };
    s.add("the pop-up minimised by the window manager", [&] { return top() && top()->isActiveWindow(); }, [&] {
        shownPopup = top();
        minimised.watch(shownPopup);
        return owndesktop::xdotool({"windowminimize", QString::number(shownPopup->winId())});
    });
    s.add("the pop-up in front again with its keys, then 0002", [&] {
        return minimised.times > 0 && shownPopup && shownPopup->isVisible() && !shownPopup->isMinimized()
               && shownPopup->isActiveWindow() && QApplication::focusWidget()
               && shownPopup->isAncestorOf(QApplication::focusWidget());
    }, [&] {
        const QString hints = sizeHints(shownPopup);
        const QString fixed = QString("%1 by %2").arg(shownPopup->width()).arg(shownPopup->height());
        if (hints != fixed + " / " + fixed) {
            qWarning() << "size hints" << hints;
            return false;
        }
        return owndesktop::type("0002");
    });
    s.add("still open; closed by Esc", [&] { return shownPopup && shownPopup->isVisible() && top() == shownPopup; },
          [] { return owndesktop::keys({"Escape"}); });
    s.add("closed", [&] { return !shownPopup || !shownPopup->isVisible(); }, [&] {
        // The picker under the picker's calendar closes by Esc too.
        return openModal<FrmEasyDate>() ? owndesktop::keys({"Escape"}) : true;
    });
    s.add("all closed", [&] { return !QApplication::activeModalWidget(); });
    const QString failed = s.run();
    QVERIFY2(failed.isEmpty(), qPrintable(failed + QString("; minimised %1 times").arg(minimised.times)));
    QCOMPARE(list->hmDate->Text1(), QString("2026-11-28"));
    QCOMPARE(list->hmDate->Text2(), kToday);
}

PELMORA_DESKTOP_TEST_MAIN(TstDesktopClicks)

#include "tst_desktopclicks.moc"
