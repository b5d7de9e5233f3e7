#pragma once
// The frame that the thirteen business windows share: placement at load, minimum size and a
// layout in which the grid fills the window, the remembered position and column widths, the
// grid menu on the right mouse button, and the Close, Excel and Print buttons.
//
// A window derives from ListFrame, builds its own controls inside the bars in its
// constructor, and does its own set-up (grid design, office combo, dates) in OnLoad; the
// frame runs the load steps on the first show, in this order: placement, SetFormStyle,
// OnLoad, LoadFormIni, the recorded placement, AfterLoad.
#include <QWidget>

class ChameleonButton;
class SSPanel;
class fpSpread;
class QMdiSubWindow;

class ListFrame : public QWidget
{
    Q_OBJECT
public:
    enum Layout { ListLayout, EntryLayout };
    struct FrameSetup
    {
        QString name;          // window name, also the print-settings key
        QString caption;       // also the printed title
        int widthTw, heightTw; // size at load, twips
        Layout layout;
        double marginLeft, marginRight, marginTop, marginBottom; // inches
        bool hasExcelAndPrint;
    };
    // The table of the thirteen windows.
    static FrameSetup SetupFor(const QString &name);

    explicit ListFrame(const FrameSetup &frame, QWidget *parent = nullptr);
    ~ListFrame() override;
    const FrameSetup &frameSetup() const { return m_frame; }
    bool IsLoaded() const { return m_loaded; }

    // List layout: pnlTop, pnlBottom (the second bar), pnlList with spList.
    // Entry layout: pnlTop1 (buttons), pnlTop (header), pnlList with spList, pnlBottom with spTotal.
    SSPanel *pnlTop = nullptr;
    SSPanel *pnlTop1 = nullptr;
    SSPanel *pnlBottom = nullptr;
    SSPanel *pnlList = nullptr;
    fpSpread *spList = nullptr;
    fpSpread *spTotal = nullptr;
    ChameleonButton *btnClose = nullptr;
    ChameleonButton *btnExcel = nullptr;
    ChameleonButton *btnPrint = nullptr;

    // The bar that holds the Close, Excel and Print buttons.
    SSPanel *ButtonBar() const { return m_frame.layout == EntryLayout ? pnlTop1 : pnlTop; }

    // The recorded placement, in twips.
    struct Placement { double left, top, width, height; };

    // The frame's minimum outer size in the normal state, in twips.
    static constexpr int MinWidthTw = 4635;
    static constexpr int MinHeightTw = 5000;

public slots:
    // The grid menu of the right mouse button on spList.
    void OpenGridMenu();
    void btnClose_Click();
    void btnExcel_Click();
    void btnPrint_Click();

protected:
    // The window's own set-up, before the stored settings are applied.
    virtual void OnLoad() {}
    // Whatever else the window does at load, after the stored settings.
    virtual void AfterLoad() {}
    // The load steps are done: what happens from now on (an office chosen) is the user's.
    bool LoadDone() const { return m_loadDone; }
    // The centre part of the print header, built when Print is pressed.
    virtual QString PrintHeadCenter() const { return QString(); }
    // The window's own unload work, before the frame saves the placement. Never cancels.
    virtual void OnUnload() {}

    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void runLoad();
    void layoutBars();
    QWidget *frameWidget() const;
    QWidget *placementArea() const;
    void spList_ColWidthChange(int col1, int col2);
    void spList_MouseDown(int button, int shift, double x, double y);

    FrameSetup m_frame;
    bool m_loaded = false;
    bool m_unloaded = false;
    Placement m_recorded{0, 0, 0, 0};
    bool m_loadDone = false;
};
