#pragma once
// The main() of a test program: the application made as the program makes it, with the
// program's application-wide rules installed as its main() installs them, before any window.
#include "OwnDesktop.h"
#include "controls/AppRules.h"
#include <QApplication>
#include <QtTest>

#define PELMORA_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        InstallAppRules(app);                                                                                          \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// The same for a test on a desktop of its own (OwnDesktop.h), which it starts itself again on
// first.
#define PELMORA_DESKTOP_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        owndesktop::enter(argc, argv);                                                                                 \
        QApplication app(argc, argv);                                                                                  \
        InstallAppRules(app);                                                                                          \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
