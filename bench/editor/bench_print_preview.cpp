// The print preview of the largest layout (110 pages), offscreen: from ﾌｧｲﾙ → 印刷プレビュー to
// the first page on the screen, from 最後のページ (End) to page 110 shown, and one 次のページ.
// The layout is the file QX_BENCH_LAYOUT names, else the one bench_generation --write-layout
// (next to this program) writes.
#include "F_Main.h"
#include "FontSetup.h"
#include "ScriptedMessageBox.h"
#if __has_include("PreviewPages.h")
#include "PreviewPages.h"
#define QX_OWN_PREVIEW 1
#endif

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QString largestLayout(QTemporaryDir& dir)
{
    QString path = qEnvironmentVariable("QX_BENCH_LAYOUT");
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("largest.qxf"));
    QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_generation"),
                      {QStringLiteral("--write-layout"), path});
    return path;
}

// Goes to the last page (or the next one) in the preview, with Qt's preview widget or ours.
void turnTo(QWidget* dialog, bool last)
{
    if (auto* qt = dialog->findChild<QPrintPreviewWidget*>()) {
        qt->setCurrentPage(last ? qt->pageCount() : qt->currentPage() + 1);
        return;
    }
    const char* name = last ? "Act_LastPage" : "Act_NextPage";
    if (auto* action = dialog->findChild<QAction*>(QLatin1String(name)))
        action->trigger();
}

struct Times {
    double first = 0, last = 0, next = 0;
    int painted = 0; // pages our preview painted, for a check that it painted at all
};

// Opens the preview and times, each up to the dialog painted again: the first page, End, and
// ten 次のページ from page 50 (the mean of one).
Times timePreview(F_Main& w)
{
    Times t;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        benchmark::DoNotOptimize(dialog->grab());
        t.first = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        turnTo(dialog, true);
        benchmark::DoNotOptimize(dialog->grab());
        t.last = double(clock.nsecsElapsed()) / 1e6;
        if (auto* qt = dialog->findChild<QPrintPreviewWidget*>())
            qt->setCurrentPage(50);
        else if (auto* first = dialog->findChild<QAction*>(QStringLiteral("Act_FirstPage")))
            first->trigger();
        benchmark::DoNotOptimize(dialog->grab());
        clock.restart();
        for (int i = 0; i < 10; ++i) {
            turnTo(dialog, false);
            benchmark::DoNotOptimize(dialog->grab());
        }
        t.next = double(clock.nsecsElapsed()) / 1e6 / 10;
#ifdef QX_OWN_PREVIEW
        if (auto* pages = dialog->findChild<dialogs::PreviewPages*>())
            t.painted = int(pages->paintedPages().size());
#endif
        static_cast<QDialog*>(dialog)->reject();
    });
    poll.start();
    clock.start();
    w.Menu_File_Preview->trigger();
    return t;
}

void BM_PrintPreviewLargest(benchmark::State& state)
{
    QTemporaryDir dir;
    F_MainServices services;
    services.messages = std::make_unique<dialogs::ScriptedMessageBox>();
    F_Main w(std::move(services));
    if (!w.openPath(largestLayout(dir), false)) {
        state.SkipWithError("the largest layout did not open");
        return;
    }
    w.show();
    QCoreApplication::processEvents();
    Times sum;
    for (auto _ : state) {
        const Times t = timePreview(w);
        sum.first += t.first;
        sum.last += t.last;
        sum.next += t.next;
        sum.painted += t.painted;
    }
    const auto n = double(state.iterations());
    state.counters["first_page_ms"] = sum.first / n;
    state.counters["last_page_ms"] = sum.last / n;
    state.counters["next_page_ms"] = sum.next / n;
    state.counters["pages_painted"] = sum.painted / n;
}
BENCHMARK(BM_PrintPreviewLargest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
