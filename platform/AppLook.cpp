#include "platform/AppLook.h"
#include "platform/DialogText.h"
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QTranslator>
#include <cmath>
#include <cstdio>

static void initLookResources()
{
    // The icon lives in a static library: its initialiser must be called by name.
    static const bool done = [] {
        Q_INIT_RESOURCE(look);
        return true;
    }();
    (void)done;
}

namespace {

// Readable on white and under white text alike (contrast above 7:1 with white).
const QColor kHighlight(0, 84, 153);
const QColor kHighlightedText(255, 255, 255);
// The smallest size a caption put in dots is drawn in.
const qreal kReadablePoints = 7.5;

bool fits(const QFontMetricsF &fm, const QRect &rect, int flags, const QString &text)
{
    const QRectF r = fm.boundingRect(QRectF(rect), flags, text);
    if (r.width() > rect.width() + 0.5)
        return false;
    const bool lines = (flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'));
    return !lines || r.height() <= rect.height() + 0.5;
}

// The largest of the smaller sizes in which the text fits, in steps of 4 % down to half the
// size; `f` ends as that font, or as the smallest one tried when none fits.
bool shrinkToFit(const QFont &font, const QRect &rect, int flags, const QString &text, QFont *f)
{
    const bool points = font.pointSizeF() > 0;
    const qreal size = points ? font.pointSizeF() : qreal(font.pixelSize());
    *f = font;
    for (qreal s = size * 0.96; s >= size / 2 - 0.001; s -= size * 0.04) {
        if (points)
            f->setPointSizeF(s);
        else
            f->setPixelSize(qMax(1, int(std::floor(s))));
        if (fits(QFontMetricsF(*f), rect, flags, text))
            return true;
    }
    return false;
}

// Where a closed drop-down list draws its caption: its text field, less the icon.
QRect comboCaptionRect(const QStyle *style, const QStyleOptionComboBox &o, const QWidget *w)
{
    QRect r = style->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, w);
    if (!o.currentIcon.isNull())
        r.setLeft(r.left() + o.iconSize.width() + 4);
    return r.adjusted(1, 0, -1, 0);
}

// A closed drop-down list whose caption had to be put in dots shows the whole of it as its tip.
class ComboTip : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *combo = qobject_cast<QComboBox *>(o);
        if (e->type() != QEvent::ToolTip || !combo || combo->isEditable())
            return false;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        opt.currentText = combo->currentText();
        opt.currentIcon = combo->itemIcon(combo->currentIndex());
        opt.iconSize = combo->iconSize();
        const AppLook::FittedCaption c = AppLook::FitCaption(
            combo->font(), comboCaptionRect(combo->style(), opt, combo), Qt::TextSingleLine, opt.currentText);
        if (!c.elided)
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), opt.currentText, combo);
        return true;
    }
};

// Every caption and list row goes through here: a text wider than its place is drawn in a
// smaller font, and a disabled control's text is grey whatever colour its owner gave it.
class LookStyle : public QProxyStyle
{
public:
    explicit LookStyle(const QString &base) : QProxyStyle(base), m_comboTip(new ComboTip(this))
    {
        setObjectName(QStringLiteral("PelmoraLook"));
    }

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        if (qobject_cast<QComboBox *>(w))
            w->installEventFilter(m_comboTip);
    }
    void unpolish(QWidget *w) override
    {
        if (qobject_cast<QComboBox *>(w))
            w->removeEventFilter(m_comboTip);
        QProxyStyle::unpolish(w);
    }

    void drawItemText(QPainter *p, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole role) const override
    {
        QPalette use = pal;
        p->save();
        if (!enabled) {
            const QPalette::ColorRole r = role == QPalette::NoRole ? QPalette::ButtonText : role;
            const QBrush grey = QApplication::palette().brush(QPalette::Disabled, r);
            use.setBrush(r, grey);
            if (role == QPalette::NoRole)
                p->setPen(QPen(grey, p->pen().widthF()));
        }
        const QFont fitted = AppLook::FitFont(p->font(), rect, flags, text);
        if (fitted != p->font())
            p->setFont(fitted);
        QProxyStyle::drawItemText(p, rect, flags, use, enabled, text, role);
        p->restore();
    }

    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p, const QWidget *w) const override
    {
        if (ce == CE_ComboBoxLabel) {
            // The closed list's caption: smaller, and when even that is too wide, in dots.
            if (const auto *cb = qstyleoption_cast<const QStyleOptionComboBox *>(opt)) {
                if (!cb->editable && !cb->currentText.isEmpty()) {
                    const AppLook::FittedCaption c = AppLook::FitCaption(
                        p->font(), comboCaptionRect(proxy(), *cb, w), Qt::TextSingleLine, cb->currentText);
                    QStyleOptionComboBox o(*cb);
                    o.currentText = c.text;
                    p->save();
                    p->setFont(c.font);
                    QProxyStyle::drawControl(ce, &o, p, w);
                    p->restore();
                    return;
                }
            }
        } else if (ce == CE_PushButtonLabel) {
            // A button's caption keeps a little air to its bevel.
            if (const auto *b = qstyleoption_cast<const QStyleOptionButton *>(opt)) {
                if (!b->text.isEmpty()) {
                    QRect r = b->rect.adjusted(2, 0, -2, 0);
                    if (!b->icon.isNull())
                        r.setLeft(r.left() + b->iconSize.width() + 4);
                    p->save();
                    p->setFont(AppLook::FitFont(p->font(), r, Qt::AlignCenter | Qt::TextShowMnemonic, b->text));
                    QProxyStyle::drawControl(ce, opt, p, w);
                    p->restore();
                    return;
                }
            }
        } else if (ce == CE_ItemViewItem) {
            if (const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(opt)) {
                if ((v->features & QStyleOptionViewItem::HasDisplay) && !v->text.isEmpty()) {
                    QStyleOptionViewItem o(*v);
                    const int m = proxy()->pixelMetric(PM_FocusFrameHMargin, nullptr, w) + 1;
                    const QRect r = proxy()->subElementRect(SE_ItemViewItemText, &o, w).adjusted(m, 0, -m, 0);
                    // One line as printed, where a smaller font allows it; else wrapped if the view wraps.
                    const int align = int(o.displayAlignment);
                    QFont f = AppLook::FitFont(o.font, r, align | Qt::TextSingleLine, o.text);
                    if (f == o.font && (o.features & QStyleOptionViewItem::WrapText))
                        f = AppLook::FitFont(o.font, r, align | Qt::TextWordWrap, o.text);
                    o.font = f;
                    o.fontMetrics = QFontMetrics(o.font);
                    QProxyStyle::drawControl(ce, &o, p, w);
                    return;
                }
            }
        } else if (ce == CE_MenuItem && qobject_cast<const QComboBox *>(w)) {
            // The rows of an opened drop-down list are drawn as menu items; menus themselves
            // are as wide as their items.
            if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt)) {
                if (mi->menuItemType != QStyleOptionMenuItem::Separator && !mi->text.isEmpty()) {
                    QStyleOptionMenuItem o(*mi);
                    const QString label = o.text.section(QLatin1Char('\t'), 0, 0);
                    // The style starts a row's text some 9 pixels in; a few more keep it off the edge.
                    QRect r = o.rect;
                    r.setWidth(qMax(1, o.rect.width() - 14 - o.reservedShortcutWidth));
                    o.font = AppLook::FitFont(o.font, r, Qt::TextSingleLine | Qt::TextShowMnemonic, label);
                    p->save();
                    p->setFont(o.font);
                    QProxyStyle::drawControl(ce, &o, p, w);
                    p->restore();
                    return;
                }
            }
        }
        QProxyStyle::drawControl(ce, opt, p, w);
    }

private:
    ComboTip *m_comboTip;
};

double luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

} // namespace

namespace AppLook {

QIcon ProgramIcon()
{
    initLookResources();
    return QIcon(QStringLiteral(":/pelmora/pelmora.png"));
}

QString InterfaceFamily() { return QStringLiteral("NanumGothic"); }

QFont FitFont(const QFont &font, const QRect &rect, int flags, const QString &text)
{
    if (text.isEmpty() || rect.width() <= 0 || fits(QFontMetricsF(font), rect, flags, text))
        return font;
    QFont f;
    return shrinkToFit(font, rect, flags, text, &f) ? f : font;
}

FittedCaption FitCaption(const QFont &font, const QRect &rect, int flags, const QString &text)
{
    if (text.isEmpty() || rect.width() <= 0 || fits(QFontMetricsF(font), rect, flags, text))
        return {font, text, false};
    QFont f;
    if (shrinkToFit(font, rect, flags, text, &f))
        return {f, text, false};
    // What is left of a text put in dots must be read, not only recognised: it is drawn at a
    // readable size rather than at the smallest.
    const bool points = font.pointSizeF() > 0;
    const qreal size = points ? font.pointSizeF() : qreal(font.pixelSize());
    const qreal readable = qMin(size, qMax(size / 2, points ? kReadablePoints : kReadablePoints * 4 / 3));
    f = font;
    if (points)
        f.setPointSizeF(readable);
    else
        f.setPixelSize(qMax(1, int(readable)));
    return {f, QFontMetricsF(f).elidedText(text, Qt::ElideRight, rect.width()), true};
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

void SetListBackColour(QComboBox *combo, const QColor &colour)
{
    QPalette pal = combo->palette();
    pal.setColor(QPalette::Button, colour);
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour);
    combo->setPalette(pal);
}

void Prepare(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    static QTranslator *qt = nullptr;
    static bool loaded = false;
    if (!qt) {
        qt = new QTranslator(&app);
        loaded = qt->load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (loaded)
            app.installTranslator(qt);
    }
    DialogText::Prepare(app, loaded ? qt : nullptr);
    if (!qobject_cast<QApplication *>(&app))
        return;
    // The window fonts of the design map to the Nanum fonts.
    QFont::insertSubstitution(QStringLiteral("굴림"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("돋움체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), InterfaceFamily());
    QApplication::setFont(QFont(InterfaceFamily(), 9));
    QApplication::setWindowIcon(ProgramIcon());
    if (QApplication::style()->objectName() != QLatin1String("PelmoraLook"))
        QApplication::setStyle(new LookStyle(QApplication::style()->name()));
    // Setting the style brings back its own colours: the highlight goes on after it.
    QPalette pal = QApplication::palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, kHighlight);
        pal.setColor(g, QPalette::HighlightedText, kHighlightedText);
    }
    QApplication::setPalette(pal);
}

int ToolFinish(bool ok, const QString &title, const QString &text)
{
    if (qgetenv("PELMORA_QUIET") == "1") {
        std::fprintf(ok ? stdout : stderr, "%s\n", text.toUtf8().constData());
    } else {
        QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, title, text, QMessageBox::Ok);
        box.exec();
    }
    return ok ? 0 : 1;
}

} // namespace AppLook
