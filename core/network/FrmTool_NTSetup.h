#pragma once
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <memory>

class ChameleonButton;
class NetResource;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// "네트워크 설정": whether this computer keeps the data (server) or reaches the server's
// shared program folder through a network drive (client).
class FrmTool_NTSetup : public QDialog
{
    Q_OBJECT
public:
    explicit FrmTool_NTSetup(QWidget *parent = nullptr);
    ~FrmTool_NTSetup() override;

    // The load steps: collapsed, boxes from the settings, option from gCSType.
    void Load();

    void optCSType_Click(int index);
    void chkAdven_Click();
    void btnPath_Click();
    void btnAutoNTDrv_Click();
    void btnSave_Click();
    void btnClose_Click();
    void tvwNetwork_Expand(QTreeWidgetItem *node);

    void EnableSvrInputs(bool enabled);
    void ShowAdvanced(int flag);
    // "\\server\share" of the one share of that name on the network, "" after a message.
    QString FindServerShare(const QString &shareName);
    void ExpandNetNode(QTreeWidgetItem *node);

    // The search tree's nodes in the order of insertion, and their fields.
    QList<QTreeWidgetItem *> Nodes() const { return m_nodes; }
    static QString NodeKey(const QTreeWidgetItem *node);
    static QString NodeType(const QTreeWidgetItem *node);
    static QString NodeTag(const QTreeWidgetItem *node);

    // The folder browser's choice as a server path: a share opened through the desktop's
    // network browsing (…/gvfs/smb-share:server=S,share=P) becomes \\S\P, any other folder
    // stays as it is.
    static QString FolderToServerPath(const QString &folder);

    QPushButton *chkAdven = nullptr;
    QRadioButton *optCSType[2] = {nullptr, nullptr};
    QFrame *FraSvrSetup = nullptr;
    QCheckBox *chkAutoFindSvr = nullptr;
    QLineEdit *txtInput[2] = {nullptr, nullptr};
    ChameleonButton *btnPath = nullptr;
    ChameleonButton *btnAutoNTDrv = nullptr;
    ChameleonButton *btnSave = nullptr;
    ChameleonButton *btnClose = nullptr;
    QLabel *lblStatus = nullptr;
    QFrame *fraNetwork = nullptr;
    QTreeWidget *tvwNetwork = nullptr;
    QMap<QString, QIcon> imlNWImages;

    int FullHeight() const { return m_fullHeight; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text,
                             const QString &type, const QString &tag);
    void addResourceNode(QTreeWidgetItem *parent, NetResource *resource);
    void removeNode(QTreeWidgetItem *node);
    void clearTree();

    int m_fullHeight = 0;
    std::unique_ptr<NetResource> m_root;
    QList<QTreeWidgetItem *> m_nodes;
    QHash<QString, QTreeWidgetItem *> m_keys;
};
