/*
 * Shows a tick list of search fields added by the host, plus a combo of search modes that applies
 * to the current row, and turns the ticked rows into one SQL condition. AddFItem appends a caption
 * and keeps the row's column name(s) and mode code at the same index in m_fields and m_modes; the
 * other methods rely on those indexes matching. Ticks and modes are stored per row under keys
 * built from the parent name, so SetParentName must come before SelDefFItem and ReadSetting.
 * Changes are written to the store only while the dialog is visible, so ticks set while the host
 * fills it are never saved.
 */
#include "grid/list/FrmFindFldList.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMain.h"
#include "core/util/modTemplate.h"
#include "core/util/modTwips.h"
#include "core/util/modVerifyRule.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>

namespace {
const QString kConfig = QStringLiteral("Config");
// The code is the item's first three characters without spaces: an item text "AB x" gives "AB".
QString modeCode(const QString &item) { return item.left(3).remove(QLatin1Char(' ')); }
} // namespace

FrmFindFldList::FrmFindFldList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindFldList"));
    setWindowTitle(QStringLiteral("검색범위 선택"));
    SetTitleButtons(this, 0, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsToPxX(2535), TwipsToPxY(3495));
    chkAll = new QCheckBox(QStringLiteral("전체(&A)"), this);
    chkAll->setGeometry(TwipsToPxX(45), TwipsToPxY(60), TwipsToPxX(1100), TwipsToPxY(300));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setGeometry(TwipsToPxX(1395), TwipsToPxY(30), TwipsToPxX(1095), TwipsToPxY(360));
    lstFindFld = new QListWidget(this);
    lstFindFld->setGeometry(TwipsToPxX(45), TwipsToPxY(420), TwipsToPxX(2445), TwipsToPxY(2580));
    cmbFindOP = new QComboBox(this);
    cmbFindOP->setGeometry(TwipsToPxX(45), TwipsToPxY(3060), TwipsToPxX(2445), TwipsToPxY(330));
    cmbFindOP->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    // Not the list: a list given the focus makes its first row current, and a mode picked
    // then would be stored for a row the user never chose.
    InitFormFocus(this, {}, chkAll);

    // Load: empty lists, no parent name, the four modes with the first selected.
    FillSearchModeCombo(cmbFindOP, 0);

    // Closing only hides the dialog, so ticks and modes stay for the next showing.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    // Both signals show the row's stored mode in the combo.
    connect(lstFindFld, &QListWidget::itemClicked, this, [this]() { syncMode(); });
    connect(lstFindFld, &QListWidget::currentRowChanged, this, [this]() { syncMode(); });
    connect(lstFindFld, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // AddFItem, SelDefFItem and ReadSetting tick rows while the dialog is hidden; those
        // changes are not written back.
        if (!isVisible()) return;
        RegistryStore::SaveSetting(gAppTitle, kConfig, key(lstFindFld->row(item)),
                                   item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // clicked fires only on user action, not on ReadSetting's setChecked, so loading leaves the
    // rows as they are. While visible, each row changed here is saved by the itemChanged handler.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < lstFindFld->count(); ++i) lstFindFld->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(cmbFindOP, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // syncMode sets m_syncing, so showing a row's stored mode does not write it back as a new
        // choice.
        if (m_syncing || !isVisible() || index < 0) return;
        const int row = lstFindFld->currentRow();
        if (row < 0 || row >= m_modes.size()) return; // no field row is current
        const QString code = modeCode(cmbFindOP->itemText(index));
        RegistryStore::SaveSetting(gAppTitle, kConfig, key(row) + QStringLiteral("_OP"), code);
        m_modes[row] = code;
    });
}

// Parent "FrmX" and row 2 give "FrmX_2"; the row's mode key adds "_OP".
QString FrmFindFldList::key(int i) const { return m_parentName + QLatin1Char('_') + QString::number(i); }

void FrmFindFldList::AddFItem(const QString &caption, const QString &FieldName, const QString &opsql)
{
    auto *item = new QListWidgetItem(caption, lstFindFld);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    m_fields << FieldName;
    m_modes << opsql;
}

bool FrmFindFldList::IsTicked(int i) const
{
    return i >= 0 && i < lstFindFld->count() && lstFindFld->item(i)->checkState() == Qt::Checked;
}

void FrmFindFldList::SelDefFItem(int Index)
{
    if (Index < 0 || Index >= lstFindFld->count()) return;
    // Only a row with no stored state is ticked, so a row the user unticked (stored as "0") stays
    // unticked.
    if (!RegistryStore::HasSetting(gAppTitle, kConfig, key(Index))) lstFindFld->item(Index)->setCheckState(Qt::Checked);
}

void FrmFindFldList::ReadSetting()
{
    bool all = true;
    for (int i = 0; i < lstFindFld->count(); ++i) {
        // Only turns rows on; a stored "0" or no entry leaves the row as it is. m_modes[i] relies
        // on AddFItem having added one mode per row.
        if (RegistryStore::GetSetting(gAppTitle, kConfig, key(i), QStringLiteral("0")) == QLatin1String("1"))
            lstFindFld->item(i)->setCheckState(Qt::Checked);
        const QString op = RegistryStore::GetSetting(gAppTitle, kConfig, key(i) + QStringLiteral("_OP"), QString());
        if (!op.isEmpty()) m_modes[i] = op;
        all = all && IsTicked(i);
    }
    // Checked only when every row is ticked, or when the list is empty. setChecked does not emit
    // clicked, so the rows are not changed.
    chkAll->setChecked(all);
}

int FrmFindFldList::SelCount() const
{
    int n = 0;
    for (int i = 0; i < lstFindFld->count(); ++i) n += IsTicked(i) ? 1 : 0;
    return n;
}

SqlCond FrmFindFldList::GetSQL(const QString &sFindWd) const
{
    // Every name of every row, split on commas, is passed to each condition as the allowed set.
    QStringList allowed;
    for (const QString &f : m_fields)
        allowed << f.split(QLatin1Char(','));
    SqlCond out;
    QStringList parts;
    for (int i = 0; i < lstFindFld->count(); ++i) {
        if (!IsTicked(i)) continue;
        QString word = sFindWd;
        const QString lower = m_fields[i].toLower();
        // For phone fields, a word of 5 or more units is replaced by SplitTelNo's result when that
        // also has 5 or more units.
        if ((lower.contains(QLatin1String("hpno")) || lower.contains(QLatin1String("telno"))) && sFindWd.size() >= 5) {
            const QString tel = SplitTelNo(sFindWd, nullptr);
            if (tel.size() >= 5) word = tel;
        }
        const SqlCond c = MakeSearchWhere(m_fields[i], word, m_modes[i], allowed);
        parts << c.text;
        // Parameters are appended in the same order as the condition texts they belong to.
        out.params += c.params;
    }
    out.text = parts.join(QStringLiteral(" OR "));
    return out;
}

void FrmFindFldList::syncMode()
{
    const int row = lstFindFld->currentRow();
    if (row < 0 || row >= m_modes.size()) return;
    // When no combo item matches the row's mode, the combo keeps its current selection.
    for (int k = 0; k < cmbFindOP->count(); ++k) {
        if (modeCode(cmbFindOP->itemText(k)) == m_modes[row]) {
            m_syncing = true;
            cmbFindOP->setCurrentIndex(k);
            m_syncing = false;
            return;
        }
    }
}

bool FrmFindFldList::event(QEvent *e)
{
    // Each activation shows the current row's mode again, for example after ReadSetting loaded
    // modes while the dialog was hidden.
    if (e->type() == QEvent::WindowActivate) syncMode();
    return QDialog::event(e);
}
