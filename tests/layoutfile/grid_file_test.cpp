// The grid's file save and load: the JSON layout file format, exact round trips, the checks a load
// makes before it touches the grid, atomic saves, and files written and read by Python's json.
#include "GridFile.h"
#include "GridModel.h"
#include "LayoutDocument.h"
#include "SavedFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using grid::GridModel;

namespace {

// One expected cell of a load. Row comes before column and both count from 1, the order in which
// setCellText takes them and in which the file writes each entry, so {2, 3, "z"} stands for the
// entry [2,3,"z"].
struct Cell {
    int row;
    int column;
    QString text;
};

// Copies the texts row by row, so cell (r, c) lands at index (r - 1) * maxCols + (c - 1): in a
// grid of 3 columns, row 2 column 1 is index 3. Two snapshots of grids with the same number of
// columns are equal just when the grids have the same size and the same texts.
std::vector<QString> snapshot(const GridModel& g)
{
    std::vector<QString> out;
    // The factors are widened before they are multiplied, so the product is formed in size_t and
    // not in int. A grid of 500 columns and 600 rows reserves 300,000 entries at once instead of
    // growing step by step.
    out.reserve(static_cast<size_t>(g.maxRows()) * static_cast<size_t>(g.maxCols()));
    for (int r = 1; r <= g.maxRows(); ++r)
        for (int c = 1; c <= g.maxCols(); ++c)
            out.push_back(g.cellText(r, c));
    return out;
}

// Every cell "r/c" : a grid that no load may leave partly changed without it showing.
void fillEverything(GridModel& g)
{
    // The slash keeps the texts distinct: row 1 column 12 gives "1/12" and row 11 column 2 gives
    // "11/2", which without it would both read "112". A load that moved a cell would therefore
    // show as well as one that cleared it.
    for (int r = 1; r <= g.maxRows(); ++r)
        for (int c = 1; c <= g.maxCols(); ++c)
            g.setCellText(r, c, QStringLiteral("%1/%2").arg(r).arg(c));
}

// Gives the raw bytes, with no text mode, so line ends are compared as they stand on disk. A file
// that cannot be opened gives the same empty array as an empty one, which matters when two results
// are compared.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces the whole file. The ASSERT macros need a function returning void, and a failure in them
// leaves just this helper: the calling test is marked as failed but runs on. The bytes reach the
// disk when f is destroyed on return, before a caller loads the file.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The texts a cell must give back exactly.
QStringList awkwardTexts()
{
    // The NUL is appended as a character, which makes a text of 12 characters. Code that treated
    // the text as a C string anywhere on the way would give back "before" alone.
    QString nul = QStringLiteral("before");
    nul.append(QChar(0));
    nul.append(QStringLiteral("after"));
    return {
        QStringLiteral("受注ファイル"),
        QStringLiteral("  leading blanks"),
        QStringLiteral("trailing blanks  "),
        QStringLiteral(" "),
        QStringLiteral("\t"),
        QStringLiteral("tab\tinside"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("windows\r\nbreak"),
        QStringLiteral("\r"),
        QStringLiteral("2024/13/45"),
        QStringLiteral("12a"),
        QStringLiteral("-0"),
        QStringLiteral("1e3"),
        QStringLiteral("00123"),
        QStringLiteral("\"quoted\" and \\back\\slashes/"),
        QStringLiteral("全角　空白とＭＳ Ｐゴシック"),
        QStringLiteral("ｶﾀｶﾅ半角"),
        QStringLiteral("emoji 😀 and 𠮷"),
        QStringLiteral("\u2028\u2029\u007f\u001f"),
        QStringLiteral("</script>{\"format\":\"x\"}"),
        nul,
        QString(10000, QChar(0x3042)),
    };
}

// Texts holding U+FEFF, which Qt's JSON parser drops where it opens a plain string.
QStringList byteOrderMarkTexts()
{
    // The mark stands alone, at the start and at the end of a text. The one at the end is the
    // contrast: it does not open its string, so a repair that works on the opening position must
    // leave it alone too.
    const QChar mark(0xFEFF);
    return {QString(mark), QString(mark) + QStringLiteral("先頭"), QStringLiteral("中") + mark,
            QString(mark) + QChar(0xFFFF) + QChar(0xFFFF), QString(mark) + QStringLiteral("\"q\"")};
}

// Gives each test a temporary folder of its own, as gtest builds a new fixture object per test.
// Tests may therefore reuse names such as layout.qxf and may compare the whole content of the
// folder after a save.
class GridFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Lists hidden entries too, so a temporary file left behind under a dotted name would show up
    // in the comparison. The names come back sorted, which lets tests compare them with a fixed
    // list. FIFOs and device nodes are not listed, since that would need QDir::System.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Removes the folder and what is in it when the fixture is destroyed, so tests need no
    // clean-up of their own.
    QTemporaryDir m_dir;
};

// Pins the bytes and not just the meaning: indentation, one cell per line, non-ASCII text as plain
// UTF-8 and a line feed at the end. Any change to the writer's layout fails here even if the files
// still load.
TEST_F(GridFileTest, WritesTheDocumentedFormatExactly)
{
    // The constructor takes columns before rows, the reverse of setCellText. With 4 columns and 3
    // rows, the cell (3, 4) below is the last corner.
    GridModel g(4, 3);
    // The cells are set out of order, the last corner first, yet the expected bytes have (1, 1)
    // first: the order comes from the position and not from the history of edits.
    g.setCellText(3, 4, QStringLiteral("最後"));
    g.setCellText(1, 2, QStringLiteral("a\tb\n\"c\""));
    g.setCellText(1, 1, QStringLiteral("受注ファイル"));
    // Setting an empty text makes no entry; the expected list goes from (1, 2) straight to (3, 4).
    g.setCellText(2, 3, QString());
    ASSERT_TRUE(layoutfile::saveToFile(g, path(QStringLiteral("small.qxf"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("small.qxf"))),
              QByteArray("{\n"
                         "  \"format\": \"quixa-grid\",\n"
                         "  \"version\": 1,\n"
                         "  \"columns\": 4,\n"
                         "  \"rows\": 3,\n"
                         "  \"cells\": [\n"
                         "    [1, 1, \"受注ファイル\"],\n"
                         "    [1, 2, \"a\\tb\\n\\\"c\\\"\"],\n"
                         "    [3, 4, \"最後\"]\n"
                         "  ]\n"
                         "}\n"));

    // Without cells the list closes on the same line, as [], with no line break inside the
    // brackets.
    GridModel empty(4, 3);
    ASSERT_TRUE(layoutfile::saveToFile(empty, path(QStringLiteral("empty.qxf"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("empty.qxf"))),
              QByteArray("{\n  \"format\": \"quixa-grid\",\n  \"version\": 1,\n  \"columns\": 4,\n"
                         "  \"rows\": 3,\n  \"cells\": []\n}\n"));
}

// Each cell text is written exactly as Qt's JSON writer writes that string.
TEST_F(GridFileTest, CellTextsAreWrittenAsQtsJsonWriterWritesThem)
{
    for (const QString& text :
         awkwardTexts() + QStringList{QStringLiteral("plain"), QStringLiteral("受注番号"),
                                      QStringLiteral("x\u007fy")}) {
        // Cut to 20 characters, because one of the texts is 10,000 characters long and would flood
        // the failure message.
        SCOPED_TRACE(text.left(20).toStdString());
        GridModel g(1, 1);
        g.setCellText(1, 1, text);
        const QString file = path(QStringLiteral("one.qxf"));
        ASSERT_TRUE(layoutfile::saveToFile(g, file));
        const QByteArray qt = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        // Qt can only write a document, so the text is wrapped in an array, ["plain"], and the
        // first and last bytes, the brackets, are taken off again. What is left is the quoted
        // literal with its escapes.
        const QByteArray literal = qt.mid(1, qt.size() - 2);
        // The line feed straight after the bracket belongs to the check: the grid has a single
        // cell, so no comma may follow it.
        EXPECT_TRUE(readBytes(file).contains("    [1, 1, " + literal + "]\n"));
    }
}

TEST_F(GridFileTest, EveryTextComesBackExactlyAndEveryOtherCellEmpty)
{
    auto source = doc::makeStagingGrid();
    const QStringList texts = awkwardTexts() + byteOrderMarkTexts();
    // Spread over the grid, corners included, not in row order.
    const std::vector<std::pair<int, int>> places = {{600, 500}, {1, 1}, {1, 500},   {600, 1},
                                                     {101, 3},   {2, 2}, {300, 250}, {599, 499}};
    for (int i = 0; i < texts.size(); ++i) {
        const auto [r, c] = places[static_cast<size_t>(i) % places.size()];
        source->setCellText(r - i / static_cast<int>(places.size()), c, texts[i]);
    }
    const QString file = path(QStringLiteral("awkward.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(*source, file));

    // The target starts full, so a cell that the file does not mention must be emptied by the
    // load. In a fresh grid such a cell would be empty anyway and the test would prove nothing
    // about it.
    auto target = doc::makeStagingGrid();
    fillEverything(*target);
    ASSERT_TRUE(layoutfile::loadFromFile(*target, file));
    const auto expected = snapshot(*source);
    const auto actual = snapshot(*target);
    // The sizes are checked first, since the loop below indexes both vectors by the length of
    // expected.
    ASSERT_EQ(actual.size(), expected.size());
    // ASSERT stops at the first difference. With EXPECT, a load that went wrong throughout would
    // print a message for each cell of the grid.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "cell index " << i;
}

// A file with an empty cell list is a valid layout and not a missing one: loading it clears the
// grid.
TEST_F(GridFileTest, EmptyGridRoundTripEmptiesAFullGrid)
{
    auto empty = doc::makeStagingGrid();
    const QString file = path(QStringLiteral("empty.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(*empty, file));
    auto target = doc::makeStagingGrid();
    fillEverything(*target);
    ASSERT_TRUE(layoutfile::loadFromFile(*target, file));
    for (const QString& t : snapshot(*target))
        ASSERT_EQ(t, QString());
}

// Row decides first and column second, both as numbers. Reading the order back through a load
// would show nothing, since a grid has no memory of the order its cells arrived in, so the file is
// parsed with Qt's JSON reader instead.
TEST_F(GridFileTest, CellsAreStoredInRowThenColumnOrder)
{
    GridModel g(10, 10);
    const std::vector<std::pair<int, int>> order = {{9, 2}, {1, 10}, {9, 1}, {1, 1}, {5, 5}};
    for (const auto& [r, c] : order)
        g.setCellText(r, c, QStringLiteral("x"));
    const QString file = path(QStringLiteral("order.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(g, file));
    const QJsonArray cells =
        QJsonDocument::fromJson(readBytes(file)).object().value(QLatin1String("cells")).toArray();
    std::vector<std::pair<int, int>> stored;
    for (const QJsonValue& v : cells)
        stored.emplace_back(v.toArray().at(0).toInt(), v.toArray().at(1).toInt());
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>>{{1, 1}, {1, 10}, {5, 5}, {9, 1}, {9, 2}}));
}

// A load reports itself as one change over the whole grid, not as one signal per cell, and a
// refused load must be silent because nothing changed. The grid loads its own file here, so the
// signal comes even though no text differs.
TEST_F(GridFileTest, LoadTellsViewsOnceAndAFailedLoadSaysNothing)
{
    GridModel g(3, 4);
    g.setCellText(1, 1, QStringLiteral("a"));
    const QString file = path(QStringLiteral("g.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(g, file));
    // Attached after the setup, so the edit of cell (1, 1) is not counted.
    QSignalSpy spy(&g, &GridModel::dataChanged);
    ASSERT_TRUE(layoutfile::loadFromFile(g, file));
    ASSERT_EQ(spy.count(), 1);
    // Model indexes count from 0 while cells count from 1. In a grid of 3 columns and 4 rows the
    // changed area runs from index (0, 0) to index (3, 2), which are the cells (1, 1) and (4, 3).
    EXPECT_EQ(spy.at(0).at(0).toModelIndex(), g.index(0, 0));
    EXPECT_EQ(spy.at(0).at(1).toModelIndex(), g.index(3, 2));
    spy.clear();
    EXPECT_FALSE(layoutfile::loadFromFile(g, path(QStringLiteral("missing.qxf"))));
    EXPECT_EQ(spy.count(), 0);
}

// Files that a user's script might write: all of them load.
TEST_F(GridFileTest, AcceptsWhatScriptsMayReasonablyWrite)
{
    // The expected list holds the cells with text; whatever it leaves out must be empty after the
    // load.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Cell> expected;
    };
    // In the raw U+FEFF case the bytes of the mark and the letter A sit in separate literals. A
    // hex escape takes as many hex digits as follow, so \xBF directly before A would be read as
    // the single escape \xBFA.
    const std::vector<Case> cases = {
        {"cells in any order",
         R"({"format":"quixa-grid","version":1,"columns":3,"rows":2,"cells":[[2,3,"z"],[1,1,"a"]]})",
         {{1, 1, "a"}, {2, 3, "z"}}},
        {"keys in any order, unknown keys ignored",
         R"({"cells":[[1,2,"b"]],"rows":2,"comment":"by hand","columns":3,"version":1,"format":"quixa-grid"})",
         {{1, 2, "b"}}},
        {"escaped non-ASCII and a byte order mark",
         "\xEF\xBB\xBF"
         R"({"format":"quixa-grid","version":1,"columns":3,"rows":2,"cells":[[1,1,"\u53d7\u6ce8"]]})",
         {{1, 1, QStringLiteral("受注")}}},
        {"an empty text stands for an empty cell",
         R"({"format":"quixa-grid","version":1,"columns":3,"rows":2,"cells":[[1,1,""],[2,2,"x"]]})",
         {{2, 2, "x"}}},
        {"whole numbers written as 1.0",
         R"({"format":"quixa-grid","version":1.0,"columns":3,"rows":2,"cells":[[2.0,1,"x"]]})",
         {{2, 1, "x"}}},
        {"written for a larger grid, cells inside this one",
         R"({"format":"quixa-grid","version":1,"columns":900,"rows":900,"cells":[[2,3,"x"]]})",
         {{2, 3, "x"}}},
        {"written for a smaller grid",
         R"({"format":"quixa-grid","version":1,"columns":1,"rows":1,"cells":[[1,1,"x"]]})",
         {{1, 1, "x"}}},
        // The file's own byte order mark is none of its text; a raw U+FEFF in a string is.
        {"raw U+FEFF opening a string, behind the file's byte order mark",
         "\xEF\xBB\xBF{\"format\":\"quixa-grid\",\"version\":1,\"columns\":3,\"rows\":2,\"cells\":["
         "[1,1,\"\xEF\xBB\xBF"
         "A\"],[1,2,\"\xEF\xBB\xBF\"],[1,3,\"\xEF\xBB\xBF\xEF\xBB\xBF\"],"
         "[2,1,\"\xEF\xBB\xBF\\n\"],[2,2,\"\\\"\xEF\xBB\xBF\"],[2,3,\"\xEF\xBB\xBF\xE5\x8F\x97\"]]"
         "}",
         {{1, 1, QStringLiteral("\uFEFFA")},
          {1, 2, QStringLiteral("\uFEFF")},
          {1, 3, QStringLiteral("\uFEFF\uFEFF")},
          {2, 1, QStringLiteral("\uFEFF\n")},
          {2, 2, QStringLiteral("\"\uFEFF")},
          {2, 3, QStringLiteral("\uFEFF受")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("accept.qxf"));
        writeBytes(file, c.bytes);
        GridModel g(3, 2);
        // The grid is filled first, so each case also shows that the load empties the cells its
        // file leaves out.
        fillEverything(g);
        ASSERT_TRUE(layoutfile::loadFromFile(g, file));
        GridModel expected(3, 2);
        for (const Cell& cell : c.expected)
            expected.setCellText(cell.row, cell.column, cell.text);
        // The snapshots are compared with those of a grid of 3 columns and 2 rows, so this also
        // shows that the size stays the grid's own: the file written for 900 by 900 does not
        // enlarge it, nor does the one written for 1 by 1 shrink it.
        EXPECT_EQ(snapshot(g), snapshot(expected));
    }
}

// Each case has one fault and names the reason the load must give for it. The grid is compared in
// full after each refusal, so a load that wrote some cells before it met the fault would be
// caught.
TEST_F(GridFileTest, RefusesAnythingWrongAndLeavesTheGridAsItWas)
{
    const QByteArray head = R"({"format":"quixa-grid","version":1,"columns":500,"rows":600,)";
    // The list comes in as a C string, which ends at its first NUL. The raw control character
    // cases therefore carry an X and replace it in the finished byte array; no other part of those
    // files contains that letter.
    auto withCells = [&](const char* cells) { return head + "\"cells\":" + cells + "}"; };

    GridModel good(500, 600);
    good.setCellText(1, 1, QStringLiteral("受注ファイル"));
    good.setCellText(101, 3, QStringLiteral("受注番号"));
    good.setCellText(600, 500, QStringLiteral("end"));
    const QString goodFile = path(QStringLiteral("good.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(good, goodFile));
    // The truncated cases cut these bytes. The file ends in a line feed, the closing brace and a
    // line feed, so dropping three bytes removes the brace. Dropping just the last byte would
    // leave valid JSON.
    const QByteArray goodBytes = readBytes(goodFile);

    using Reason = layoutfile::FileFailure::Reason;
    struct Case {
        const char* name;
        // Run right before the load and not while the table is built: many cases write the same
        // bad.qxf, so files made up front would overwrite one another.
        std::function<QString()> make; // creates the file and returns the path to load
        Reason reason;                 // what the load says is wrong
    };
    auto file = [&](const QByteArray& bytes) {
        // The bytes are captured by copy, because the parameter of the outer lambda is gone by the
        // time the loop calls the inner one.
        return [this, bytes] {
            const QString p = path(QStringLiteral("bad.qxf"));
            writeBytes(p, bytes);
            return p;
        };
    };
    const std::vector<Case> cases = {
        {"no such file", [&] { return path(QStringLiteral("missing.qxf")); }, Reason::NoFile},
        {"a folder",
         [&] {
             QDir(m_dir.path()).mkdir(QStringLiteral("folder.qxf"));
             return path(QStringLiteral("folder.qxf"));
         },
         Reason::NotRegularFile},
        {"a pipe",
         [&] {
             const QString p = path(QStringLiteral("pipe.qxf"));
             // A plain open for reading would block until some writer opened the pipe, so the load
             // has to refuse it without waiting. If it waited, this test would hang rather than
             // fail.
             mkfifo(QFile::encodeName(p).constData(), 0600);
             return p;
         },
         Reason::NotRegularFile},
        {"an empty name", [] { return QString(); }, Reason::NoFile},
        {"an empty file", file(""), Reason::EmptyFile},
        {"not JSON", file("受注ファイル\t受注番号\n"), Reason::InvalidJson},
        {"truncated", file(goodBytes.left(goodBytes.size() / 2)), Reason::InvalidJson},
        {"truncated by one byte", file(goodBytes.left(goodBytes.size() - 3)), Reason::InvalidJson},
        {"trailing garbage", file(goodBytes + "x"), Reason::InvalidJson},
        {"invalid UTF-8", file(withCells("[[1,1,\"\xff\xfe\"]]")), Reason::InvalidJson},
        {"a JSON array", file("[[1,1,\"a\"]]"), Reason::UnknownFormat},
        {"no format", file(R"({"version":1,"columns":500,"rows":600,"cells":[]})"),
         Reason::UnknownFormat},
        {"another format",
         file(R"({"format":"quixa-layout","version":1,"columns":500,"rows":600,"cells":[]})"),
         Reason::UnknownFormat},
        {"format not a string",
         file(R"({"format":1,"version":1,"columns":500,"rows":600,"cells":[]})"),
         Reason::UnknownFormat},
        {"a newer version",
         file(R"({"format":"quixa-grid","version":2,"columns":500,"rows":600,"cells":[]})"),
         Reason::UnsupportedVersion},
        {"version 0",
         file(R"({"format":"quixa-grid","version":0,"columns":500,"rows":600,"cells":[]})"),
         Reason::UnsupportedVersion},
        {"version as text",
         file(R"({"format":"quixa-grid","version":"1","columns":500,"rows":600,"cells":[]})"),
         Reason::UnsupportedVersion},
        {"no version", file(R"({"format":"quixa-grid","columns":500,"rows":600,"cells":[]})"),
         Reason::UnsupportedVersion},
        {"no size", file(R"({"format":"quixa-grid","version":1,"cells":[]})"), Reason::BadSize},
        {"negative size",
         file(R"({"format":"quixa-grid","version":1,"columns":-1,"rows":600,"cells":[]})"),
         Reason::BadSize},
        {"size as text",
         file(R"({"format":"quixa-grid","version":1,"columns":"500","rows":600,"cells":[]})"),
         Reason::BadSize},
        {"no cells", file(head.left(head.size() - 1) + "}"), Reason::BadCellList},
        {"cells not a list", file(withCells(R"({"1":"a"})")), Reason::BadCellList},
        {"a cell not a list", file(withCells(R"([[1,1,"a"],"b"])")), Reason::BadCellList},
        {"a cell of two values", file(withCells(R"([[1,1]])")), Reason::BadCellList},
        {"a cell of four values", file(withCells(R"([[1,1,"a","b"]])")), Reason::BadCellList},
        {"a text that is a number", file(withCells(R"([[1,1,5]])")), Reason::BadCellList},
        {"a text that is null", file(withCells(R"([[1,1,null]])")), Reason::BadCellList},
        {"a row as text", file(withCells(R"([["1",1,"a"]])")), Reason::BadCellList},
        {"a row of 1.5", file(withCells(R"([[1.5,1,"a"]])")), Reason::BadCellList},
        {"row 0", file(withCells(R"([[0,1,"a"]])")), Reason::CellOutsideGrid},
        {"column 0", file(withCells(R"([[1,0,"a"]])")), Reason::CellOutsideGrid},
        {"a negative row", file(withCells(R"([[-1,1,"a"]])")), Reason::CellOutsideGrid},
        {"row 601", file(withCells(R"([[601,1,"a"]])")), Reason::CellOutsideGrid},
        {"column 501", file(withCells(R"([[1,501,"a"]])")), Reason::CellOutsideGrid},
        {"a huge row", file(withCells(R"([[1e300,1,"a"]])")), Reason::BadCellList},
        {"outside the size the file gives",
         file(R"({"format":"quixa-grid","version":1,"columns":7,"rows":600,"cells":[[1,8,"a"]]})"),
         Reason::CellOutsideGrid},
        {"a good cell before a bad one", file(withCells(R"([[1,1,"a"],[2,2,"b"],[1,999,"c"]])")),
         Reason::CellOutsideGrid},
        {"the same cell twice", file(withCells(R"([[3,3,"a"],[1,1,"b"],[3,3,"a"]])")),
         Reason::DuplicateCell},
        // JSON forbids raw control characters in strings; each must be escaped.
        {"a raw NUL in a text", file(withCells(R"([[1,1,"aXb"]])").replace('X', '\0')),
         Reason::RawControlCharacter},
        {"a raw line feed in a text", file(withCells(R"([[1,1,"aXb"]])").replace('X', '\n')),
         Reason::RawControlCharacter},
        {"a raw tab in a text", file(withCells(R"([[1,1,"aXb"]])").replace('X', '\t')),
         Reason::RawControlCharacter},
        {"a raw control character in a key",
         file(QByteArray(head + R"("noteX":"",)"
                                "\"cells\":[]}")
                  .replace('X', '\x1f')),
         Reason::RawControlCharacter},
        // A surrogate without its partner is no text.
        {"a lone high surrogate", file(withCells(R"([[1,1,"x\ud800y"]])")), Reason::InvalidText},
        {"a lone low surrogate", file(withCells(R"([[1,1,"\udc00"]])")), Reason::InvalidText},
        {"a pair the wrong way round", file(withCells(R"([[1,1,"\udc00\ud800"]])")),
         Reason::InvalidText},
        {"a high surrogate at the end", file(withCells(R"([[1,1,"a\ud83d"]])")),
         Reason::InvalidText},
        {"the same cell twice, once empty", file(withCells(R"([[3,3,""],[3,3,"a"]])")),
         Reason::DuplicateCell},
        {"larger than 64 MB",
         [&] {
             const QString p = path(QStringLiteral("large.qxf"));
             writeBytes(p, goodBytes);
             QFile f(p);
             // One byte above the limit: 64 * 1024 * 1024 is 67,108,864, and the file is
             // 67,108,865 bytes long. The part added by the resize reads as NUL bytes, which are
             // no valid JSON either, so the expected TooLarge also shows that the size is judged
             // ahead of the content.
             f.resize(qint64(64) * 1024 * 1024 + 1); // sparse: costs no disk
             return p;
         },
         Reason::TooLarge},
    };
    // One grid for every case: none may change it.
    GridModel g(500, 600);
    fillEverything(g);
    const auto before = snapshot(g);
    // Shared by the cases on purpose: each load must replace what the one before it reported, or
    // the comparison of the reasons fails.
    layoutfile::FileFailure failure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = c.make();
        EXPECT_FALSE(layoutfile::loadFromFile(g, p, &failure));
        EXPECT_EQ(int(failure.reason), int(c.reason));
        EXPECT_TRUE(snapshot(g) == before);
        // Clears the way for the next case. For the missing file, the empty name and the folder
        // this removes nothing, which does no harm, since no later case uses those names.
        QFile::remove(p);
    }

    // And a good file loads, so the failures above are the file's fault.
    ASSERT_TRUE(layoutfile::loadFromFile(g, goodFile, &failure));
    EXPECT_EQ(snapshot(g), snapshot(good));
    // The failure still held the reason of the last refusal before this load; success has to set
    // it back to None.
    EXPECT_EQ(int(failure.reason), int(Reason::None));
}

// A refusal carries what the user needs to find the fault: the cell, the place in the file (line
// and character as an editor counts them, and the byte offset), the number or the key found.
TEST_F(GridFileTest, ARefusalSaysWhereTheFileIsWrong)
{
    using Failure = layoutfile::FileFailure;
    using Reason = Failure::Reason;
    const QByteArray head = R"({"format":"quixa-grid","version":1,"columns":500,"rows":600,)";
    auto withCells = [&](const char* cells) { return head + "\"cells\":" + cells + "}"; };
    // A file as the program writes it, one cell per line, with `cell` as its seventh line.
    auto written = [](const char* cell) {
        return QByteArray(
                   "{\n  \"format\": \"quixa-grid\",\n  \"version\": 1,\n  \"columns\": 500,\n"
                   "  \"rows\": 600,\n  \"cells\": [\n") +
               cell + "\n  ]\n}\n";
    };
    // The check looks at the details that belong to the reason. It may be null, as for the file of
    // white space, where the reason is the whole answer.
    struct Case {
        const char* name;
        QByteArray bytes;
        Reason reason;
        std::function<void(const Failure&)> check;
    };
    // Builds a check for a refusal that names a cell. The unit is the UTF-16 code unit at fault
    // and must be 0 where none is, so the duplicate cell case also shows that no stray unit is
    // reported. The values are captured by copy, as the check runs long after this call has
    // returned.
    auto cell = [](qint64 row, qint64 column, char16_t unit = 0) {
        return [=](const Failure& f) {
            EXPECT_EQ(f.row, row);
            EXPECT_EQ(f.column, column);
            EXPECT_EQ(int(f.unit), int(unit));
        };
    };
    // Lines and characters count from 1, the offset in bytes from 0. For the raw tab, the six
    // lines before take 90 bytes, the blanks and [1, 1, " take 12, and the two kanji take 6 as
    // UTF-8, which gives offset 108 but character 15. A byte order mark counts in the offset and
    // not in the character: behind it, the fourth character has offset 6.
    auto at = [](int line, int character, qint64 offset, char16_t unit = 0) {
        return [=](const Failure& f) {
            EXPECT_EQ(f.line, line);
            EXPECT_EQ(f.character, character);
            EXPECT_EQ(f.offset, offset);
            EXPECT_EQ(int(f.unit), int(unit));
        };
    };
    const std::vector<Case> cases = {
        {"a lone surrogate in a field cell", withCells(R"([[1,1,"ok"],[103,3,"受注\ud800番号"]])"),
         Reason::InvalidText, cell(103, 3, 0xD800)},
        {"the first of two lone surrogates", withCells(R"([[1,2,"\udfff"],[2,2,"\ud800"]])"),
         Reason::InvalidText, cell(1, 2, 0xDFFF)},
        {"a lone surrogate after a pair", withCells(R"([[1,1,"\ud83d\ude00 ok"],[9,9,"\ud83d"]])"),
         Reason::InvalidText, cell(9, 9, 0xD83D)},
        // 4 blanks, `[1, 1, "`, 受注: the tab is the 15th character of line 7.
        {"a raw tab", written("    [1, 1, \"受注\tファイル\"]"), Reason::RawControlCharacter,
         at(7, 15, 108, u'\t')},
        {"a raw control character behind a byte order mark on the first line",
         "\xEF\xBB\xBF{\"k\x01\":1}", Reason::RawControlCharacter, at(1, 4, 6, 0x01)},
        {"a raw control character after a backslash", withCells("[[1,1,\"a\\\x02\"]]"),
         Reason::RawControlCharacter, at(1, 78, 77, 0x02)},
        // The fault comes first, the raw character after it is not reached.
        {"a missing comma before a raw tab", written("    [1, 1, \"a\"]\n    [2, 2, \"b\tc\"]"),
         Reason::InvalidJson,
         [](const Failure& f) {
             EXPECT_EQ(f.jsonError, int(QJsonParseError::MissingValueSeparator));
             EXPECT_EQ(f.line, 8);
         }},
        {"a missing comma between keys", "{\n  \"format\": \"quixa-grid\"\n  \"version\": 1\n}",
         Reason::InvalidJson,
         [](const Failure& f) {
             EXPECT_EQ(f.jsonError, int(QJsonParseError::UnterminatedObject));
             EXPECT_EQ(f.line, 3);
             // The offset lies just behind the character where the parser gave up. The first line
             // has 2 bytes and the second 25, the two blanks are at 27 and 28, and the unexpected
             // quote is at 29, so 30 is reported.
             EXPECT_EQ(f.offset, 30);
         }},
        // Behind a raw U+FEFF opening a string, a fault is placed as the file has it.
        {"a missing comma after a raw U+FEFF",
         written("    [1, 1, \"\xEF\xBB\xBF\"]\n    [2, 2, \"b\"]"), Reason::InvalidJson,
         [](const Failure& f) {
             EXPECT_EQ(f.jsonError, int(QJsonParseError::MissingValueSeparator));
             EXPECT_EQ(f.line, 8);
             EXPECT_EQ(f.offset, 113);
         }},
        {"white space only", " \r\n\t", Reason::EmptyFile, nullptr},
        {"a newer version",
         R"({"format":"quixa-grid","version":3,"columns":500,"rows":600,"cells":[]})",
         Reason::UnsupportedVersion, [](const Failure& f) { EXPECT_EQ(f.number, 3); }},
        {"no rows", R"({"format":"quixa-grid","version":1,"columns":500,"cells":[]})",
         Reason::BadSize, [](const Failure& f) { EXPECT_EQ(f.key, QStringLiteral("rows")); }},
        {"the third entry", withCells(R"([[1,1,"a"],[1,2,"b"],[1,"3","c"]])"), Reason::BadCellList,
         [](const Failure& f) { EXPECT_EQ(f.number, 3); }},
        {"cells that are no list", withCells("{}"), Reason::BadCellList,
         [](const Failure& f) { EXPECT_EQ(f.number, 0); }},
        {"row 601", withCells(R"([[1,1,"a"],[601,1,"b"]])"), Reason::CellOutsideGrid,
         [](const Failure& f) {
             EXPECT_EQ(f.row, 601);
             EXPECT_EQ(f.column, 1);
             EXPECT_EQ(f.gridRows, 600);
             EXPECT_EQ(f.gridColumns, 500);
         }},
        {"outside the size the file gives",
         R"({"format":"quixa-grid","version":1,"columns":7,"rows":200,"cells":[[300,2,"a"]]})",
         Reason::CellOutsideGrid,
         [](const Failure& f) {
             EXPECT_EQ(f.row, 300);
             // Row 300 would fit the grid's 600 rows; it is the 200 rows the file itself declares
             // that it breaks. The failure carries both sizes, so a message can tell the two
             // situations apart.
             EXPECT_EQ(f.fileRows, 200);
             EXPECT_EQ(f.fileColumns, 7);
         }},
        {"the same cell twice", withCells(R"([[5,9,"a"],[1,1,"b"],[103,3,"c"],[5,9,"d"]])"),
         Reason::DuplicateCell, cell(5, 9)},
    };
    const QString p = path(QStringLiteral("t.qxf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(p, c.bytes);
        GridModel g(500, 600);
        // No case has an entry for this cell, so a load that cleared the grid before it found the
        // fault would lose the text.
        g.setCellText(5, 5, QStringLiteral("kept"));
        Failure failure;
        EXPECT_FALSE(layoutfile::loadFromFile(g, p, &failure));
        EXPECT_EQ(int(failure.reason), int(c.reason));
        if (c.check)
            c.check(failure);
        EXPECT_EQ(g.cellText(5, 5), QStringLiteral("kept"));
    }
    // A success forgets the failure before it.
    GridModel g(500, 600);
    Failure failure;
    writeBytes(p, withCells(R"([[1,1,"a"]])"));
    // The missing file puts a reason into the failure first; otherwise the None expected after the
    // good load could simply be the initial value.
    EXPECT_FALSE(layoutfile::loadFromFile(g, path(QStringLiteral("missing.qxf")), &failure));
    ASSERT_TRUE(layoutfile::loadFromFile(g, p, &failure));
    EXPECT_EQ(int(failure.reason), int(Reason::None));
}

// What the load refuses, the save does not write: a grid holding a lone surrogate (which only a
// program can put there) is not saved, and an earlier file stays as it was.
TEST_F(GridFileTest, ATextThatIsNoValidUtf16IsNotSaved)
{
    const QString file = path(QStringLiteral("layout.qxf"));
    GridModel earlier(3, 2);
    earlier.setCellText(1, 1, QStringLiteral("earlier"));
    ASSERT_TRUE(layoutfile::saveToFile(earlier, file));
    const QByteArray before = readBytes(file);
    for (const char16_t unit : {u'\xD800', u'\xDC00'}) {
        GridModel g(3, 2);
        // A good cell comes before the bad one in file order, so a writer that went straight to
        // the file would already have written part of it when it met the fault.
        g.setCellText(1, 1, QStringLiteral("fine"));
        // The unit stands between an x and a quote, so it has no partner on either side.
        g.setCellText(2, 3, QStringLiteral("x") + QChar(unit) + QStringLiteral("\"y\""));
        layoutfile::FileFailure failure;
        EXPECT_FALSE(layoutfile::saveToFile(g, file, &failure));
        EXPECT_EQ(int(failure.reason), int(layoutfile::FileFailure::Reason::InvalidText));
        EXPECT_EQ(failure.row, 2);
        EXPECT_EQ(failure.column, 3);
        EXPECT_EQ(int(failure.unit), int(unit));
        EXPECT_EQ(readBytes(file), before);
        // The earlier file is the sole entry: the refused save left no temporary file next to it.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("layout.qxf")});
    }
}

// Runs as root too: the load is made in a child process that the file's permissions hold.
TEST_F(GridFileTest, RefusesAnUnreadableFile)
{
    GridModel source(3, 2);
    source.setCellText(1, 1, QStringLiteral("a"));
    const QString file = path(QStringLiteral("locked.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(source, file));
    // Takes away all permission bits. The folder can still be removed afterwards, since deleting a
    // file needs rights on its folder and not on the file.
    QFile::setPermissions(file, QFileDevice::Permissions());
    // The outcome comes back as one line of text, because a gtest failure recorded in a child
    // process would not reach this one. The line holds the result, the reason, the system's error
    // number and the two cells that show whether the grid was touched.
    const savetest::ChildResult r = savetest::withPermissionsHeld([&] {
        GridModel g(3, 2);
        g.setCellText(2, 2, QStringLiteral("kept"));
        layoutfile::FileFailure failure;
        const bool loaded = layoutfile::loadFromFile(g, file, &failure);
        return QStringLiteral("loaded %1, reason %2, errno %3, B2 %4, A1 %5")
            .arg(loaded)
            .arg(int(failure.reason))
            .arg(failure.systemError)
            .arg(g.cellText(2, 2), g.cellText(1, 1));
    });
    if (r.text.startsWith(savetest::SkipPrefix))
        GTEST_SKIP() << r.text.toStdString();
    // The line ends in a blank, because cell (1, 1) must still be empty: the "a" of the file may
    // not have arrived. Cell (2, 2) keeps its own text.
    EXPECT_EQ(r.text, QStringLiteral("loaded 0, reason %1, errno %2, B2 kept, A1 ")
                          .arg(int(layoutfile::FileFailure::Reason::ReadError))
                          .arg(EACCES));
}

// Goes through targets that cannot be written or must not be replaced, then through a link, which
// must work. After each refusal the thing in the way is examined, because an atomic save that
// renamed its temporary file over the target would quietly turn it into a regular file.
TEST_F(GridFileTest, FailedSavesCreateNothingAndKeepTheEarlierFile)
{
    GridModel earlier(3, 2);
    earlier.setCellText(1, 1, QStringLiteral("earlier"));
    GridModel later(3, 2);
    later.setCellText(2, 3, QStringLiteral("later"));

    layoutfile::FileFailure failure;
    EXPECT_FALSE(layoutfile::saveToFile(later, QString()));
    EXPECT_FALSE(
        layoutfile::saveToFile(later, path(QStringLiteral("no/such/folder.qxf")), &failure));
    // Neither a file nor the missing folders were created.
    EXPECT_TRUE(entries().isEmpty());
    // The failure carries the atomic save's message: the path and the system's reason.
    EXPECT_EQ(int(failure.reason), int(layoutfile::FileFailure::Reason::WriteError));
    EXPECT_TRUE(failure.description.contains(path(QStringLiteral("no/such/folder.qxf"))))
        << failure.description.toStdString();

    // A folder in the way stays a folder.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.qxf"));
    EXPECT_FALSE(layoutfile::saveToFile(later, path(QStringLiteral("folder.qxf"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.qxf"))).isDir());

    // A FIFO or a device node is no layout file: it is refused and stays what it is, and a link
    // to a regular file still saves to that file.
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("pipe.qxf")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(layoutfile::saveToFile(later, path(QStringLiteral("pipe.qxf"))));
    const QByteArray device = QFile::encodeName(path(QStringLiteral("null.qxf")));
    // Making a device node normally takes root's rights, so without them the device checks are
    // skipped and the rest of the test still counts. On Linux the numbers 1 and 3 are the null
    // device.
    const bool haveDevice = mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (haveDevice) {
        EXPECT_FALSE(layoutfile::saveToFile(later, path(QStringLiteral("null.qxf"))));
    }
    struct stat st {};
    // Uses lstat, which looks at the entry itself and does not follow a link, so it would notice
    // if the pipe had been replaced.
    EXPECT_TRUE(lstat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    if (haveDevice) {
        EXPECT_TRUE(lstat(device.constData(), &st) == 0 && S_ISCHR(st.st_mode));
    }
    ASSERT_TRUE(layoutfile::saveToFile(earlier, path(QStringLiteral("real.qxf"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.qxf")), path(QStringLiteral("link.qxf"))));
    EXPECT_TRUE(layoutfile::saveToFile(later, path(QStringLiteral("link.qxf"))));
    // A rename over the link's own name would have left a regular file here and the old content in
    // real.qxf. Both are checked: the link is still a link, and the load below finds the new text
    // in the file it points to.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.qxf"))).isSymLink());
    GridModel back(3, 2);
    ASSERT_TRUE(layoutfile::loadFromFile(back, path(QStringLiteral("real.qxf"))));
    EXPECT_EQ(back.cellText(2, 3), QStringLiteral("later"));
}

// A save that fails half way (here: the file size limit stops the write) leaves the earlier file
// byte for byte and no temporary file behind.
// The file format takes a name as given: "*" and "?" are legal in a file name here. A cancelled
// dialog's preset "*.qxf" is refused where the dialog's result is taken.
TEST_F(GridFileTest, WildcardsInANameArePartOfTheName)
{
    GridModel g(3, 2);
    g.setCellText(2, 3, QStringLiteral("受注"));
    for (const QString& name : {QStringLiteral("*.qxf"), QStringLiteral("a?.qxf")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(layoutfile::saveToFile(g, path(name)));
        GridModel back(3, 2);
        ASSERT_TRUE(layoutfile::loadFromFile(back, path(name)));
        EXPECT_EQ(back.cellText(2, 3), QStringLiteral("受注"));
    }
    // Both files exist side by side under exactly these names; neither pattern was expanded or
    // cleaned up.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("*.qxf"), QStringLiteral("a?.qxf")}));
}

TEST_F(GridFileTest, InterruptedSaveLeavesTheEarlierFileAsItWas)
{
    GridModel earlier(3, 2);
    earlier.setCellText(1, 1, QStringLiteral("earlier"));
    const QString file = path(QStringLiteral("layout.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(earlier, file));
    const QByteArray before = readBytes(file);

    // The limit is set in a child process, since it would otherwise hold for the rest of the test
    // program, and a lowered hard limit cannot be raised again without special rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes past its file size limit. When it is
        // ignored the write fails with an error instead, which is what the save has to notice and
        // report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Far larger than the limit of 4,096 bytes: 600 texts of 40 characters, each 3 bytes in
        // UTF-8, make 72,000 bytes before any punctuation.
        GridModel big(500, 600);
        for (int r = 1; r <= 600; ++r)
            big.setCellText(r, 1, QString(40, QChar(0x53d7)));
        // Leaves the child at once with _exit. If it returned from the test, it would run the
        // fixture's clean-up, which deletes the folder the parent is about to examine, and then go
        // on with the remaining tests. The status 3 means the save reported a failure.
        _exit(layoutfile::saveToFile(big, file) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails if a signal ended the child, so a crash in the save cannot pass for a reported
    // failure.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the save must report its failure";
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("layout.qxf")});
}

// The new file is much shorter than the one it replaces. If the old tail stayed behind the closing
// brace, the load would refuse the file as trailing garbage.
TEST_F(GridFileTest, SaveReplacesALongerEarlierFileWhole)
{
    GridModel big(3, 2);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            big.setCellText(r, c, QString(100, QLatin1Char('x')));
    const QString file = path(QStringLiteral("layout.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(big, file));
    GridModel small(3, 2);
    small.setCellText(2, 2, QStringLiteral("y"));
    ASSERT_TRUE(layoutfile::saveToFile(small, file));
    GridModel back(3, 2);
    fillEverything(back);
    ASSERT_TRUE(layoutfile::loadFromFile(back, file));
    EXPECT_EQ(snapshot(back), snapshot(small));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("layout.qxf")});
}

// Python's json module as an independent reader and writer of the format.
class GridFilePython : public GridFileTest {
protected:
    QString runPython(const QString& script, const QStringList& args)
    {
        QProcess p;
        // With -c the script itself is no file, and the arguments after it arrive as sys.argv[1]
        // and onwards.
        p.start(QStringLiteral(QX_TEST_PYTHON), QStringList{QStringLiteral("-c"), script} + args);
        // Waits up to 60 seconds. It also returns false when the interpreter could not be started,
        // so a wrong path ends here as well.
        if (!p.waitForFinished(60000)) {
            ADD_FAILURE() << "python did not finish";
            return {};
        }
        // An assert that fails in the script ends Python with a non-zero code, and its traceback
        // becomes the message. The output is still returned, so the caller's own comparison runs
        // too.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(GridFilePython, PythonReadsWhatWeWrite)
{
    GridModel g(7, 600);
    const QStringList texts = awkwardTexts();
    // Each text gets a row of its own and the columns repeat from 1 to 7: text 4, the lone tab,
    // goes to row 104 column 5, and text 7 to row 107 column 1.
    for (int i = 0; i < texts.size(); ++i)
        g.setCellText(100 + i, 1 + i % 7, texts[i]);
    const QString file = path(QStringLiteral("for-python.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(g, file));
    // Python prints each cell as row, column and the text's UTF-16 code units, so that nothing of
    // the text (a lone surrogate included) is lost on the way back.
    const QString out = runPython(QStringLiteral(R"(
import json, sys
with open(sys.argv[1], encoding='utf-8') as f:
    d = json.load(f)
assert d['format'] == 'quixa-grid' and d['version'] == 1
assert (d['columns'], d['rows']) == (7, 600)
for r, c, t in d['cells']:
    b = t.encode('utf-16-le', 'surrogatepass')
    print(r, c, ' '.join('%x' % int.from_bytes(b[i:i + 2], 'little') for i in range(0, len(b), 2)))
)"),
                                  {file});
    // Built from the grid in row then column order, the order of the file's cells, and with
    // lower-case hex digits as Python's %x prints them. The lone tab gives the line "104 5 9".
    QStringList expected;
    for (int r = 1; r <= 600; ++r)
        for (int c = 1; c <= 7; ++c) {
            const QString t = g.cellText(r, c);
            if (t.isEmpty())
                continue;
            QStringList codes;
            for (QChar u : t)
                codes << QString::number(u.unicode(), 16);
            expected << QStringLiteral("%1 %2 %3").arg(r).arg(c).arg(codes.join(QLatin1Char(' ')));
        }
    // Just the line feed after the last line has to go before the split. The lines consist of
    // digits and blanks, so trimming cannot touch a cell's text.
    EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')), expected);
}

TEST_F(GridFilePython, WeReadWhatPythonWrites)
{
    const QString file = path(QStringLiteral("from-python.qxf"));
    runPython(QStringLiteral(R"(
import json, sys
cells = [[1, 1, '受注ファイル'], [101, 3, ' 受注番号\t'], [600, 500, 'a\r\nb'], [1, 7, '𠮷'],
         [1, 2, '\ufeffA'], [1, 3, '\ufeff']]
for suffix, ascii, encoding in (('', False, 'utf-8'), ('.ascii', True, 'utf-8'),
                                ('.sig', False, 'utf-8-sig')):
    with open(sys.argv[1] + suffix, 'w', encoding=encoding) as f:
        json.dump({'format': 'quixa-grid', 'version': 1, 'columns': 500, 'rows': 600,
                   'cells': cells}, f, ensure_ascii=ascii, indent=1)
)"),
              {file});
    for (const QString& p :
         {file, file + QStringLiteral(".ascii"), file + QStringLiteral(".sig")}) {
        SCOPED_TRACE(p.toStdString());
        auto g = doc::makeStagingGrid();
        fillEverything(*g);
        ASSERT_TRUE(layoutfile::loadFromFile(*g, p));
        // Built anew for each of the three files: they differ in their bytes but must lead to the
        // same grid. The cells that start with U+FEFF must keep it even in the file that has a
        // byte order mark of its own.
        auto expected = doc::makeStagingGrid();
        expected->setCellText(1, 1, QStringLiteral("受注ファイル"));
        expected->setCellText(101, 3, QStringLiteral(" 受注番号\t"));
        expected->setCellText(600, 500, QStringLiteral("a\r\nb"));
        expected->setCellText(1, 7, QStringLiteral("𠮷"));
        expected->setCellText(1, 2, QStringLiteral("\uFEFFA"));
        expected->setCellText(1, 3, QStringLiteral("\uFEFF"));
        EXPECT_TRUE(snapshot(*g) == snapshot(*expected));
    }
}

} // namespace
