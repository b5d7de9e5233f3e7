#include "platform/DialogText.h"
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTranslator>

namespace {

// The file type names moved to a context of their own that the Korean translation does not
// carry yet; its file dialog context has the same words.
class FillIn : public QTranslator
{
public:
    FillIn(const QTranslator *base, QObject *parent) : QTranslator(parent), m_base(base) {}

    QString translate(const char *context, const char *sourceText, const char *, int n) const override
    {
        if (!m_base || qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        return m_base->translate("QFileDialog", sourceText, nullptr, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator *m_base;
};

// The file list writes its dates and sizes in the desktop's language: they are written here in
// the program's own (Korean) form instead.
class KoreanFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex src = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(src) ? QIdentityProxyModel::data(index, role)
                                     : QVariant(QLocale().formattedDataSize(files->size(src)));
        case 3: {
            const QDateTime t = files->lastModified(src);
            return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString();
        }
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Every file dialog, also those Qt opens by itself (print to file), gets the Korean list.
class FileDialogWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Polish)
            if (auto *dlg = qobject_cast<QFileDialog *>(o); dlg && !dlg->proxyModel())
                dlg->setProxyModel(new KoreanFileList(dlg));
        return false;
    }
};

} // namespace

namespace DialogText {

void Prepare(QCoreApplication &app, const QTranslator *qtbase)
{
    static FillIn *fillIn = nullptr;
    if (!fillIn && qtbase) {
        fillIn = new FillIn(qtbase, &app);
        app.installTranslator(fillIn);
    }
    if (!qobject_cast<QApplication *>(&app))
        return;
    // The desktop's own dialogs speak the desktop's language.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    static FileDialogWatch *watch = nullptr;
    if (!watch) {
        watch = new FileDialogWatch(&app);
        app.installEventFilter(watch);
    }
}

} // namespace DialogText
