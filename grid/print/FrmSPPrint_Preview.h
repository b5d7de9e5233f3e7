#pragma once
#include "grid/print/PrintRenderer.h"
#include <QDialog>
#include <QScrollArea>
#include <memory>

class QLabel;
class QToolButton;
struct PreviewZoom;

// The page view of the preview: shows one page, or several side by side, of a renderer.
class PrintPageView : public QScrollArea
{
    Q_OBJECT
public:
    explicit PrintPageView(QWidget *parent = nullptr);
    void SetRenderer(const PrintRenderer *renderer); // not owned; nullptr shows nothing
    void SetZoom(const PreviewZoom &zoom);
    int PageCurrent() const { return m_page; }
    void SetPageCurrent(int page);                   // kept within 1 .. the last page
    int PagesPerScreen() const;
    int PageCount() const;
    // Switches between the zoom list's view and a close-up: 100 %, or the whole page when the
    // list view is already 100 % or more.
    void ToggleZoomState();
    bool Zoomed() const { return m_zoomed; }
    int ViewType() const { return m_viewType; }       // as the zoom list set it
    int ZoomPercentage() const { return m_percent; }
    double PixelsPerTwip() const;                    // as drawn now
signals:
    void PageChange(int page);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    friend class PrintPagesWidget;
    void relayout();
    int viewType() const;
    const PrintRenderer *m_renderer = nullptr;
    QWidget *m_pages;
    int m_viewType = 4, m_percent = 100, m_across = 1, m_down = 1;
    bool m_zoomed = false;
    int m_page = 1;
};

// The print preview: toolbar (Next, Previous, Zoom, Print, Setup, page counter, Close) above
// the page view of the grid being printed. Opened modally by the print entry only.
class FrmSPPrint_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_Preview(QWidget *parent = nullptr);
    ~FrmSPPrint_Preview() override;

    // Toolbar columns of the buttons and of the page counter.
    enum { ColNext = 2, ColPrevious = 4, ColZoom = 6, ColPrint = 8, ColSetup = 10, ColCounter = 14, ColClose = 16 };
    void ButtonClicked(int col);
    void DisableButton(int col, int picture);
    void EnableButton(int col, int picture);
    void UpdatePageCount();
    // Binds the page view to the grid with its print settings as they stand now.
    void Rebind(bool report = true);
    void SetZoom(const PreviewZoom &zoom);
    int PrintPageCount() const;

    QToolButton *Button(int col) const;
    QLabel *PageCounter() const { return m_counter; }
    PrintPageView *PageView() const { return m_view; }
    static QIcon Picture(int number); // the toolbar pictures by number

protected:
    void showEvent(QShowEvent *e) override;

private:
    void SetupToolbar();
    void onPageChange(int page);
    QWidget *m_toolbar;
    QToolButton *m_buttons[17] = {};
    QLabel *m_counter;
    PrintPageView *m_view;
    std::unique_ptr<PrintRenderer> m_renderer;
    PrintProps m_shownProps;
    int m_shownPages = -1;
};
