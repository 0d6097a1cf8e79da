// Opens a data file in the data viewer (offscreen) through a layout of 100-byte records and
// prints how long the first screen and the last record took to paint, how far the fault count
// got in the background (waited for up to SECONDS, default 30), and the process's peak memory.
// Usage: data_viewer_probe DATA [SECONDS]
#include "DataWindow.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Counts the paints of the table's viewport.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void waitForPaint(PaintCounter& counter)
{
    const int before = counter.paints;
    while (counter.paints == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void setLayout(doc::LayoutDocument& document)
{
    const char* rows[][3] = {{"CODE", "Text", "10"},  {"NAME", "Text", "30"},
                             {"QTY", "Integer", "7"}, {"PRICE", "Double", "12"},
                             {"DATE", "Date", "8"},   {"SHIPPED", "Date", "10"},
                             {"FLAG", "Boolen", "1"}, {"AMOUNT", "Long", "10"},
                             {"NOTE", "Text", "11"},  {"END", "Text", "1"}};
    int row = 1;
    for (const auto& r : rows) {
        document.fieldGrid().setCellText(row, doc::ColName, QString::fromLatin1(r[0]));
        document.fieldGrid().setCellText(row, doc::ColId, QString::fromLatin1(r[0]));
        document.fieldGrid().setCellText(row, doc::ColType, QString::fromLatin1(r[1]));
        document.fieldGrid().setCellText(row, doc::ColSize, QString::fromLatin1(r[2]));
        ++row;
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: data_viewer_probe DATA [SECONDS]\n");
        return 2;
    }
    doc::PlainLayoutDocument document;
    setLayout(document);
    dialogs::ScriptedCommonDialog files;
    dialogs::ScriptedMessageBox messages;
    data::DataWindow window(document, files, messages);
    PaintCounter counter;
    window.table()->viewport()->installEventFilter(&counter);

    QElapsedTimer clock;
    clock.start();
    if (!window.openFile(QString::fromLocal8Bit(argv[1])))
        return 1;
    window.show();
    waitForPaint(counter);
    const double first = clock.nsecsElapsed() / 1e6;

    clock.restart();
    window.goToRecord(window.model()->geometry().count);
    waitForPaint(counter);
    const double last = clock.nsecsElapsed() / 1e6;

    const double limit = argc == 3 ? std::atof(argv[2]) : 30;
    while (window.scanning() && clock.nsecsElapsed() / 1e9 < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double scan = clock.nsecsElapsed() / 1e9;
    // The status line's percentage, as the user sees it.
    const QString status = window.statusText();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("records %lld\nfirst screen %.1f ms\nlast record %.1f ms\n"
                "after %.1f s more: %s\npeak memory %ld MiB\n",
                static_cast<long long>(window.model()->geometry().count), first, last, scan,
                status.toUtf8().constData(), usage.ru_maxrss / 1024);
    return 0;
}
