// The common file dialog's settings and cancel rule, filter lists, and the scripted stand-ins
// that other tests answer dialogs and message boxes with.
#include "CommonDialog.h"
#include "QxError.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using dialogs::CommonDialog;
using dialogs::FilterEntry;
using dialogs::MessageBox;
using dialogs::ScriptedCommonDialog;
using dialogs::ScriptedMessageBox;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace dialogs {
inline void PrintTo(const FilterEntry& e, std::ostream* os)
{
    *os << e.text.toStdString() << " -> " << e.patterns.join(QLatin1Char(' ')).toStdString();
}
} // namespace dialogs

TEST(FilterList, SplitsIntoEntriesAndQtNameFilters)
{
    struct Case {
        const char* name;
        QString filter;
        QList<FilterEntry> entries;
        QStringList qt;
    };
    const std::vector<Case> cases = {
        {"text that carries its pattern",
         QStringLiteral("QXﾌｧｲﾙ (*.qxf)|*.qxf"),
         {{QStringLiteral("QXﾌｧｲﾙ (*.qxf)"), {QStringLiteral("*.qxf")}}},
         {QStringLiteral("QXﾌｧｲﾙ (*.qxf)")}},
        {"the same without a blank",
         QStringLiteral("QXﾌｧｲﾙ(*.qxf)|*.qxf"),
         {{QStringLiteral("QXﾌｧｲﾙ(*.qxf)"), {QStringLiteral("*.qxf")}}},
         {QStringLiteral("QXﾌｧｲﾙ(*.qxf)")}},
        {"text without its pattern, several entries",
         QStringLiteral("Layouts|*.qxf|All files|*.*"),
         {{QStringLiteral("Layouts"), {QStringLiteral("*.qxf")}},
          {QStringLiteral("All files"), {QStringLiteral("*.*")}}},
         {QStringLiteral("Layouts (*.qxf)"), QStringLiteral("All files (*.*)")}},
        {"several patterns in one entry",
         QStringLiteral("Sheets|*.xls;*.xlsx"),
         {{QStringLiteral("Sheets"), {QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}}},
         {QStringLiteral("Sheets (*.xls *.xlsx)")}},
        {"text whose parentheses name other patterns",
         QStringLiteral("Old (*.bak)|*.qxf"),
         {{QStringLiteral("Old (*.bak)"), {QStringLiteral("*.qxf")}}},
         {QStringLiteral("Old (*.bak) (*.qxf)")}},
        {"an unpaired text is ignored",
         QStringLiteral("Layouts|*.qxf|Dangling"),
         {{QStringLiteral("Layouts"), {QStringLiteral("*.qxf")}}},
         {QStringLiteral("Layouts (*.qxf)")}},
        {"an empty pattern means every file",
         QStringLiteral("Anything|"),
         {{QStringLiteral("Anything"), {}}},
         {QStringLiteral("Anything (*)")}},
        {"no filter", QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialogs::parseFilterList(c.filter), c.entries);
        EXPECT_EQ(dialogs::qtNameFilters(c.filter), c.qt);
    }
}

TEST(CommonDialog, ChosenFileAndFilterComeBackAndACancelKeepsTheName)
{
    ScriptedCommonDialog d;
    d.answerFile(QStringLiteral("/tmp/a/layout"), 2);
    d.answerCancel();
    d.answerFile(QStringLiteral("/tmp/b.qxf"));

    d.setFileName(QStringLiteral("*.qxf"));
    d.setFilter(QStringLiteral("A|*.a|B|*.b"));
    d.setFilterIndex(1);
    d.showSave();
    EXPECT_EQ(d.fileName(), QStringLiteral("/tmp/a/layout")); // as chosen, no extension added
    EXPECT_EQ(d.filterIndex(), 2);

    d.setFileName(QStringLiteral("*.qxf"));
    d.showOpen();
    EXPECT_EQ(d.fileName(), QStringLiteral("*.qxf"));
    EXPECT_EQ(d.filterIndex(), 2);

    d.showOpen(); // the name is not preset again: the dialog still holds the cancelled preset
    EXPECT_EQ(d.shown().back().fileName, QStringLiteral("*.qxf"));
    EXPECT_EQ(d.fileName(), QStringLiteral("/tmp/b.qxf"));
    EXPECT_EQ(d.filterIndex(), 2) << "an answer without a filter entry keeps the index";

    d.showOpen(); // nothing scripted: cancelled
    EXPECT_EQ(d.fileName(), QStringLiteral("/tmp/b.qxf"));
    EXPECT_EQ(d.pendingAnswers(), 0);
    EXPECT_EQ(d.shown().size(), 4u);
}

// A name with a wildcard is the pattern a cancel left (the preset "*.qxf") or one typed to list
// files, never a file to read or write: typed, it keeps the dialog open (here until the script
// runs out, which cancels). Every other name, also one a user typed oddly, is the file chosen.
TEST(CommonDialog, AChosenFileIsANameWithoutWildcards)
{
    const struct {
        const char* name;
        bool namesFile;
    } cases[] = {
        {"*.qxf", false}, {"/tmp/a?.qxf", false},  {"*", false},     {"/tmp/sub*/x.qxf", false},
        {"", false},      {"/tmp/受注.qxf", true}, {"layout", true}, {"/tmp/a b[1].qxf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCommonDialog d;
        d.setFileName(QStringLiteral("*.qxf"));
        d.answerFile(QString::fromUtf8(c.name));
        d.showOpen();
        const QString kept = c.namesFile || !*c.name ? QString::fromUtf8(c.name) : "*.qxf";
        EXPECT_EQ(d.fileName(), kept);
        EXPECT_EQ(d.chosenFile(), c.namesFile ? QString::fromUtf8(c.name) : QString());
    }
    ScriptedCommonDialog cancelled;
    cancelled.setFileName(QStringLiteral("*.qxf"));
    cancelled.answerCancel();
    cancelled.showSave();
    EXPECT_EQ(cancelled.chosenFile(), QString());
}

TEST(CommonDialog, APatternTypedListsTheMatchingFilesAndTheDialogStaysOpen)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const char* name : {"a.qxf", "b.qxf", "c.xls", "sub/d.xls"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ScriptedCommonDialog d;
    d.setFileName(dir.filePath(QStringLiteral("受注.xls")));
    d.setCancelError(true);
    d.answerFile(QStringLiteral("*.xls"));
    d.answerFile(QStringLiteral("*.qxf;*.xls"));
    d.answerFile(dir.filePath(QStringLiteral("sub/?.xls")));
    d.answerFile(dir.filePath(QStringLiteral("out.xls")));
    d.showSave();
    EXPECT_EQ(d.fileName(), dir.filePath(QStringLiteral("out.xls")));
    EXPECT_EQ(d.shown().size(), 1u) << "one dialog, open until a file was chosen";
    ASSERT_EQ(d.listings().size(), 3u);
    EXPECT_EQ(d.listings()[0].folder, dir.path()) << "the preset's folder";
    EXPECT_EQ(d.listings()[0].files, QStringList{"c.xls"});
    EXPECT_EQ(d.listings()[1].files, (QStringList{"a.qxf", "b.qxf", "c.xls"}));
    EXPECT_EQ(d.listings()[2].folder, dir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(d.listings()[2].files, QStringList{"d.xls"});

    // A pattern, then a cancel: the cancel is reported and the name stays the preset.
    d.setFileName(QStringLiteral("*.xls"));
    d.answerFile(QStringLiteral("*.xls"));
    d.answerCancel();
    EXPECT_THROW(d.showSave(), qx::Error);
    EXPECT_EQ(d.fileName(), QStringLiteral("*.xls"));
    EXPECT_EQ(d.pendingAnswers(), 0);
}

TEST(CommonDialog, CancelRaisesAnErrorOnlyWhenAskedTo)
{
    ScriptedCommonDialog d;
    d.setFileName(QStringLiteral("*.xls"));
    d.answerCancel();
    EXPECT_NO_THROW(d.showSave());

    d.setCancelError(true);
    d.answerCancel();
    try {
        d.showSave();
        ADD_FAILURE() << "a cancel with cancelError on must throw";
    } catch (const qx::Error& e) {
        EXPECT_EQ(e.description(), dialogs::cancelErrorDescription());
    }
    EXPECT_EQ(d.fileName(), QStringLiteral("*.xls"));

    d.answerFile(QStringLiteral("/tmp/out.xls"));
    EXPECT_NO_THROW(d.showSave());
    EXPECT_EQ(d.fileName(), QStringLiteral("/tmp/out.xls"));
}

TEST(CommonDialog, SettingsStayFromOneShowToTheNextAndAreRecordedInOrder)
{
    ScriptedCommonDialog d;
    d.setFileName(QStringLiteral("*.qxf"));
    d.setFilter(QStringLiteral("QXﾌｧｲﾙ (*.qxf)|*.qxf"));
    d.setFilterIndex(1);
    d.setFlags(0x80004);
    d.showOpen();
    d.setFileName(QStringLiteral("*.qxf"));
    d.setFilter(QStringLiteral("QXﾌｧｲﾙ(*.qxf)|*.qxf"));
    d.setFilterIndex(1);
    d.showSave();

    EXPECT_EQ(d.calls(), (QStringList{
                             QStringLiteral("fileName=*.qxf"),
                             QStringLiteral("filter=QXﾌｧｲﾙ (*.qxf)|*.qxf"),
                             QStringLiteral("filterIndex=1"),
                             QStringLiteral("flags=0x80004"),
                             QStringLiteral("showOpen"),
                             QStringLiteral("fileName=*.qxf"),
                             QStringLiteral("filter=QXﾌｧｲﾙ(*.qxf)|*.qxf"),
                             QStringLiteral("filterIndex=1"),
                             QStringLiteral("showSave"),
                         }));
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[1].mode, CommonDialog::Mode::Save);
    EXPECT_EQ(d.shown()[1].flags, 0x80004u) << "flags set for the open stay for the save";
    EXPECT_FALSE(d.shown()[1].cancelError);
}

TEST(CommonDialog, AFailingDialogThrowsAndKeepsTheName)
{
    ScriptedCommonDialog d;
    d.setFileName(QStringLiteral("*.qxf"));
    d.answerError(QStringLiteral("ダイアログを表示できません。"));
    try {
        d.showOpen();
        ADD_FAILURE() << "expected an error";
    } catch (const qx::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("ダイアログを表示できません。"));
    }
    EXPECT_EQ(d.fileName(), QStringLiteral("*.qxf"));
}

TEST(ScriptedMessageBox, RecordsEveryBoxAndAnswersFromTheScript)
{
    ScriptedMessageBox box;
    box.answer(MessageBox::Answer::Cancel);
    box.answer(MessageBox::Answer::Cancel);
    // An OK-only box can only be answered OK; it uses up its scripted answer.
    EXPECT_EQ(box.show(QStringLiteral("a"), MessageBox::Buttons::Ok, MessageBox::Icon::Information,
                       QStringLiteral("T")),
              MessageBox::Answer::Ok);
    EXPECT_EQ(box.show(QStringLiteral("b"), MessageBox::Buttons::OkCancel, MessageBox::Icon::None,
                       QStringLiteral("U")),
              MessageBox::Answer::Cancel);
    EXPECT_EQ(box.show(QStringLiteral("c"), MessageBox::Buttons::OkCancel, MessageBox::Icon::None,
                       QStringLiteral("U")),
              MessageBox::Answer::Ok);
    EXPECT_EQ(box.showWithInformativeText(QStringLiteral("d"), QStringLiteral("why"),
                                          MessageBox::Buttons::Ok, MessageBox::Icon::Information,
                                          QStringLiteral("T")),
              MessageBox::Answer::Ok);
    const std::vector<ScriptedMessageBox::Shown> expected = {
        {QStringLiteral("a"),
         MessageBox::Buttons::Ok,
         MessageBox::Icon::Information,
         QStringLiteral("T"),
         {}},
        {QStringLiteral("b"),
         MessageBox::Buttons::OkCancel,
         MessageBox::Icon::None,
         QStringLiteral("U"),
         {}},
        {QStringLiteral("c"),
         MessageBox::Buttons::OkCancel,
         MessageBox::Icon::None,
         QStringLiteral("U"),
         {}},
        {QStringLiteral("d"), MessageBox::Buttons::Ok, MessageBox::Icon::Information,
         QStringLiteral("T"), QStringLiteral("why")},
    };
    EXPECT_TRUE(box.shown() == expected);
}

TEST(ScriptedMessageBox, AnswersOnlyWithTheButtonsOfTheBox)
{
    using A = MessageBox::Answer;
    using B = MessageBox::Buttons;
    struct Case {
        B buttons;
        std::optional<A> scripted; // none: nothing left in the script
        A expected;
    };
    const Case cases[] = {
        {B::SaveDiscardCancel, A::Save, A::Save},
        {B::SaveDiscardCancel, A::Discard, A::Discard},
        {B::SaveDiscardCancel, A::Cancel, A::Cancel},
        {B::SaveDiscardCancel, A::Ok, A::Cancel}, // no OK button: as if cancelled
        {B::SaveDiscardCancel, std::nullopt, A::Cancel},
        {B::OkCancel, A::Discard, A::Cancel},
        {B::OkCancel, std::nullopt, A::Ok},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox box;
        if (c.scripted)
            box.answer(*c.scripted);
        EXPECT_EQ(box.show(QStringLiteral("変更内容を保存しますか？"), c.buttons,
                           MessageBox::Icon::Question, QStringLiteral("T")),
                  c.expected)
            << int(c.buttons) << " " << (c.scripted ? int(*c.scripted) : -1);
    }
}
