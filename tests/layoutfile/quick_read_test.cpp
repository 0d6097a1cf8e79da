// The quick reader of layout files against the general one (Qt's JSON parser and its checks),
// which is the oracle: both must give the same cells, or the same refusal with the same details,
// for the files our writer and scripts write and for every damaged variant of them. The quick
// reader must also take the ordinary files itself, or it would cost time for nothing.
#include "LayoutFileFormat.h"
#include "LayoutFileQuickRead.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace layoutfile {
namespace {

constexpr int kColumns = 8;
constexpr int kRows = 40;

struct Reading {
    bool ok = false;
    std::vector<FileCell> cells;
    FileFailure failure;
};

Reading read(const QByteArray& bytes, bool generalOnly)
{
    Reading r;
    r.cells = {{9, 9, QStringLiteral("untouched")}};
    r.ok = detail::readLayoutBytes(bytes, kColumns, kRows, &r.cells, &r.failure, generalOnly);
    return r;
}

void expectSameReading(const QByteArray& bytes)
{
    const Reading quick = read(bytes, false);
    const Reading general = read(bytes, true);
    ASSERT_EQ(quick.ok, general.ok);
    ASSERT_EQ(quick.cells.size(), general.cells.size());
    for (size_t i = 0; i < quick.cells.size(); ++i) {
        EXPECT_EQ(quick.cells[i].row, general.cells[i].row);
        EXPECT_EQ(quick.cells[i].column, general.cells[i].column);
        EXPECT_EQ(quick.cells[i].text, general.cells[i].text);
    }
    const FileFailure& a = quick.failure;
    const FileFailure& b = general.failure;
    EXPECT_EQ(a.reason, b.reason);
    EXPECT_EQ(std::tie(a.row, a.column, a.unit, a.offset, a.line, a.character, a.jsonError,
                       a.number, a.fileRows, a.fileColumns),
              std::tie(b.row, b.column, b.unit, b.offset, b.line, b.character, b.jsonError,
                       b.number, b.fileRows, b.fileColumns));
    EXPECT_EQ(a.key, b.key);
}

// A file as our writer writes it, with the texts given.
QByteArray written(const std::vector<FileCell>& cells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.qxf"));
    EXPECT_TRUE(writeLayoutFile(path, kColumns, kRows, cells));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

const std::vector<FileCell> kTexts = {
    {1, 1, QStringLiteral("受注ファイル")},
    {1, 2, QStringLiteral("JUCHU01")},
    {2, 1, QStringLiteral("行\n改行\tタブ \"引用\" \\ / \x01 制御")},
    {2, 3, QStringLiteral("𠮷野家 (U+20BB7) と ＭＳ Ｐゴシック")},
    {3, 8, QString(QChar(0xFEFF)) + QStringLiteral("で始まる")},
    {4, 4, QStringLiteral("途中に") + QChar(0xFEFF) + QStringLiteral("がある")},
    {40, 8, QStringLiteral("9")},
};

std::vector<FileCell> oneCell(const QString& text)
{
    return {{1, 1, text}};
}

TEST(QuickRead, TakesWhatOurWriterAndTidyScriptsWrite)
{
    const QByteArray ours = written({kTexts[0], kTexts[1], kTexts[3], kTexts[5], kTexts[6]});
    const QByteArray escaped = written({kTexts[2]});
    const QByteArray reordered =
        "{\"cells\":[[1,1,\"a\"],[2,2,\"b\\u00e9\\n\"]],\"rows\":40,\"columns\":8,"
        "\"version\":1,\"format\":\"quixa-grid\"}";
    const QByteArray empty = written({});
    for (const QByteArray& bytes : {ours, escaped, reordered, empty}) {
        SCOPED_TRACE(bytes.left(80).toStdString());
        std::vector<FileCell> cells;
        EXPECT_TRUE(detail::readQuickly(bytes, kColumns, kRows, &cells));
        expectSameReading(bytes);
    }
}

TEST(QuickRead, AgreesWithTheGeneralReaderOnEveryKindOfFile)
{
    const QByteArray head = "{\"format\": \"quixa-grid\", \"version\": 1, \"columns\": 8, "
                            "\"rows\": 40, \"cells\": ";
    const std::vector<QByteArray> files = {
        written(kTexts),
        written(oneCell(QString(QChar(0xFEFF)))),
        head + "[[1, 1, \"\xEF\xBB\xBF"
               "a\"]]}",                                      // a raw mark opening a string
        head + "[[1, 1, \"\\ufeffa\"]]}",                     // the same escaped
        head + "[[1, 1, \"\\ud842\\udfb7\"]]}",               // a pair of escaped surrogates
        head + "[[1, 1, \"\\ud842\"]]}",                      // a lone one
        head + "[[1, 1, \"\\uFFFE \\uFDD0 \xEF\xBF\xBF\"]]}", // noncharacters
        head + "[[1, 1, \"\\x41\"]]}",                        // no JSON escape
        head + "[[1, 1, \"a\\\"]]}",                          // a string left open
        head + "[[1, 1, \"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80\"]]}", // overlong, surrogate
        head + "[[1, 1, \"\t\"]]}",                                     // a raw control character
        head + "[[1.0, 1, \"a\"], [2, 1e0, \"b\"], [3, 1, \"c\"]]}",
        head + "[[-1, 1, \"a\"]]}",
        head + "[[118111111111111111111111, 1, \"a\"]]}", // more digits than a number holds
        head + "[[01, 1, \"a\"]]}",
        head + "[[1, 9, \"a\"]]}", // outside the grid
        head + "[[41, 1, \"a\"]]}",
        head + "[[1, 1, \"a\"], [1, 1, \"b\"]]}", // a cell twice
        head + "[[1, 1, \"a\", 4]]}",
        head + "[[1, 1]]}",
        head + "[[1, 1, 2]]}",
        head + "[[1, 1, \"a\"],]}",
        head + "{}}",
        head + "[]}",
        head + "[], \"extra\": true}",
        head + "[], \"cells\": []}", // a key twice
        head + "[]} x",
        head + "[]}\n\n",
        "\xEF\xBB\xBF" + head + "[[1, 1, \"a\"]]}", // a byte order mark first
        "{\"format\": \"quixa-grid\", \"version\": 2, \"columns\": 8, \"rows\": 40, \"cells\": []}",
        "{\"format\": \"quixa\", \"version\": 1, \"columns\": 8, \"rows\": 40, \"cells\": []}",
        QByteArray("{\"format\": \"quixa-grid\", \"version\": 1, \"columns\": 9999999999, "
                   "\"rows\": 40, \"cells\": []}"),
        QByteArray("{\"format\": \"quixa-grid\", \"version\": 1, \"columns\": 2, \"rows\": 1, "
                   "\"cells\": [[1, 3, \"a\"]]}"),
        "{\"version\": 1, \"columns\": 8, \"rows\": 40, \"cells\": []}",
        "[1, 2]",
        "",
        " \n",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(120).toStdString());
        expectSameReading(bytes);
    }
}

TEST(QuickRead, AgreesOnEveryDamageDoneToAFile)
{
    // Bytes cut out, put in or changed at random places of a good file: the characters that
    // matter to JSON and to UTF-8 most often.
    const QByteArray good = written(kTexts);
    const QByteArray alphabet = "\"\\,:[]{} \n\t01-.eu9ab\xEF\xBB\xBF\xE3\x81\x82\x80\xFF";
    std::mt19937 random(2027);
    auto pick = [&](qsizetype hi) {
        return std::uniform_int_distribution<qsizetype>(0, hi - 1)(random);
    };
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = good;
        for (int n = 1 + int(pick(3)); n > 0; --n) {
            const qsizetype at = pick(bytes.size());
            switch (pick(3)) {
            case 0:
                bytes.remove(at, 1 + pick(4));
                break;
            case 1:
                bytes.insert(at, alphabet[pick(alphabet.size())]);
                break;
            default:
                bytes[at] = alphabet[pick(alphabet.size())];
                break;
            }
        }
        SCOPED_TRACE(round);
        expectSameReading(bytes);
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace layoutfile
