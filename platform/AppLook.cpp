#include "platform/AppLook.h"
#include "platform/DialogText.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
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
// The smallest size a caption is drawn in: smaller letters can no longer be read.
const qreal kReadablePoints = 7.5;
// Set on a control while its caption is drawn with its end in dots: the whole caption, its tip.
const char *const kElidedCaption = "pelmoraElidedCaption";

bool fits(const QFontMetricsF &fm, const QRect &rect, int flags, const QString &text)
{
    const QRectF r = fm.boundingRect(QRectF(rect), flags, text);
    if (r.width() > rect.width() + 0.5)
        return false;
    const bool lines = (flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'));
    return !lines || r.height() <= rect.height() + 0.5;
}

bool oneLine(int flags, const QString &text)
{
    return !(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)) && !text.contains(QLatin1Char('\n'));
}

// The readable size of a font in its own unit: 7.5 points, or its own size when smaller.
qreal leastSize(const QFont &font)
{
    const bool points = font.pointSizeF() > 0;
    const qreal size = points ? font.pointSizeF() : qreal(font.pixelSize());
    return qMin(size, points ? kReadablePoints : kReadablePoints * 4 / 3);
}

void setSize(QFont *f, qreal s)
{
    if (f->pointSizeF() > 0)
        f->setPointSizeF(s);
    else
        f->setPixelSize(qMax(1, int(std::floor(s))));
}

// The largest of the smaller sizes in which the text fits, in steps of 4 % down to the readable
// size; `f` ends as that font, or as the readable one when none fits.
bool shrinkToFit(const QFont &font, const QRect &rect, int flags, const QString &text, QFont *f)
{
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    const qreal least = leastSize(font);
    *f = font;
    for (qreal s = size * 0.96; s > least; s -= size * 0.04) {
        setSize(f, s);
        if (fits(QFontMetricsF(*f), rect, flags, text))
            return true;
    }
    setSize(f, least);
    return least < size && fits(QFontMetricsF(*f), rect, flags, text);
}

// Notes on the control being drawn whether its caption went into dots, for its tip.
void noteElided(const QWidget *w, const AppLook::FittedCaption &c, const QString &whole)
{
    if (!w)
        return;
    const QString now = c.elided ? whole : QString();
    if (w->property(kElidedCaption).toString() != now)
        const_cast<QWidget *>(w)->setProperty(kElidedCaption, now.isEmpty() ? QVariant() : QVariant(now));
}

// Where a closed drop-down list draws its caption: its text field, less the icon.
QRect comboCaptionRect(const QStyle *style, const QStyleOptionComboBox &o, const QWidget *w)
{
    QRect r = style->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, w);
    if (!o.currentIcon.isNull())
        r.setLeft(r.left() + o.iconSize.width() + 4);
    return r.adjusted(1, 0, -1, 0);
}

// A caption that had to be put in dots shows the whole of it as the control's tip.
class CaptionTip : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip || !o->isWidgetType())
            return false;
        const QString whole = o->property(kElidedCaption).toString();
        if (whole.isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), whole, static_cast<QWidget *>(o));
        return true;
    }
};

bool takesCaptionTip(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QAbstractButton *>(w);
}

// Every caption and list row goes through here: a text wider than its place is drawn in a
// smaller font, and a disabled control's text is grey whatever colour its owner gave it.
class LookStyle : public QProxyStyle
{
public:
    explicit LookStyle(const QString &base) : QProxyStyle(base), m_captionTip(new CaptionTip(this))
    {
        setObjectName(QStringLiteral("PelmoraLook"));
    }

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        if (takesCaptionTip(w))
            w->installEventFilter(m_captionTip);
    }
    void unpolish(QWidget *w) override
    {
        if (takesCaptionTip(w))
            w->removeEventFilter(m_captionTip);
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
        QString shown = text;
        if (m_fitted) {
            // Fitted already by the control that draws it.
        } else if (oneLine(flags, text)) {
            // A label's, panel's or check box's caption: smaller, and when even that is too wide,
            // in dots with the whole caption as the tip of the control it is drawn on.
            const AppLook::FittedCaption c = AppLook::FitCaption(p->font(), rect, flags, text);
            noteElided(dynamic_cast<const QWidget *>(p->device()), c, text);
            shown = c.text;
            if (c.font != p->font())
                p->setFont(c.font);
        } else {
            const QFont fitted = AppLook::FitFont(p->font(), rect, flags, text);
            if (fitted != p->font())
                p->setFont(fitted);
        }
        QProxyStyle::drawItemText(p, rect, flags, use, enabled, shown, role);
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
                    noteElided(w, c, cb->currentText);
                    QStyleOptionComboBox o(*cb);
                    o.currentText = c.text;
                    p->save();
                    p->setFont(c.font);
                    drawFitted(ce, &o, p, w);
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
                    const AppLook::FittedCaption c =
                        AppLook::FitCaption(p->font(), r, Qt::AlignCenter | Qt::TextShowMnemonic, b->text);
                    noteElided(w, c, QString(b->text).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
                    QStyleOptionButton o(*b);
                    o.text = c.text;
                    p->save();
                    p->setFont(c.font);
                    drawFitted(ce, &o, p, w);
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
    void drawFitted(ControlElement ce, const QStyleOption *opt, QPainter *p, const QWidget *w) const
    {
        ++m_fitted;
        QProxyStyle::drawControl(ce, opt, p, w);
        --m_fitted;
    }

    CaptionTip *m_captionTip;
    mutable int m_fitted = 0; // inside a caption fitted by its control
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
    // Never smaller than can be read: the end goes into dots instead.
    return {f, QFontMetricsF(f).elidedText(text, Qt::ElideRight, rect.width(), flags & Qt::TextShowMnemonic), true};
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
