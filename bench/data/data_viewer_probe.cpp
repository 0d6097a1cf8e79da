// Opens a data file in the data viewer (offscreen) through a layout of 100-byte records and
// prints how long the first screen and the last record took to paint, how far the fault count
// got in the background (waited for up to SECONDS, default 30), and the process's peak memory.
// With --delimiter LF or CRLF the records are lines: the last record is gone to once the lines
// are counted, and the time the count took is printed too.
// Usage: data_viewer_probe [--delimiter LF|CRLF] DATA [SECONDS]
#include "DataWindow.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    QString delimiter;
    if (argc >= 3 && std::strcmp(argv[1], "--delimiter") == 0) {
        delimiter = QString::fromLatin1(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: data_viewer_probe [--delimiter LF|CRLF] DATA [SECONDS]\n");
        return 2;
    }
    doc::PlainLayoutDocument document;
    setLayout(document);
    document.setDataSettingText(2, delimiter); // レコード区切り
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
    const QString firstStatus = window.statusText();

    const double limit = argc == 3 ? std::atof(argv[2]) : 30;
    // The lines are counted in the background; the last record is there once they are.
    double counted = 0;
    if (!delimiter.isEmpty()) {
        while (window.counting() && clock.nsecsElapsed() / 1e9 < limit)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        counted = clock.nsecsElapsed() / 1e6;
    }
    clock.restart();
    window.goToRecord(window.model()->places());
    waitForPaint(counter);
    const double last = clock.nsecsElapsed() / 1e6;

    while (window.scanning() && clock.nsecsElapsed() / 1e9 < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double scan = clock.nsecsElapsed() / 1e9;
    // The status line's percentage, as the user sees it.
    const QString status = window.statusText();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first screen %.1f ms: %s\n", first, firstStatus.toUtf8().constData());
    std::printf("records %lld\n", static_cast<long long>(window.model()->places()));
    if (!delimiter.isEmpty())
        std::printf("lines counted after %.1f ms\n", counted);
    std::printf("last record %.1f ms\nafter %.1f s more: %s\npeak memory %ld MiB\n", last, scan,
                status.toUtf8().constData(), usage.ru_maxrss / 1024);
    return 0;
}
