/*
 * Prepares the shared look and language. It sets the application name and version, maps the
 * program's Korean and older window font names onto substitute families, and makes a 9-point font
 * the default. It then sets the Korean locale as the default and installs Qt's base translations
 * when they load.
 */
#include "core/AppStart.h"
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void PrepareApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Pelmora"));
    app.setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    // The window fonts of the program map to the Nanum fonts.
    QFont::insertSubstitution(QStringLiteral("굴림"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("돋움체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("NanumGothic"));
    QFont f(QStringLiteral("NanumGothic"), 9);
    app.setFont(f);
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Parenting to the application keeps the translator alive as long as the app; if loading fails
    // it is never installed.
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}
