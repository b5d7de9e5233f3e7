#pragma once
// The report-column chooser: which visible columns of a grid a report shows, kept in the
// window's settings file, section "<grid>_RPTCOL".
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QListWidget;
class QPushButton;
class fpSpread;

class FrmSprRPTCol : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSprRPTCol(QWidget *parent = nullptr);
    void SetParam(QWidget *Frm, fpSpread *sp);
    bool Modified() const { return m_modified; }

    QCheckBox *chkAll = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool mayClose();
    void save();
    QString iniPath() const;
    QPointer<QWidget> m_frm;
    QPointer<fpSpread> m_sp;
    bool m_modified = false;
    bool m_closing = false;
};
