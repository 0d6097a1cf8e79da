// qxlayout dump: the options, the layout and the mapped data file, and the walk over the records.
#include "DumpCommand.h"

#include "CliOutput.h"
#include "DumpFormat.h"
#include "DumpOutput.h"
#include "ImportCommands.h"
#include "ImportedLayout.h"
#include "LayoutDocument.h"
#include "LayoutRecord.h"
#include "LocalPath.h"
#include "QxError.h"
#include "StagingGrid.h"

#include <QLocale>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

const char* const kDumpUsage =
    "\n"
    "データファイルを読む:\n"
    "        qxlayout dump LAYOUT DATA [-o OUT] [--format csv|tsv|jsonl|text]\n"
    "                      [--records FROM-TO] [--check] [--encoding NAME] [--record NAME]\n"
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
    "dump の終了コード: 0 書き出した、2 使い方かファイルの誤り。\n";

namespace {

struct Options {
    QString layout, data, output, record;
    std::optional<DumpFormat> format;
    std::optional<cp::CodePage> encoding;
    qint64 from = 1, to = std::numeric_limits<qint64>::max();
    bool check = false;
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
        o.from = o.to = number(text, 0);
        return ok && !text.isEmpty();
    }
    o.from = number(text.left(dash), 1);
    o.to = number(text.mid(dash + 1), std::numeric_limits<qint64>::max());
    return ok && text.size() > 1 && o.from <= o.to;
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
                                a == QLatin1String("--encoding") || a == QLatin1String("--record");
        if (a == QLatin1String("--check")) {
            o.check = true;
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
        } else if (!readRange(value, o)) {
            problem =
                QStringLiteral("--records「%1」が読めません（1-100、5-、7 のように書きます）。")
                    .arg(value);
            return false;
        }
    }
    if (o.check && o.format) {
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

// 12,345: counts as the status line writes them.
QString grouped(qint64 n)
{
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return c.toString(n);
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
            reason = errno == ENOENT ? QStringLiteral("ファイルがありません。")
                                     : savefile::systemReason(errno);
        else if (::fstat(fd, &info) != 0)
            reason = savefile::systemReason(errno);
        else if (!S_ISREG(info.st_mode))
            reason =
                QStringLiteral("通常のファイルではありません（フォルダ、デバイス、パイプなど）。");
        if (reason.isEmpty() && info.st_size > 0) {
            map = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (map == MAP_FAILED) {
                map = nullptr;
                reason = savefile::systemReason(errno);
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

// Progress on a terminal's standard error, once the run has taken a second.
class Progress {
public:
    explicit Progress(qint64 total) : m_total(total), m_on(::isatty(STDERR_FILENO) == 1) {}
    void update(qint64 at, qint64 records)
    {
        if (!m_on)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_start < std::chrono::seconds(1) ||
            now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        m_shown = true;
        std::fprintf(stderr, "\r%3d%%  %s レコード", int(m_total > 0 ? at * 100 / m_total : 100),
                     grouped(records).toLocal8Bit().constData());
        std::fflush(stderr);
    }
    ~Progress()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }

private:
    qint64 m_total;
    bool m_on;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now(), m_last;
};

// The faults of fields that begin after a short record's last byte.
void dropFieldsBeyond(std::vector<rec::FieldFault>& faults, const std::vector<rec::Field>& fields,
                      qint64 size)
{
    std::erase_if(faults, [&](const rec::FieldFault& f) {
        return f.field >= 0 && fields[size_t(f.field)].offset >= size;
    });
}

struct Totals {
    qint64 records = 0, faults = 0, warnings = 0;
};

// The records of the range, decoded and written; the counts for the summary.
Totals walk(const MappedData& data, const rec::LayoutRecord& layout, const Options& o,
            DumpWriter& writer)
{
    rec::RecordDecoder decoder(layout.fields, layout.settings);
    rec::DecodedRecord decoded;
    std::vector<rec::FieldFault> faults;
    Progress progress(data.size);
    Totals t;
    const qint64 length = layout.length;
    const bool delimited = layout.settings.delimiter != rec::RecordDelimiter::None;
    qint64 at = 0, number = 1;
    if (!delimited && o.from > 1) { // fixed-length records: straight to the first one asked for
        number = o.from;
        at = (o.from - 1) > data.size / length ? data.size : (o.from - 1) * length;
    }
    DumpRecord r;
    r.decoded = &decoded;
    r.faults = o.check ? &faults : &decoded.faults;
    for (; at < data.size && number <= o.to; ++number) {
        const char* bytes = data.bytes + at;
        qint64 size = std::min(length, data.size - at), next = at + size;
        if (delimited) {
            const void* lf = std::memchr(bytes, '\n', size_t(data.size - at));
            size = lf ? static_cast<const char*>(lf) - bytes : data.size - at;
            next = at + size + (lf ? 1 : 0);
            if (layout.settings.delimiter == rec::RecordDelimiter::CrLf && lf && size > 0 &&
                bytes[size - 1] == '\r')
                --size;
        }
        at = next;
        if (number < o.from)
            continue;
        r.number = number;
        r.size = size;
        r.recordFault.clear();
        if (size != length)
            r.recordFault =
                delimited ? QStringLiteral("レコードの長さは %1 バイトです（レコードは %2 バイト）")
                                .arg(size)
                                .arg(length)
                          : QStringLiteral("ファイルの終わりの %1 バイトはレコード（%2 バイト）の"
                                           "途中で終わっています")
                                .arg(size)
                                .arg(length);
        if (o.check)
            decoder.check(bytes, size, faults);
        else
            decoder.decode(bytes, size, decoded);
        if (size < length) // the record's own fault says it: no line for each field it lacks
            dropFieldsBeyond(o.check ? faults : decoded.faults, layout.fields, size);
        for (const rec::FieldFault& f : *r.faults)
            ++(f.warning ? t.warnings : t.faults);
        t.faults += r.recordFault.isEmpty() ? 0 : 1;
        ++t.records;
        writer.record(r);
        if ((t.records & 0xFFFF) == 0)
            progress.update(at, t.records);
    }
    return t;
}

// The layout from a layout file (its staging grid kept for the 形式 and the data settings), a
// copybook or a CSV layout; nullopt when it cannot be read, the reason printed.
std::optional<rec::LayoutRecord> loadLayout(const Options& o)
{
    doc::PlainLayoutDocument document;
    layoutfile::StagingGrid staging(document);
    const bool file = importer::importKindOf(o.layout) == importer::ImportKind::None;
    if (loadLayoutInput(o.layout, o.record, document, file ? &staging : nullptr) != ExitOk)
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

QString summary(const Options& o, const rec::LayoutRecord& layout, qint64 dataSize, const Totals& t)
{
    QString s = QStringLiteral("%1: %2 レコード × %3 / 不正 %4 件")
                    .arg(o.data, grouped(t.records), layout.lengthText(), grouped(t.faults));
    if (t.warnings)
        s += QStringLiteral(" / 警告 %1 件").arg(grouped(t.warnings));
    if (layout.settings.delimiter == rec::RecordDelimiter::None && dataSize % layout.length)
        s += QStringLiteral(" / 終わりの %1 バイトは半端").arg(dataSize % layout.length);
    return s + QStringLiteral(" / ") + cp::codePageName(layout.settings.codePage);
}

} // namespace

int runDump(QStringList args)
{
    Options o;
    QString problem;
    if (!readOptions(args, o, problem))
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
    Totals totals;
    try {
        DumpOutput out(o.output);
        DumpWriter writer(o.check ? DumpFormat::Check : o.format.value_or(DumpFormat::Csv), *layout,
                          out);
        writer.head();
        totals = walk(data, *layout, o, writer);
        out.commit();
    } catch (const PipeClosed&) {
        return o.check ? ExitFailed : ExitOk;
    } catch (const qx::Error& e) {
        printErr(e.description());
        return ExitUsage;
    }
    printErr(summary(o, *layout, data.size, totals));
    return o.check && totals.faults > 0 ? ExitFailed : ExitOk;
}

} // namespace cli
