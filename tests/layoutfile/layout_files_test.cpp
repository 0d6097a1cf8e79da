// The staging grid's cell map and the Open, Save As and Save commands, run against a plain
// document with scripted dialogs and message boxes, writing real files into a temporary folder.
#include "GridFile.h"
#include "LayoutFiles.h"
#include "QxError.h"
#include "SavedFiles.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>

using dialogs::MessageBox;
using dialogs::ScriptedCommonDialog;
using dialogs::ScriptedMessageBox;
using layoutfile::LayoutFiles;

namespace dialogs {
inline void PrintTo(const ScriptedMessageBox::Shown& s, std::ostream* os)
{
    *os << '{' << s.text.toStdString() << ", buttons " << int(s.buttons) << ", icon " << int(s.icon)
        << ", " << s.title.toStdString() << ", " << s.informativeText.toStdString() << '}';
}
} // namespace dialogs

namespace {

using Box = ScriptedMessageBox::Shown;
using Boxes = std::vector<Box>;

// The failure boxes: the prescribed text, and under it the reason (none after a cancel).
Box loadFailureBox(const QString& reason = QString())
{
    return {QStringLiteral("データの読込に失敗しました。"), MessageBox::Buttons::Ok,
            MessageBox::Icon::Information, QStringLiteral("Quixa Layout"), reason};
}
Box saveFailureBox(const QString& reason = QString())
{
    return {QStringLiteral("データを保存できませんでした。"), MessageBox::Buttons::Ok,
            MessageBox::Icon::Information, QStringLiteral("Quixa Studio"), reason};
}
// The reason of a save that failed at the file: the path and the system's reason.
QString notSaved(const QString& path, const char* reason)
{
    return QStringLiteral("ファイル「%1」を保存できませんでした。%2")
        .arg(path, QString::fromUtf8(reason));
}
Box errorBox(const QString& description)
{
    return {description, MessageBox::Buttons::Ok, MessageBox::Icon::None,
            QStringLiteral("Quixa Layout"), QString()};
}

// A document whose header access can be made to fail, as a failing control would.
class TestDocument : public doc::PlainLayoutDocument {
public:
    int failReadAt = 0;  // header position whose read throws, 0 for none
    int failWriteAt = 0; // header position whose write throws, 0 for none
    QString headerText(int field) const override
    {
        if (field == failReadAt)
            throw qx::Error(QStringLiteral("読み取りに失敗しました。"));
        return PlainLayoutDocument::headerText(field);
    }
    void setHeaderText(int field, const QString& text) override
    {
        if (field == failWriteAt)
            throw qx::Error(QStringLiteral("書き込みに失敗しました。"));
        PlainLayoutDocument::setHeaderText(field, text);
    }
};

// The whole document as one list: 7 header values, then 500 rows of 6 cells.
QStringList contents(const doc::LayoutDocument& d)
{
    QStringList out;
    for (int f = 1; f <= doc::HeaderCount; ++f)
        out << d.headerText(f);
    for (int r = 1; r <= doc::FieldRows; ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            out << d.fieldGrid().cellText(r, c);
    return out;
}

void setContents(doc::LayoutDocument& d, const QStringList& values)
{
    for (int f = 1; f <= doc::HeaderCount; ++f)
        d.setHeaderText(f, values.value(f - 1));
    int i = doc::HeaderCount;
    for (int r = 1; r <= doc::FieldRows; ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            d.fieldGrid().setCellText(r, c, values.value(i++));
}

// Every header value and every cell filled, each text telling where it came from.
QStringList fullLayout(const QString& tag)
{
    QStringList v;
    for (int f = 1; f <= doc::HeaderCount; ++f)
        v << QStringLiteral("%1 見出し%2").arg(tag).arg(f);
    for (int r = 1; r <= doc::FieldRows; ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            v << QStringLiteral("%1 %2-%3 受注").arg(tag).arg(r).arg(c);
    return v;
}

// Index into contents() of field row r, column c.
int at(int r, int c)
{
    return doc::HeaderCount + (r - 1) * doc::FieldColumns + (c - 1);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LayoutFilesTest : public ::testing::Test {
protected:
    LayoutFilesTest()
        : m_dialog(new ScriptedCommonDialog),
          m_files(m_document, std::unique_ptr<dialogs::CommonDialog>(m_dialog), m_messages)
    {
        // Relative names (a cancelled dialog's "*.qxf") land here, where the test can see them.
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    ~LayoutFilesTest() override { QDir::setCurrent(m_oldCurrent); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void saveAs(const QString& file)
    {
        m_dialog->answerFile(file);
        m_files.Menu_File_NSave_Click();
    }
    void open(const QString& file)
    {
        m_dialog->answerFile(file);
        m_files.Menu_File_Open_Click();
    }
    // Writes values as a layout file through a second, independent set of commands.
    void writeLayout(const QString& file, const QStringList& values)
    {
        doc::PlainLayoutDocument other;
        setContents(other, values);
        ScriptedMessageBox quiet;
        auto* dialog = new ScriptedCommonDialog;
        LayoutFiles writer(other, std::unique_ptr<dialogs::CommonDialog>(dialog), quiet);
        dialog->answerFile(file);
        writer.Menu_File_NSave_Click();
        ASSERT_TRUE(quiet.shown().empty());
    }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
    TestDocument m_document;
    ScriptedMessageBox m_messages;
    ScriptedCommonDialog* m_dialog; // owned by m_files
    LayoutFiles m_files;
};

TEST_F(LayoutFilesTest, MakeSaveDataWritesEveryMappedCellAndNothingElse)
{
    grid::GridModel& staging = m_files.Spd_RecData();
    ASSERT_EQ(staging.maxCols(), 500);
    ASSERT_EQ(staging.maxRows(), 600);
    for (int r = 1; r <= 600; ++r)
        for (int c = 1; c <= 500; ++c)
            staging.setCellText(r, c, QStringLiteral("old"));
    QStringList values = fullLayout(QStringLiteral("A"));
    values[at(7, 2)] = QString(); // an empty cell empties its staging cell
    values[doc::HeaderVersion - 1] = QString();
    setContents(m_document, values);

    for (int pass = 0; pass < 2; ++pass) { // a second call leaves the same content
        m_files.MakeSaveData();
        for (int r = 1; r <= 600; ++r)
            for (int c = 1; c <= 500; ++c) {
                QString expected = QStringLiteral("old");
                if (r == 1 && c <= 7)
                    expected = values[c - 1];
                else if (r == 2 && c <= doc::DataSettingCount)
                    expected = QString(); // the data settings, all at their defaults
                else if (r > 100 && c <= doc::FieldColumns)
                    expected = values[at(r - 100, c)];
                ASSERT_EQ(staging.cellText(r, c), expected) << "row " << r << " column " << c;
            }
    }
    EXPECT_EQ(contents(m_document), values);
    EXPECT_TRUE(m_files.RecData_FileName().isEmpty());
    EXPECT_TRUE(m_messages.shown().empty());
    EXPECT_TRUE(m_dialog->shown().empty());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(LayoutFilesTest, TheMapFollowsTheCaptions)
{
    struct Case {
        int field;
        const char* caption;
        int column;
    };
    const Case cases[] = {
        {doc::HeaderFileName, "ファイル名", 1},    {doc::HeaderFileId, "ファイルID", 2},
        {doc::HeaderRecSize, "レコードサイズ", 3}, {doc::HeaderAuthor, "作成者", 4},
        {doc::HeaderCreated, "作成日", 5},         {doc::HeaderChanged, "最終変更日", 6},
        {doc::HeaderVersion, "バージョン", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(doc::headerCaptions().value(c.field - 1), QString::fromUtf8(c.caption));
        setContents(m_document, {});
        m_document.setHeaderText(c.field, QString::fromUtf8(c.caption));
        m_files.MakeSaveData();
        for (int col = 1; col <= 7; ++col)
            EXPECT_EQ(m_files.Spd_RecData().cellText(1, col),
                      col == c.column ? QString::fromUtf8(c.caption) : QString());
        // And back: the staging cell goes to that box only.
        setContents(m_document, fullLayout(QStringLiteral("x")));
        m_files.LoadSaveData();
        for (int f = 1; f <= 7; ++f)
            EXPECT_EQ(m_document.headerText(f),
                      f == c.field ? QString::fromUtf8(c.caption) : QString());
    }
}

TEST_F(LayoutFilesTest, LoadSaveDataOverwritesTheWholeDocumentFromTheMap)
{
    grid::GridModel& staging = m_files.Spd_RecData();
    for (int r = 1; r <= 600; ++r)
        for (int c = 1; c <= 500; ++c)
            staging.setCellText(r, c, QStringLiteral("s%1.%2").arg(r).arg(c));
    for (int c = 1; c <= 6; ++c)
        staging.setCellText(250, c, QString()); // field row 150 empty
    setContents(m_document, fullLayout(QStringLiteral("doc")));
    m_files.LoadSaveData();
    const QStringList after = contents(m_document);
    for (int f = 1; f <= 7; ++f)
        EXPECT_EQ(after[f - 1], QStringLiteral("s1.%1").arg(f));
    for (int r = 1; r <= 500; ++r)
        for (int c = 1; c <= 6; ++c)
            ASSERT_EQ(after[at(r, c)],
                      r == 150 ? QString() : QStringLiteral("s%1.%2").arg(r + 100).arg(c));
    EXPECT_EQ(staging.cellText(2, 1), QStringLiteral("s2.1")) << "the staging grid is only read";
}

QStringList awkwardLayout()
{
    QStringList v(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    v[doc::HeaderFileName - 1] = QStringLiteral("  受注ファイル  ");
    v[doc::HeaderRecSize - 1] = QStringLiteral("百二十八");
    v[doc::HeaderCreated - 1] = QStringLiteral("2024/02/30");
    v[doc::HeaderChanged - 1] = QStringLiteral("昨日");
    v[doc::HeaderVersion - 1] = QStringLiteral("\t1.0 ");
    v[at(1, 1)] = QStringLiteral("ヘッダ\n部");
    v[at(1, 2)] = QStringLiteral("1");
    v[at(1, 3)] = QStringLiteral(" 受注番号\t");
    v[at(1, 5)] = QStringLiteral("Boolen");
    v[at(1, 6)] = QStringLiteral("12a");
    v[at(2, 6)] = QStringLiteral("-3.5");
    v[at(3, 3)] = QStringLiteral("a\r\nb");
    v[at(500, 4)] = QStringLiteral("😀");
    return v;
}

QStringList blankRowBetween()
{
    QStringList v(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    for (int c = 1; c <= 6; ++c) {
        v[at(1, c)] = QStringLiteral("one %1").arg(c);
        v[at(3, c)] = QStringLiteral("three %1").arg(c);
        v[at(500, c)] = QStringLiteral("last %1").arg(c);
    }
    return v;
}

QStringList datesOnly()
{
    QStringList v(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    v[doc::HeaderCreated - 1] = QStringLiteral("作成 2001/01/01");
    v[doc::HeaderChanged - 1] = QStringLiteral("変更 2002/02/02");
    return v;
}

// Save As, then Open into a document full of other text: the document comes back exactly.
TEST_F(LayoutFilesTest, LayoutsComeBackExactlyThroughAFile)
{
    struct Case {
        const char* name;
        QStringList layout;
    };
    const Case cases[] = {
        {"an empty layout", QStringList(doc::HeaderCount + doc::FieldRows * doc::FieldColumns)},
        {"every box and all 500 rows filled", fullLayout(QStringLiteral("全"))},
        {"a blank row between filled rows", blankRowBetween()},
        {"blanks, tabs, line breaks, non-dates and non-numbers", awkwardLayout()},
        {"the two dates in their own boxes", datesOnly()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("layout%1.qxf").arg(++n));
        setContents(m_document, c.layout);
        saveAs(file);
        setContents(m_document, fullLayout(QStringLiteral("edits")));
        m_files.Spd_RecData().action(grid::ActionClearText); // no help from what the grid held
        open(file);
        EXPECT_TRUE(contents(m_document) == c.layout);
        EXPECT_EQ(m_files.RecData_FileName(), file);
        EXPECT_TRUE(m_messages.shown().empty());
    }
}

TEST_F(LayoutFilesTest, TextOutsideTheMapOpensQuietlyStaysOutOfTheDocumentAndIsSavedAgain)
{
    const QString file = path(QStringLiteral("extra.qxf"));
    grid::GridModel source(500, 600);
    const std::vector<std::pair<int, int>> outside = {{3, 1},   {100, 6}, {1, 8},    {2, 6},
                                                      {101, 8}, {600, 8}, {600, 500}};
    for (const auto& [r, c] : outside)
        source.setCellText(r, c, QStringLiteral("外%1.%2").arg(r).arg(c));
    source.setCellText(1, 1, QStringLiteral("名前"));
    source.setCellText(102, 3, QStringLiteral("項目"));
    ASSERT_TRUE(layoutfile::saveToFile(source, file));

    setContents(m_document, fullLayout(QStringLiteral("old")));
    open(file);
    EXPECT_TRUE(m_messages.shown().empty());
    QStringList expected(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    expected[0] = QStringLiteral("名前");
    expected[at(2, 3)] = QStringLiteral("項目");
    EXPECT_TRUE(contents(m_document) == expected);

    m_files.Menu_File_Save_Click();
    grid::GridModel back(500, 600);
    ASSERT_TRUE(layoutfile::loadFromFile(back, file));
    for (const auto& [r, c] : outside)
        EXPECT_EQ(back.cellText(r, c), QStringLiteral("外%1.%2").arg(r).arg(c));
}

TEST_F(LayoutFilesTest, OpenAndSaveAsMakeTheirDialogSettingsInOrder)
{
    const QStringList saveAsCalls = {QStringLiteral("fileName=*.qxf"),
                                     QStringLiteral("filter=QXﾌｧｲﾙ(*.qxf)|*.qxf"),
                                     QStringLiteral("filterIndex=1"), QStringLiteral("showSave")};
    const QStringList openCalls = {QStringLiteral("fileName=*.qxf"),
                                   QStringLiteral("filter=QXﾌｧｲﾙ (*.qxf)|*.qxf"),
                                   QStringLiteral("filterIndex=1"), QStringLiteral("flags=0x80004"),
                                   QStringLiteral("showOpen")};
    const QString file = path(QStringLiteral("a.qxf"));
    saveAs(file);
    EXPECT_EQ(m_dialog->calls(), saveAsCalls);
    m_dialog->clearRecord();
    open(file);
    EXPECT_EQ(m_dialog->calls(), openCalls);
    m_dialog->clearRecord();
    saveAs(file);
    EXPECT_EQ(m_dialog->calls(), saveAsCalls);

    ASSERT_EQ(m_dialog->shown().size(), 1u);
    EXPECT_EQ(m_dialog->shown()[0].flags, 0x80004u) << "Save As keeps the flags Open set";
    EXPECT_FALSE(m_dialog->shown()[0].cancelError);
    EXPECT_TRUE(m_dialog->shown()[0].dialogTitle.isEmpty());
}

TEST_F(LayoutFilesTest, SaveBeforeAnyFileIsSaveAsThenWritesThereWithoutADialog)
{
    setContents(m_document, awkwardLayout());
    const QString file = path(QStringLiteral("first.qxf"));
    m_dialog->answerFile(file);
    m_files.Menu_File_Save_Click();
    ASSERT_EQ(m_dialog->shown().size(), 1u);
    EXPECT_EQ(m_dialog->shown()[0].mode, dialogs::CommonDialog::Mode::Save);
    EXPECT_EQ(m_dialog->shown()[0].filter, QStringLiteral("QXﾌｧｲﾙ(*.qxf)|*.qxf"));
    EXPECT_EQ(m_files.RecData_FileName(), file);
    ASSERT_TRUE(QFile::exists(file));

    const QStringList edited = fullLayout(QStringLiteral("second"));
    setContents(m_document, edited);
    m_files.Menu_File_Save_Click();
    EXPECT_EQ(m_dialog->shown().size(), 1u) << "no dialog";
    EXPECT_TRUE(m_messages.shown().empty()) << "no message";
    EXPECT_EQ(entries(), QStringList{QStringLiteral("first.qxf")});

    setContents(m_document, {});
    open(file);
    EXPECT_TRUE(contents(m_document) == edited);
}

TEST_F(LayoutFilesTest, AFailedSaveAsKeepsTheEarlierCurrentFile)
{
    const QString first = path(QStringLiteral("first.qxf"));
    saveAs(first);
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.qxf"));
    saveAs(path(QStringLiteral("folder.qxf")));
    EXPECT_EQ(m_messages.shown(),
              Boxes{saveFailureBox(
                  notSaved(path(QStringLiteral("folder.qxf")), "同じ名前のフォルダがあります。"))});
    EXPECT_EQ(m_files.RecData_FileName(), first);

    const QStringList layout = fullLayout(QStringLiteral("later"));
    setContents(m_document, layout);
    m_files.Menu_File_Save_Click();
    EXPECT_EQ(m_dialog->shown().size(), 2u);
    setContents(m_document, {});
    open(first);
    EXPECT_TRUE(contents(m_document) == layout);
    EXPECT_EQ(m_messages.shown().size(), 1u);
}

// A cancel leaves the dialog's preset "*.qxf" as the name; no file of that name may be written
// or read, even where one exists.
TEST_F(LayoutFilesTest, CancelledDialogsShowTheirFailureAndTouchNoFile)
{
    for (bool starFileExists : {false, true}) {
        SCOPED_TRACE(starFileExists ? "a file called *.qxf exists" : "no file called *.qxf");
        const QString current = path(QStringLiteral("current.qxf"));
        const QStringList saved = fullLayout(QStringLiteral("saved"));
        setContents(m_document, saved);
        saveAs(current);
        const QByteArray currentBytes = readBytes(current);
        QByteArray starBytes;
        if (starFileExists) {
            QFile::copy(current, path(QStringLiteral("*.qxf")));
            starBytes = readBytes(path(QStringLiteral("*.qxf")));
        }
        // A failed open and a failed save first: a cancel after them has no reason to give.
        m_messages.clear();
        open(path(QStringLiteral("missing.qxf")));
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.qxf"));
        saveAs(path(QStringLiteral("folder.qxf")));
        ASSERT_EQ(m_messages.shown().size(), 2u);
        const QStringList entriesBefore = entries();
        m_messages.clear();

        const QStringList edits = fullLayout(QStringLiteral("unsaved"));
        setContents(m_document, edits);
        m_dialog->answerCancel();
        m_files.Menu_File_Open_Click();
        EXPECT_EQ(m_messages.shown(), Boxes{loadFailureBox()});
        EXPECT_TRUE(contents(m_document) == edits);

        m_dialog->answerCancel();
        m_files.Menu_File_NSave_Click();
        EXPECT_EQ(m_messages.shown(), (Boxes{loadFailureBox(), saveFailureBox()}));
        EXPECT_EQ(m_files.RecData_FileName(), current);
        EXPECT_EQ(entries(), entriesBefore);
        EXPECT_EQ(readBytes(current), currentBytes);
        if (starFileExists) {
            EXPECT_EQ(readBytes(path(QStringLiteral("*.qxf"))), starBytes);
        }
        EXPECT_EQ(m_dialog->fileName(), QStringLiteral("*.qxf"));
        // Save As copied the document into the staging grid before its dialog was cancelled.
        EXPECT_EQ(m_files.Spd_RecData().cellText(101, 1), edits[at(1, 1)]);
        QFile::remove(path(QStringLiteral("*.qxf")));
        QDir(m_dir.path()).rmdir(QStringLiteral("folder.qxf"));
    }
}

TEST_F(LayoutFilesTest, ANameWithoutExtensionIsUsedAsTyped)
{
    const QString typed = path(QStringLiteral("layout"));
    saveAs(typed);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("layout")});
    EXPECT_EQ(m_files.RecData_FileName(), typed);
    EXPECT_TRUE(m_messages.shown().empty());
}

// Every file the loader refuses gives the load failure box with the reason under its text, and
// changes neither the document nor the current file. A cell is named as the user knows it: a
// header box by its caption, a field by its row and column head.
TEST_F(LayoutFilesTest, FilesThatCannotBeReadGiveTheLoadFailureWithTheReasonAndChangeNothing)
{
    const QString good = path(QStringLiteral("good.qxf"));
    writeLayout(good, fullLayout(QStringLiteral("good")));
    const QByteArray goodBytes = readBytes(good);
    const QByteArray head = R"({"format":"quixa-grid","version":1,"columns":500,"rows":600,)";
    auto withCells = [&](const char* cells) { return head + "\"cells\":" + cells + "}"; };
    auto file = [this](const char* name, const QByteArray& bytes) {
        return [this, name, bytes] {
            QFile f(path(QString::fromUtf8(name)));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return path(QString::fromUtf8(name));
        };
    };
    struct Case {
        const char* name;
        std::function<QString()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing", [this] { return path(QStringLiteral("missing.qxf")); },
         "ファイルがありません。"},
        {"a folder",
         [this] {
             QDir(m_dir.path()).mkdir(QStringLiteral("dir.qxf"));
             return path(QStringLiteral("dir.qxf"));
         },
         "通常のファイルではありません（フォルダ、デバイス、パイプなど）。"},
        // Cut after the 17 characters "    [1, 2, \"good " of line 8: the fault is at its end.
        {"cut inside a text", file("truncated.qxf", goodBytes.left(goodBytes.indexOf("見出し2"))),
         "JSON として読めません（8 行目 18 文字目あたり、先頭から 138 バイト）: "
         "文字列が「\"」で閉じられていません。"},
        {"empty", file("empty.qxf", QByteArray()), "ファイルが空です。"},
        {"a workbook",
         file("sheet.qxf",
              QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')),
         "JSON として読めません（1 行目 2 文字目あたり、先頭から 1 バイト）: "
         "値として読めないものがあります。"},
        {"tab-separated text", file("text.qxf", "ファイル名\tファイルID\n受注\tJ01\n"),
         "JSON として読めません（1 行目 2 文字目あたり、先頭から 1 バイト）: "
         "値として読めないものがあります。"},
        {"JSON of another program", file("other.qxf", R"({"cells":[[1,1,"x"]]})"),
         "レイアウトファイルではありません（「format」が \"quixa-grid\" ではありません）。"},
        {"a newer version",
         file("newer.qxf",
              R"({"format":"quixa-grid","version":2,"columns":500,"rows":600,"cells":[]})"),
         "新しい版（2）のレイアウトファイルです。このプログラムが読めるのは版 1 だけです。"},
        {"a version that is no number",
         file("v.qxf",
              R"({"format":"quixa-grid","version":"1","columns":500,"rows":600,"cells":[]})"),
         "「version」が 1 ではありません。"},
        {"no columns",
         file("size.qxf", R"({"format":"quixa-grid","version":1,"rows":600,"cells":[]})"),
         "「columns」がないか、0 以上の整数ではありません。"},
        {"no cells", file("cells.qxf", head.left(head.size() - 1) + "}"),
         "「cells」がリストではありません。"},
        {"a cell of two values", file("entry.qxf", withCells(R"([[1,1,"a"],[101,3]])")),
         "「cells」の 2 番目の項目が [行, 列, 文字列] ではありません。"},
        {"a cell outside the grid", file("outside.qxf", withCells(R"([[601,1,"x"]])")),
         "セル（601 行 1 列）がグリッド（600 行 × 500 列）の外にあります。"},
        {"a cell outside the size the file gives",
         file("small.qxf",
              R"({"format":"quixa-grid","version":1,"columns":6,"rows":600,"cells":[[1,7,"x"]]})"),
         "セル（1 行 7 列）が、ファイルの「rows」と「columns」が示す大きさ（600 行 × 6 "
         "列）の外にあります。"},
        {"a field cell twice",
         file("twice.qxf", withCells(R"([[103,3,"a"],[1,1,"b"],[103,3,"c"]])")),
         "3 行目の「フィールド名」が二度書かれています。"},
        {"a header value twice", file("twice2.qxf", withCells(R"([[1,5,"a"],[1,5,""]])")),
         "「作成日」が二度書かれています。"},
        {"a raw tab in a text", file("tab.qxf", withCells("[[1,1,\"受注\tファイル\"]]")),
         "文字列の中に制御文字 U+0009 がそのまま書かれています（1 行目 78 文字目、先頭から 81 "
         "バイト）。JSON の文字列では「\\t」と書きます。"},
        {"a raw NUL on the second line",
         file("nul.qxf", head + "\n\"cells\":[[1,1,\"a" + QByteArray(1, '\0') + "\"]]}"),
         "文字列の中に制御文字 U+0000 がそのまま書かれています（2 行目 17 文字目、先頭から 77 "
         "バイト）。JSON の文字列では「\\u0000」と書きます。"},
    };
    const QString current = path(QStringLiteral("current.qxf"));
    writeLayout(current, {});
    open(current);
    const QStringList edits = fullLayout(QStringLiteral("edits"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setContents(m_document, edits);
        m_messages.clear();
        open(c.make());
        EXPECT_EQ(m_messages.shown(), Boxes{loadFailureBox(QString::fromUtf8(c.reason))});
        EXPECT_EQ(m_files.staging().errorString(), QString::fromUtf8(c.reason));
        EXPECT_TRUE(contents(m_document) == edits);
        EXPECT_EQ(m_files.RecData_FileName(), current);
    }
    // An unreadable file, as root too: the open is made in a child process that the file's
    // permissions hold.
    QFile::setPermissions(good, QFileDevice::Permissions());
    const savetest::ChildResult unreadable = savetest::withPermissionsHeld([&] {
        m_messages.clear();
        open(good);
        QStringList said;
        for (const Box& b : m_messages.shown())
            said << b.text + u' ' + b.informativeText;
        const Boxes expected{loadFailureBox(QStringLiteral("ファイルを読む権限がありません。"))};
        return QStringLiteral("%1: %2; edits %3")
            .arg(m_messages.shown() == expected ? QStringLiteral("the load failure box")
                                                : QStringLiteral("other boxes"),
                 said.join(QStringLiteral(" | ")),
                 contents(m_document) == edits ? QStringLiteral("kept") : QStringLiteral("lost"));
    });
    if (unreadable.text.startsWith(savetest::SkipPrefix)) {
        std::cout << "not checked: " << unreadable.text.toStdString() << '\n';
    } else {
        EXPECT_EQ(unreadable.text,
                  QStringLiteral("the load failure box: データの読込に失敗しました。"
                                 " ファイルを読む権限がありません。; edits kept"));
    }
    // A good file forgets the reason.
    open(current);
    EXPECT_EQ(m_files.staging().errorString(), QString());
}

// A text that is no valid UTF-16 (a lone surrogate written as an escape) makes the whole file
// unreadable, like any other unreadable file, and the reason names the cell as the user knows it.
TEST_F(LayoutFilesTest, ALoneSurrogateIsRefusedNamingTheCellAsTheUserKnowsIt)
{
    const QByteArray head = R"({"format":"quixa-grid","version":1,"columns":500,"rows":600,)";
    const struct {
        const char* cells;
        const char* detail;
    } cases[] = {
        {R"([[1,1,"受注\ud800"]])",
         "「ファイル名」に、対になっていないサロゲート（U+D800）があります。"},
        {R"([[1,7,"\udc01"]])",
         "「バージョン」に、対になっていないサロゲート（U+DC01）があります。"},
        {R"([[101,1,"ok"],[103,3,"x\udbff"]])",
         "3 行目の「フィールド名」に、対になっていないサロゲート（U+DBFF）があります。"},
        {R"([[600,6,"\ud83d"]])",
         "500 行目の「サイズ」に、対になっていないサロゲート（U+D83D）があります。"},
        {R"([[5,9,"\ud800"]])", "レイアウトに使われないセル（5 行 9 "
                                "列）に、対になっていないサロゲート（U+D800）があります。"},
        {R"([[101,7,"\ud800"]])",
         "1 行目の「形式」に、対になっていないサロゲート（U+D800）があります。"},
        {R"([[2,1,"\ud800"]])",
         "データ形式の「文字コード」に、対になっていないサロゲート（U+D800）があります。"},
        {R"([[101,8,"\ud800"]])", "レイアウトに使われないセル（101 行 8 "
                                  "列）に、対になっていないサロゲート（U+D800）があります。"},
    };
    const QStringList edits = fullLayout(QStringLiteral("edits"));
    const QString file = path(QStringLiteral("bad.qxf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(head + "\"cells\":" + c.cells + "}");
        f.close();
        setContents(m_document, edits);
        m_messages.clear();
        open(file);
        EXPECT_EQ(m_messages.shown(), Boxes{loadFailureBox(QString::fromUtf8(c.detail))});
        EXPECT_TRUE(contents(m_document) == edits);
    }
}

TEST_F(LayoutFilesTest, OpenReplacesUnsavedEditsWithoutAQuestion)
{
    const QString file = path(QStringLiteral("few.qxf"));
    QStringList few(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    few[doc::HeaderAuthor - 1] = QStringLiteral("山田");
    few[at(250, 3)] = QStringLiteral("中ほど");
    writeLayout(file, few);
    setContents(m_document, fullLayout(QStringLiteral("unsaved")));
    open(file);
    EXPECT_TRUE(m_messages.shown().empty());
    EXPECT_TRUE(contents(m_document) == few) << "every box and all 500 rows are replaced";
    EXPECT_EQ(m_files.RecData_FileName(), file);
}

TEST_F(LayoutFilesTest, AfterTheGridsAreEmptiedSaveWritesToTheLastFile)
{
    const QString file = path(QStringLiteral("last.qxf"));
    const QStringList layout = fullLayout(QStringLiteral("kept"));
    writeLayout(file, layout);
    open(file);
    // Emptying both grids as New does: the header boxes and the current file stay.
    for (grid::GridModel* g : {&m_document.fieldGrid(), &m_files.Spd_RecData()}) {
        g->setBlockMode(true);
        g->setCol(1);
        g->setRow(1);
        g->setCol2(g->maxCols());
        g->setRow2(g->maxRows());
        g->action(grid::ActionClearText);
        g->setBlockMode(false);
    }
    m_files.Menu_File_Save_Click();
    EXPECT_TRUE(m_dialog->shown().size() == 1u && m_messages.shown().empty());
    setContents(m_document, fullLayout(QStringLiteral("x")));
    open(file);
    QStringList expected(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    for (int f = 0; f < doc::HeaderCount; ++f)
        expected[f] = layout[f];
    EXPECT_TRUE(contents(m_document) == expected);
}

TEST_F(LayoutFilesTest, SaveToACurrentFileThatCanNoLongerBeWrittenShowsTheSaveFailure)
{
    const QString file = path(QStringLiteral("gone.qxf"));
    saveAs(file);
    QFile::remove(file);
    QDir(m_dir.path()).mkdir(QStringLiteral("gone.qxf"));
    m_files.Menu_File_Save_Click();
    EXPECT_EQ(m_messages.shown(),
              Boxes{saveFailureBox(notSaved(file, "同じ名前のフォルダがあります。"))});
    EXPECT_EQ(m_files.RecData_FileName(), file);
    EXPECT_EQ(m_dialog->shown().size(), 1u);
}

// A disk that fills up during a save (a file size limit cuts the write short, as a nearly full
// disk does): Save and Save As show the save failure box and the earlier file stays byte for byte,
// also when the cut falls below the size of any write buffer.
TEST_F(LayoutFilesTest, ASaveCutShortByTheDiskShowsTheSaveFailureAndKeepsTheEarlierFile)
{
    const QString file = path(QStringLiteral("layout.qxf"));
    writeLayout(file, fullLayout(QStringLiteral("earlier")));
    open(file); // the current file, for Save
    const QByteArray earlier = readBytes(file);
    ASSERT_GT(earlier.size(), 100000);
    ASSERT_TRUE(m_messages.shown().empty());

    // A layout with the header and `rows` filled field rows.
    auto layoutOf = [](int rows) {
        QStringList v(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
        v[0] = QStringLiteral("受注ファイル");
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= doc::FieldColumns; ++c)
                v[at(r, c)] = QStringLiteral("受注%1-%2").arg(r).arg(c);
        return v;
    };
    const struct {
        const char* name;
        int rows;    // the new layout's filled rows
        rlim_t room; // bytes the disk still takes
        bool saveAs;
    } cases[] = {
        {"6.5 KB onto a full disk, Save", 40, 0, false},
        {"12 KB with 8 KB free, Save", 76, 8192, false},
        {"6.5 KB with 4 KB free, Save As", 40, 4096, true},
        {"the whole layout with 64 KB free, Save", 500, 65536, false},
    };
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setContents(m_document, layoutOf(c.rows));
        const QString scratch = path(QStringLiteral("scratch"));
        writeLayout(scratch, layoutOf(c.rows));
        ASSERT_GT(QFileInfo(scratch).size(), qint64(c.room)) << "a layout the disk would take";
        QFile::remove(scratch);
        m_messages.clear();
        rlimit small = old;
        small.rlim_cur = c.room;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        if (c.saveAs)
            saveAs(file);
        else
            m_files.Menu_File_Save_Click();
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(m_messages.shown(),
                  Boxes{saveFailureBox(notSaved(file, "ファイルの大きさが上限を超えました。"))});
        EXPECT_TRUE(readBytes(file) == earlier) << "the earlier file changed";
        EXPECT_EQ(entries(), QStringList{QStringLiteral("layout.qxf")});
    }
    std::signal(SIGXFSZ, oldHandler);
}

// Errors raised inside the commands: each ends in a box with the error's description, no icon,
// titled with the application title; the program goes on.
TEST_F(LayoutFilesTest, ErrorsInsideTheCommandsShowTheirDescription)
{
    const QString file = path(QStringLiteral("layout.qxf"));
    writeLayout(file, fullLayout(QStringLiteral("file")));
    const QString dialogError = QStringLiteral("ダイアログを表示できません。");
    const QString readError = QStringLiteral("読み取りに失敗しました。");
    const QString writeError = QStringLiteral("書き込みに失敗しました。");

    // Fresh commands for every case.
    struct Harness {
        TestDocument document;
        ScriptedMessageBox messages;
        ScriptedCommonDialog* dialog = new ScriptedCommonDialog;
        LayoutFiles files{document, std::unique_ptr<dialogs::CommonDialog>(dialog), messages};
    };
    enum Command { Open, SaveAs, Save };
    struct Case {
        const char* name;
        bool haveCurrentFile;
        std::function<void(Harness&)> arrange;
        Command command;
        QString description;
        int dialogsShown;
    };
    const std::vector<Case> cases = {
        {"Open: the dialog fails", false, [&](Harness& h) { h.dialog->answerError(dialogError); },
         Open, dialogError, 1},
        {"Save As: copying out of the document fails, before any dialog", false,
         [&](Harness& h) { h.document.failReadAt = 5; }, SaveAs, readError, 0},
        {"Save As: the dialog fails", false,
         [&](Harness& h) { h.dialog->answerError(dialogError); }, SaveAs, dialogError, 1},
        {"Save with no current file: the dialog of Save As fails", false,
         [&](Harness& h) { h.dialog->answerError(dialogError); }, Save, dialogError, 1},
        {"Save to the current file: copying out of the document fails", true,
         [&](Harness& h) { h.document.failReadAt = 1; }, Save, readError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        setContents(h.document, fullLayout(QStringLiteral("doc")));
        if (c.haveCurrentFile) {
            h.dialog->answerFile(file);
            h.files.Menu_File_NSave_Click();
            h.dialog->clearRecord();
        }
        const QByteArray fileBefore = readBytes(file);
        const QString currentBefore = h.files.RecData_FileName();
        c.arrange(h);
        switch (c.command) {
        case Open:
            h.files.Menu_File_Open_Click();
            break;
        case SaveAs:
            h.files.Menu_File_NSave_Click();
            break;
        case Save:
            h.files.Menu_File_Save_Click();
            break;
        }
        EXPECT_EQ(h.messages.shown(), Boxes{errorBox(c.description)});
        EXPECT_EQ(static_cast<int>(h.dialog->shown().size()), c.dialogsShown);
        EXPECT_EQ(readBytes(file), fileBefore) << "no file was written";
        EXPECT_EQ(h.files.RecData_FileName(), currentBefore);
        EXPECT_EQ(h.document.headerText(2), QStringLiteral("doc 見出し2"));
    }
}

// Open takes the new name before it copies into the document, so a failure during the copy leaves
// the new name and a partly replaced document: the boxes before the failing one hold the file's.
TEST_F(LayoutFilesTest, AnErrorWhileOpenCopiesLeavesTheNewNameAndAPartialCopy)
{
    const QString file = path(QStringLiteral("layout.qxf"));
    writeLayout(file, fullLayout(QStringLiteral("file")));
    setContents(m_document, fullLayout(QStringLiteral("doc")));
    m_document.failWriteAt = 3;
    open(file);
    EXPECT_EQ(m_messages.shown(), Boxes{errorBox(QStringLiteral("書き込みに失敗しました。"))});
    EXPECT_EQ(m_files.RecData_FileName(), file);
    EXPECT_EQ(m_document.headerText(2), QStringLiteral("file 見出し2"));
    EXPECT_EQ(m_document.headerText(4), QStringLiteral("doc 見出し4"));
    EXPECT_EQ(m_document.fieldGrid().cellText(1, 1), QStringLiteral("doc 1-1 受注"));
}

// The example layout of the repository opens, and the document then holds what Python reads at
// the mapped cells of that file.
TEST_F(LayoutFilesTest, TheExampleLayoutOpens)
{
    const QString sample = QStringLiteral(QX_SOURCE_DIR "/examples/sample.qxf");
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no example layout";
    setContents(m_document, fullLayout(QStringLiteral("old")));
    open(sample);
    EXPECT_TRUE(m_messages.shown().empty());
    QProcess p;
    p.start(QStringLiteral(QX_TEST_PYTHON), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
cells = {(r, c): t for r, c, t in json.load(open(sys.argv[1], encoding='utf-8'))['cells']}
values = [cells.get((1, c), '') for c in range(1, 8)]
values += [cells.get((100 + r, c), '') for r in range(1, 501) for c in range(1, 8)]
sys.stdout.write(json.dumps(values))
)"),
                                             sample});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList expected;
    for (const QJsonValue& v : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
        expected << v.toString();
    ASSERT_EQ(expected.size(), doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    EXPECT_TRUE(contents(m_document) == expected);
    EXPECT_FALSE(m_document.headerText(doc::HeaderFileName).isEmpty());
}

TEST_F(LayoutFilesTest, PythonFindsTheLayoutAtTheMappedCells)
{
    QStringList layout(doc::HeaderCount + doc::FieldRows * doc::FieldColumns);
    const QStringList captions = doc::headerCaptions();
    for (int f = 0; f < doc::HeaderCount; ++f)
        layout[f] = captions[f] + QStringLiteral("の値");
    for (int c = 1; c <= 6; ++c) {
        layout[at(1, c)] = QStringLiteral("first%1").arg(c);
        layout[at(500, c)] = QStringLiteral("last%1").arg(c);
    }
    setContents(m_document, layout);
    const QString file = path(QStringLiteral("map.qxf"));
    saveAs(file);
    QProcess p;
    p.start(QStringLiteral(QX_TEST_PYTHON), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
cells = {(r, c): t for r, c, t in d['cells']}
want = {(1, i + 1): n + 'の値' for i, n in enumerate(
    ['ファイル名', 'ファイルID', 'レコードサイズ', '作成者', '作成日', '最終変更日', 'バージョン'])}
want.update({(101, c): 'first%d' % c for c in range(1, 7)})
want.update({(600, c): 'last%d' % c for c in range(1, 7)})
assert cells == want, sorted(set(cells.items()) ^ set(want.items()))
print('ok')
)"),
                                             file});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("ok"))
        << p.readAllStandardError().toStdString();
}

} // namespace
