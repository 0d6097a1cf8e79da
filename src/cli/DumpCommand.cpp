// qxlayout dump: the options, the layout, the mapped data file and the summary of the run.
#include "DumpCommand.h"

#include "CliOutput.h"
#include "DumpFormat.h"
#include "DumpOutput.h"
#include "DumpWalk.h"
#include "ImportCommands.h"
#include "ImportedLayout.h"
#include "LayoutDocument.h"
#include "LayoutRecord.h"
#include "LocalPath.h"
#include "QxError.h"
#include "StagingGrid.h"
#include "SystemReasons.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace cli {

const char* const kDumpUsage =
    "\n"
    "データファイルを読む:\n"
    "        qxlayout dump LAYOUT DATA [-o OUT] [--format csv|tsv|jsonl|text]\n"
    "                      [--records FROM-TO] [--check] [--encoding NAME] [--record NAME]\n"
    "                      [--jobs N]\n"
    "\n"
    "dump は DATA の固定長レコードを LAYOUT（.qxf、コピー句、CSV）の形式とデータ形式で読み、\n"
    "一件一行で書き出します（既定は標準出力）。csv と tsv は BOM 付き UTF-8、CR LF、先頭行に\n"
    "フィールドID、最後の列 _faults にそのレコードの不正。jsonl は一件一つの JSON オブジェクト、\n"
    "text は読みやすい一覧です。不正のある項目は空（jsonl では null）になります。\n"
    "  -o OUT          OUT に書きます（できあがったときにだけ置き換えます）\n"
    "  --records N-M   レコード N から M まで（1 から数えます。N- は最後まで、N は一件だけ）\n"
    "  --check         不正を一行ずつ示すだけ。終了コード 0 不正なし、1 不正あり、2 誤り\n"
    "  --encoding NAME 文字コードをデータ形式の代わりに NAME で読みます（IBM-930、CP932 など）\n"
    "  --record NAME   コピー句に 01 レコードがいくつもあるとき、その一つを選びます\n"
    "  --jobs N        固定長のレコードを N 個のスレッドで読みます（既定はコア数、8 まで）\n"
    "dump の終了コード: 0 書き出した、2 使い方かファイルの誤り。\n";

namespace {

struct Options {
    QString layout, data, output, record;
    std::optional<DumpFormat> format;
    std::optional<cp::CodePage> encoding;
    DumpRange range;
};

int dumpUsage(const QString& problem)
{
    if (!problem.isEmpty())
        printErr(QStringLiteral("qxlayout dump: %1").arg(problem));
    std::fputs("使い方: qxlayout dump LAYOUT DATA [-o OUT] [--format csv|tsv|jsonl|text]\n"
               "                      [--records FROM-TO] [--check] [--encoding NAME]\n"
               "詳しくは qxlayout --help を見てください。\n",
               stderr);
    return ExitUsage;
}

// "N-M", "N-", "-M" or "N", records counted from 1.
bool readRange(const QString& text, Options& o)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    bool ok = true;
    const auto number = [&ok](const QString& t, qint64 otherwise) {
        if (t.isEmpty())
            return otherwise;
        bool good = false;
        const qint64 n = t.toLongLong(&good);
        ok = ok && good && n >= 1;
        return n;
    };
    if (dash < 0) {
        o.range.from = o.range.to = number(text, 0);
        return ok && !text.isEmpty();
    }
    o.range.from = number(text.left(dash), 1);
    o.range.to = number(text.mid(dash + 1), std::numeric_limits<qint64>::max());
    return ok && text.size() > 1 && o.range.from <= o.range.to;
}

QString codePageList()
{
    QStringList names;
    for (const cp::CodePageInfo& info : cp::codePages())
        names.append(QString::fromLatin1(info.name));
    return names.join(QStringLiteral("、"));
}

// The options taken out of the arguments, the two paths left; false with the problem for the
// usage message.
bool readOptions(QStringList args, Options& o, QString& problem)
{
    QStringList paths;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const bool takesValue = a == QLatin1String("-o") || a == QLatin1String("--format") ||
                                a == QLatin1String("--records") ||
                                a == QLatin1String("--encoding") ||
                                a == QLatin1String("--record") || a == QLatin1String("--jobs");
        if (a == QLatin1String("--check")) {
            o.range.check = true;
            continue;
        }
        if (!takesValue) {
            if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
                problem = QStringLiteral("オプション「%1」はありません。").arg(a);
                return false;
            }
            paths.append(a);
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
            problem = QStringLiteral("%1 の後に値がありません。").arg(a);
            return false;
        }
        const QString value = args[++i];
        if (a == QLatin1String("-o")) {
            o.output = value;
        } else if (a == QLatin1String("--record")) {
            o.record = value;
        } else if (a == QLatin1String("--format")) {
            o.format = dumpFormatNamed(value);
            if (!o.format) {
                problem = QStringLiteral("出力形式「%1」はありません（csv、tsv、jsonl、text の"
                                         "どれかです）。")
                              .arg(value);
                return false;
            }
        } else if (a == QLatin1String("--encoding")) {
            o.encoding = cp::codePageNamed(value);
            if (!o.encoding) {
                problem = QStringLiteral("文字コード「%1」はありません（%2）。")
                              .arg(value, codePageList());
                return false;
            }
        } else if (a == QLatin1String("--jobs")) {
            bool ok = false;
            o.range.jobs = value.toInt(&ok);
            if (!ok || o.range.jobs < 1 || o.range.jobs > 64) {
                problem =
                    QStringLiteral("--jobs「%1」は 1 から 64 までの数で書きます。").arg(value);
                return false;
            }
        } else if (!readRange(value, o)) {
            problem =
                QStringLiteral("--records「%1」が読めません（1-100、5-、7 のように書きます）。")
                    .arg(value);
            return false;
        }
    }
    if (o.range.check && o.format) {
        problem = QStringLiteral("--check と --format は一緒に使えません。");
        return false;
    }
    if (paths.size() != 2) {
        problem = QStringLiteral("dump にはレイアウトとデータのファイルを一つずつ指定します。");
        return false;
    }
    o.layout = paths[0];
    o.data = paths[1];
    return true;
}

// The data file mapped read-only. A file that shrinks under the mapping would raise SIGBUS on
// the next page read: the handler says so and ends the run.
char g_shrunk[512];

extern "C" void onBusError(int)
{
    const ssize_t ignored = ::write(STDERR_FILENO, g_shrunk, std::strlen(g_shrunk));
    (void)ignored;
    ::_exit(ExitUsage);
}

struct MappedData {
    const char* bytes = nullptr;
    qint64 size = 0;
    void* map = nullptr;
    ~MappedData()
    {
        if (map)
            ::munmap(map, size_t(size));
    }

    // False with the message printed when the file cannot be mapped.
    bool open(const QString& path)
    {
        const int fd = ::open(savefile::encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        QString reason;
        if (fd < 0)
            reason = savefile::readReason(errno);
        else if (::fstat(fd, &info) != 0)
            reason = savefile::readReason(errno);
        else if (!S_ISREG(info.st_mode))
            reason =
                QStringLiteral("通常のファイルではありません（フォルダ、デバイス、パイプなど）。");
        if (reason.isEmpty() && info.st_size > 0) {
            map = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (map == MAP_FAILED) {
                map = nullptr;
                reason = savefile::readReason(errno);
            } else {
                size = info.st_size;
                bytes = static_cast<const char*>(map);
                ::madvise(map, size_t(size), MADV_SEQUENTIAL);
            }
        }
        if (fd >= 0)
            ::close(fd);
        if (!reason.isEmpty()) {
            printErr(QStringLiteral("%1: データファイルを読めません。%2").arg(path, reason));
            return false;
        }
        const QByteArray text = QStringLiteral("%1: 読んでいる間にファイルが短くなりました。\n")
                                    .arg(path)
                                    .toLocal8Bit();
        std::strncpy(g_shrunk, text.constData(), sizeof g_shrunk - 1);
        std::signal(SIGBUS, onBusError);
        return true;
    }
};

// The layout from a layout file (its staging grid kept for the 形式 and the data settings), a
// copybook or a CSV layout; nullopt when it cannot be read, the reason printed.
std::optional<rec::LayoutRecord> loadLayout(const Options& o)
{
    doc::PlainLayoutDocument document;
    layoutfile::StagingGrid staging(document);
    const importer::InputFile input(o.layout);
    const bool file = !input.isImport();
    if (loadLayoutInput(input, o.record, document, file ? &staging : nullptr) != ExitOk)
        return std::nullopt;
    rec::LayoutRecord layout = rec::readLayoutRecord(document, file ? &staging.grid() : nullptr);
    if (!layout.error.isEmpty()) {
        printErr(QStringLiteral("%1: %2").arg(o.layout, layout.error));
        return std::nullopt;
    }
    for (const QString& warning : layout.warnings)
        printErr(QStringLiteral("%1: 警告: %2").arg(o.layout, warning));
    if (o.encoding)
        layout.settings.codePage = *o.encoding;
    return layout;
}

QString summary(const Options& o, const rec::LayoutRecord& layout, qint64 dataSize,
                const DumpTotals& t)
{
    QString s =
        QStringLiteral("%1: %2 レコード × %3 / 不正 %4 件")
            .arg(o.data, groupedNumber(t.records), layout.lengthText(), groupedNumber(t.faults));
    if (t.warnings)
        s += QStringLiteral(" / 警告 %1 件").arg(groupedNumber(t.warnings));
    if (layout.settings.effectiveSeparator() == repr::RecordSeparator::None &&
        dataSize % layout.length)
        s += QStringLiteral(" / 終わりの %1 バイトは半端").arg(dataSize % layout.length);
    return s + QStringLiteral(" / ") + cp::codePageName(layout.settings.effectiveCodePage());
}

} // namespace

int runDump(QStringList args)
{
    Options o;
    o.range.jobs = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    QString problem;
    if (!readOptions(std::move(args), o, problem))
        return dumpUsage(problem);
    for (const QString& input : {o.layout, o.data})
        if (!o.output.isEmpty() && savefile::isSameFile(input, o.output)) {
            printErr(savefile::sameFileText(input, o.output));
            return ExitUsage;
        }
    const std::optional<rec::LayoutRecord> layout = loadLayout(o);
    if (!layout)
        return ExitUsage;
    MappedData data;
    if (!data.open(o.data))
        return ExitUsage;
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is seen as EPIPE and ends the run quietly
    DumpTotals totals;
    try {
        DumpOutput out(o.output);
        totals = walkRecords(data.bytes, data.size, *layout, o.range,
                             o.range.check ? DumpFormat::Check : o.format.value_or(DumpFormat::Csv),
                             out);
        out.commit();
    } catch (const PipeClosed&) {
        return o.range.check ? ExitFailed : ExitOk;
    } catch (const qx::Error& e) {
        printErr(e.description());
        return ExitUsage;
    }
    printErr(summary(o, *layout, data.size, totals));
    return o.range.check && totals.faults > 0 ? ExitFailed : ExitOk;
}

} // namespace cli
