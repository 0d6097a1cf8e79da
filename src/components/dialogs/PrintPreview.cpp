// The print preview window over the lazily painted column of pages.
#include "PrintPreview.h"

#include "PreviewPages.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dialogs {

namespace {

constexpr double MinPercent = 10;
constexpr double MaxPercent = 400;
constexpr double ZoomStep = 1.25;

// Qt's own print preview icons, built into Qt Print Support.
QIcon previewIcon(const char* name)
{
    const QString stem = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") +
                         QLatin1String(name);
    QIcon icon;
    icon.addFile(stem + QStringLiteral("-24.png"), QSize(24, 24));
    icon.addFile(stem + QStringLiteral("-32.png"), QSize(32, 32));
    return icon;
}

QString percentText(double percent)
{
    return QStringLiteral("%1%").arg(std::lround(percent));
}

} // namespace

PrintPreview::PrintPreview(QPrinter& printer, const PrintJob& job, PrintFunction print,
                           QWidget* parent)
    : QDialog(parent), m_printer(printer), m_print(std::move(print))
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    m_pages = new PreviewPages;
    m_pages->setObjectName(QStringLiteral("PreviewPages"));
    m_pages->setPages(job.pageCount, job.paintPage);
    m_pages->setPaper(printer.pageLayout().fullRectPoints().size());
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("PreviewArea"));
    m_scroll->setWidget(m_pages);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PrintPreview::scrolled);
    buildToolBar();
    static_cast<QVBoxLayout*>(layout())->addWidget(m_scroll, 1);
    paperChanged();
}

PrintPreview::~PrintPreview() = default;

QAction* PrintPreview::addTool(QToolBar* bar, const char* name, const QString& text,
                               const char* icon, const QList<QKeySequence>& keys,
                               const std::function<void()>& slot)
{
    auto* action = new QAction(previewIcon(icon), text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    addAction(action); // the keys work wherever the focus is in the window
    bar->addAction(action);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void PrintPreview::buildToolBar()
{
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addZoomTools(bar);
    bar->addSeparator();
    m_portrait = addTool(bar, "Act_Portrait", QStringLiteral("縦"), "layout-portrait", {},
                         [this] { setOrientation(QPageLayout::Portrait); });
    m_landscape = addTool(bar, "Act_Landscape", QStringLiteral("横"), "layout-landscape", {},
                          [this] { setOrientation(QPageLayout::Landscape); });
    auto* turn = new QActionGroup(this);
    for (QAction* action : {m_portrait, m_landscape}) {
        action->setCheckable(true);
        turn->addAction(action);
    }
    bar->addSeparator();
    addPageTools(bar);
    bar->addSeparator();
    m_pageSetup = addTool(bar, "Act_PageSetup", QStringLiteral("ページ設定"), "page-setup", {},
                          [this] { pageSetup(); });
    // Qt's page setup dialog works on a system printer only; with none (printing to a file) its
    // button would do nothing but complain on stderr.
    m_pageSetup->setVisible(m_printer.outputFormat() == QPrinter::NativeFormat);
    addTool(bar, "Act_Print", QStringLiteral("印刷"), "printer", {}, [this] { printPages(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
}

void PrintPreview::addZoomTools(QToolBar* bar)
{
    addTool(bar, "Act_FitWidth", QStringLiteral("幅に合わせる"), "zoom-fit-width", {},
            [this] { fitWidth(); });
    addTool(bar, "Act_FitPage", QStringLiteral("ページ全体"), "zoom-fit-page", {},
            [this] { fitPage(); });
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setMinimumContentsLength(5);
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(percentText(percent));
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double percent = QString(text).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0)
            setZoomPercent(percent);
        else
            m_zoomBox->setEditText(percentText(zoomPercent()));
    });
    bar->addWidget(m_zoomBox);
    addTool(bar, "Act_ZoomIn", QStringLiteral("拡大"), "zoom-in",
            {QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))}, [this] { zoomIn(); });
    addTool(bar, "Act_ZoomOut", QStringLiteral("縮小"), "zoom-out", {QKeySequence::ZoomOut},
            [this] { zoomOut(); });
}

void PrintPreview::addPageTools(QToolBar* bar)
{
    addTool(bar, "Act_FirstPage", QStringLiteral("最初のページ"), "go-first",
            {Qt::Key_Home, QKeySequence(QStringLiteral("Ctrl+Home"))},
            [this] { setCurrentPage(1); });
    addTool(bar, "Act_PreviousPage", QStringLiteral("前のページ"), "go-previous", {Qt::Key_PageUp},
            [this] { setCurrentPage(m_current - 1); });
    m_pageBox = new QSpinBox;
    m_pageBox->setObjectName(QStringLiteral("PageNumber"));
    m_pageBox->setRange(1, std::max(1, m_pages->pageCount()));
    m_pageBox->setKeyboardTracking(false); // a page number goes when typed out (Enter)
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignRight);
    connect(m_pageBox, &QSpinBox::valueChanged, this, &PrintPreview::setCurrentPage);
    bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(QStringLiteral(" / %1 ").arg(m_pages->pageCount()));
    bar->addWidget(m_pageTotal);
    addTool(bar, "Act_NextPage", QStringLiteral("次のページ"), "go-next", {Qt::Key_PageDown},
            [this] { setCurrentPage(m_current + 1); });
    addTool(bar, "Act_LastPage", QStringLiteral("最後のページ"), "go-last",
            {Qt::Key_End, QKeySequence(QStringLiteral("Ctrl+End"))},
            [this] { setCurrentPage(m_pages->pageCount()); });
}

double PrintPreview::screenPixelsPerPoint() const
{
    return logicalDpiX() / 72.0;
}

double PrintPreview::zoomPercent() const
{
    return m_pages->zoom() / screenPixelsPerPoint() * 100;
}

void PrintPreview::setZoomPercent(double percent)
{
    m_fit = Fit::None;
    applyZoom(percent / 100 * screenPixelsPerPoint());
}

void PrintPreview::zoomIn()
{
    setZoomPercent(zoomPercent() * ZoomStep);
}

void PrintPreview::zoomOut()
{
    setZoomPercent(zoomPercent() / ZoomStep);
}

void PrintPreview::fitWidth()
{
    m_fit = Fit::Width;
    refit();
}

void PrintPreview::fitPage()
{
    m_fit = Fit::Page;
    refit();
}

void PrintPreview::refit()
{
    const QSize view = m_scroll->viewport()->size();
    const QSizeF paper = m_pages->paper();
    const double across = (view.width() - 2 * PreviewPages::Gap) / paper.width();
    const double down = (view.height() - 2 * PreviewPages::Gap) / paper.height();
    if (m_fit == Fit::Width)
        applyZoom(across);
    else if (m_fit == Fit::Page)
        applyZoom(std::min(across, down));
    else
        applyZoom(m_pages->zoom());
}

// Zooms keeping the place: the page asked for stays at the top, else the same point of the
// page at the top.
void PrintPreview::applyZoom(double pixelsPerPoint)
{
    const double screen = screenPixelsPerPoint();
    pixelsPerPoint =
        std::clamp(pixelsPerPoint, MinPercent / 100 * screen, MaxPercent / 100 * screen);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const bool onPage = bar->value() == m_requestedScroll;
    const int page = m_current;
    const int top = m_pages->pageAt(bar->value());
    const QRect before = m_pages->pageRect(top);
    const double share =
        double(bar->value() - before.top()) / (before.height() + PreviewPages::Gap);
    m_pages->setZoom(pixelsPerPoint, m_scroll->viewport()->width());
    if (onPage) {
        setCurrentPage(page);
    } else {
        const QRect after = m_pages->pageRect(top);
        bar->setValue(after.top() + int(std::lround(share * (after.height() + PreviewPages::Gap))));
    }
    if (!m_zoomBox->lineEdit()->hasFocus())
        m_zoomBox->setEditText(percentText(zoomPercent()));
}

void PrintPreview::setCurrentPage(int page)
{
    m_current = std::clamp(page, 1, std::max(1, m_pages->pageCount()));
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_requestedScroll = m_pages->pageRect(m_current - 1).top() - PreviewPages::Gap;
    bar->setValue(m_requestedScroll);
    m_requestedScroll = bar->value(); // as far as the view goes
    showPageNumber();
}

// The page shown is the one that takes the most of the view.
void PrintPreview::scrolled()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->value() == m_requestedScroll)
        return;
    m_requestedScroll = -1;
    const QRect view(0, bar->value(), m_pages->width(), m_scroll->viewport()->height());
    const int first = m_pages->pageAt(view.top());
    const int last = m_pages->pageAt(view.bottom());
    int best = first;
    for (int page = first; page <= last; ++page)
        if (m_pages->pageRect(page).intersected(view).height() >
            m_pages->pageRect(best).intersected(view).height())
            best = page;
    m_current = best + 1;
    showPageNumber();
}

void PrintPreview::showPageNumber()
{
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(m_current);
}

void PrintPreview::setOrientation(QPageLayout::Orientation orientation)
{
    m_printer.setPageOrientation(orientation);
    paperChanged();
}

void PrintPreview::paperChanged()
{
    m_pages->setPaper(m_printer.pageLayout().fullRectPoints().size());
    const bool upright = m_printer.pageLayout().orientation() == QPageLayout::Portrait;
    (upright ? m_portrait : m_landscape)->setChecked(true);
    refit();
    setCurrentPage(m_current);
}

void PrintPreview::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        paperChanged();
}

// 印刷 prints as ﾌｧｲﾙ → 印刷 does, on the paper set up here, and closes the preview once the
// pages went to the printer. A failure closes it too and is reported by exec()'s caller.
void PrintPreview::printPages()
{
    try {
        if (m_print && m_print(m_printer))
            accept();
    } catch (...) {
        m_failure = std::current_exception();
        reject();
    }
}

int PrintPreview::exec()
{
    const int result = QDialog::exec();
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return result;
}

// The keys go to the pages, not to the first button of the tool bar.
void PrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_scroll->setFocus();
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_scroll->viewport())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Resize)
        refit();
    // Ctrl and the wheel zoom, as in a browser or an office program.
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                zoomIn();
            else if (wheel->angleDelta().y() < 0)
                zoomOut();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
