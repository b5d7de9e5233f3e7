#pragma once
// Reads an .XLS file back through Debian's python3-xlrd (xls_read.py beside this file).
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#ifndef PELMORA_PYTHON3
#define PELMORA_PYTHON3 "/usr/bin/python3"
#endif

// The whole reading as JSON (see xls_read.py); an empty object, with a test failure
// message in *why, when xlrd refuses the file.
inline QJsonObject readXls(const QString &path, const QString &script, QString *why, bool cells = true,
                           const QStringList &streams = {})
{
    QProcess p;
    QStringList args{script, path};
    if (!cells)
        args << QStringLiteral("--no-cells");
    if (!streams.isEmpty())
        args << QStringLiteral("--streams") << streams;
    p.start(QStringLiteral(PELMORA_PYTHON3), args);
    if (!p.waitForFinished(300000)) {
        *why = QStringLiteral("xlrd did not finish");
        return {};
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        *why = QStringLiteral("xlrd refused the file: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &err);
    if (err.error != QJsonParseError::NoError) {
        *why = QStringLiteral("bad reader output: ") + err.errorString();
        return {};
    }
    return doc.object();
}

// The reader beside this file: found from the source folder that ctest names, since a
// compiler cache may leave __FILE__ relative and QFINDTESTDATA then looks in the wrong place.
inline QString xlsReaderScript()
{
    const QString src = qEnvironmentVariable("PELMORA_SOURCE_DIR");
    const QString script = src + QStringLiteral("/tests/grid/xls_read.py");
    if (!src.isEmpty() && QFileInfo::exists(script))
        return script;
    return QFINDTESTDATA("xls_read.py");
}

#define READ_XLS(var, path, ...)                                                                 \
    QJsonObject var;                                                                             \
    do {                                                                                         \
        const QString _script = xlsReaderScript();                                               \
        QVERIFY2(!_script.isEmpty(), "xls_read.py not found");                                   \
        QString _why;                                                                            \
        var = readXls(path, _script, &_why, ##__VA_ARGS__);                                      \
        QVERIFY2(!var.isEmpty(), qPrintable(_why));                                              \
        QCOMPARE(var.value("warnings").toString(), QString());                                   \
    } while (0)
