// The print preview window: the job's pages on the printer's paper, painted as they come into
// view, with zoom, the paper turned upright or across, page setup, paging by key or page
// number, and 印刷 through the print path the caller gives.
#pragma once

#include "PrintDialog.h"

#include <QDialog>

#include <exception>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace dialogs {

class PreviewPages;

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    // Prints the job on the printer as the preview has set it up: false when the user
    // cancelled; may throw qx::Error.
    using PrintFunction = std::function<bool(QPrinter& printer)>;

    PrintPreview(QPrinter& printer, const PrintJob& job, PrintFunction print,
                 QWidget* parent = nullptr);
    ~PrintPreview() override;

    QPrinter& printer() { return m_printer; }
    PreviewPages& pages() { return *m_pages; }
    // The page shown (from 1), and going to one: its top at the top of the view.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    void fitWidth();
    void fitPage();
    void zoomIn();
    void zoomOut();
    // Percent of the paper's real size on the screen.
    double zoomPercent() const;
    void setZoomPercent(double percent);
    void setOrientation(QPageLayout::Orientation orientation);

    // Shows the preview; an error 印刷 met is thrown once the preview has closed.
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Fit { Width, Page, None };

    QAction* addTool(QToolBar* bar, const char* name, const QString& text, const char* icon,
                     const QList<QKeySequence>& keys, const std::function<void()>& slot);
    void buildToolBar();
    void addZoomTools(QToolBar* bar);
    void addPageTools(QToolBar* bar);
    void applyZoom(double pixelsPerPoint);
    void refit();
    void paperChanged();
    void scrolled();
    void showPageNumber();
    void pageSetup();
    void printPages();
    double screenPixelsPerPoint() const;

    QPrinter& m_printer;
    PrintFunction m_print;
    std::exception_ptr m_failure;
    PreviewPages* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_portrait = nullptr;
    QAction* m_landscape = nullptr;
    QAction* m_pageSetup = nullptr;
    Fit m_fit = Fit::Width;
    int m_current = 1;
    int m_requestedScroll = -1; // where setCurrentPage scrolled to, while the view stays there
};

} // namespace dialogs
