// The grid model: addressing, cell kinds, the numbered actions and the item-model contract.
#include "GridModel.h"
#include "LayoutDocument.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <utility>

using grid::GridModel;

namespace {

// A 3-column, 5-row grid whose cell (r, c) holds "r.c".
std::unique_ptr<GridModel> numbered()
{
    auto g = std::make_unique<GridModel>(3, 5);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
            g->setCellText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    return g;
}

QStringList column1(const GridModel& g)
{
    QStringList out;
    for (int r = 1; r <= g.maxRows(); ++r)
        out << g.cellText(r, 1);
    return out;
}

} // namespace

TEST(GridModel, AddressedCellTextRoundTripsExactly)
{
    GridModel g(6, 500);
    EXPECT_EQ(g.maxCols(), 6);
    EXPECT_EQ(g.maxRows(), 500);
    const QString exact = QStringLiteral("  先頭と末尾の空白\tタブ\n改行 😀 ");
    g.setRow(500);
    g.setCol(6);
    g.setText(exact);
    g.setRow(1);
    g.setCol(1);
    EXPECT_EQ(g.text(), QString());
    g.setRow(500);
    g.setCol(6);
    EXPECT_EQ(g.text(), exact);
    // Outside the data area nothing is stored and everything reads empty.
    g.setRow(501);
    g.setText(QStringLiteral("x"));
    EXPECT_EQ(g.text(), QString());
    g.setRow(-3);
    EXPECT_EQ(g.text(), QString());
}

TEST(GridModel, DeleteInsertAndClearActions)
{
    struct Case {
        const char* name;
        int currentRow;
        int action;
        QStringList expected;
    };
    const Case cases[] = {
        {"delete row 2", 2, grid::ActionDeleteRow, {"1.1", "3.1", "4.1", "5.1", ""}},
        {"delete last row", 5, grid::ActionDeleteRow, {"1.1", "2.1", "3.1", "4.1", ""}},
        {"insert at row 2", 2, grid::ActionInsertRow, {"1.1", "", "2.1", "3.1", "4.1"}},
        {"insert at last row", 5, grid::ActionInsertRow, {"1.1", "2.1", "3.1", "4.1", ""}},
        {"insert at row 1", 1, grid::ActionInsertRow, {"", "1.1", "2.1", "3.1", "4.1"}},
    };
    for (const Case& c : cases) {
        auto g = numbered();
        g->setRow(c.currentRow);
        g->setCol(0);
        g->action(grid::ActionActivateCell);
        EXPECT_EQ(g->currentRow(), c.currentRow) << c.name;
        g->action(c.action);
        EXPECT_EQ(column1(*g), c.expected) << c.name;
        // Whole rows move: column 3 follows column 1.
        for (int r = 1; r <= 5; ++r) {
            const QString first = g->cellText(r, 1);
            EXPECT_EQ(g->cellText(r, 3), first.isEmpty() ? QString() : first.chopped(1) + "3")
                << c.name << " row " << r;
        }
    }
}

TEST(GridModel, ClearTextOfBlockKeepsKindsAndHeads)
{
    auto g = std::make_unique<GridModel>(6, 500);
    doc::configureFieldGrid(*g);
    for (int r = 1; r <= 500; ++r)
        for (int c = 1; c <= 6; ++c)
            g->setCellText(r, c, QStringLiteral("x"));

    // Without block mode only the addressed cell is cleared.
    g->setRow(7);
    g->setCol(3);
    g->action(grid::ActionClearText);
    EXPECT_EQ(g->cellText(7, 3), QString());
    EXPECT_EQ(g->cellText(7, 2), QStringLiteral("x"));

    g->setReDraw(false);
    g->setCol(1);
    g->setRow(1);
    g->setCol2(g->maxCols());
    g->setRow2(g->maxRows());
    g->setBlockMode(true);
    g->action(grid::ActionClearText);
    g->setBlockMode(false);
    g->setReDraw(true);
    for (int r = 1; r <= 500; ++r)
        for (int c = 1; c <= 6; ++c)
            ASSERT_EQ(g->cellText(r, c), QString()) << r << "," << c;
    EXPECT_EQ(g->maxCols(), 6);
    EXPECT_EQ(g->maxRows(), 500);
    EXPECT_EQ(g->headText(2), QStringLiteral("KEY"));
    EXPECT_EQ(g->columnKind(2), grid::CellKind::CheckBox);
    EXPECT_EQ(g->typeList(5).size(), 9);
}

namespace {

// A clipboard that keeps what the grid put into it.
struct FakeClipboard : grid::GridClipboard {
    std::vector<QStringList> rows;
    void setCells(const std::vector<QStringList>& cells) override { rows = cells; }
    std::vector<QStringList> cells() const override { return rows; }
};

} // namespace

TEST(GridModel, ClipboardActionsCopyCutAndPasteTheBlock)
{
    auto g = numbered();
    FakeClipboard clipboard;
    g->setClipboard(&clipboard);
    g->setSelectedBlock({2, 2, 3, 3}); // columns 2 and 3 of rows 2 and 3
    g->action(grid::ActionClipboardCopy);
    const std::vector<QStringList> block{{"2.2", "2.3"}, {"3.2", "3.3"}};
    EXPECT_EQ(clipboard.rows, block);
    EXPECT_EQ(g->cellText(2, 2), QStringLiteral("2.2"));
    EXPECT_FALSE(g->changeMade());

    g->action(grid::ActionClipboardCut);
    EXPECT_EQ(clipboard.rows, block);
    for (int r : {2, 3})
        for (int c : {2, 3})
            EXPECT_EQ(g->cellText(r, c), QString()) << r << "," << c;
    EXPECT_EQ(g->cellText(2, 1), QStringLiteral("2.1"));
    EXPECT_TRUE(g->changeMade());

    // Paste from the current cell on; what falls outside the grid is dropped.
    g->setCurrentCell(5, 2);
    g->action(grid::ActionClipboardPaste);
    EXPECT_EQ(g->cellText(5, 2), QStringLiteral("2.2"));
    EXPECT_EQ(g->cellText(5, 3), QStringLiteral("2.3"));
    EXPECT_EQ(g->cellText(4, 2), QStringLiteral("4.2"));
}

TEST(GridModel, WithoutAClipboardTheClipboardActionsChangeNothing)
{
    auto g = numbered();
    const auto before = numbered();
    g->setSelectedBlock({1, 1, 3, 5});
    g->setCurrentCell(1, 1);
    for (int action :
         {grid::ActionClipboardCopy, grid::ActionClipboardCut, grid::ActionClipboardPaste}) {
        g->action(action);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 3; ++c)
                ASSERT_EQ(g->cellText(r, c), before->cellText(r, c))
                    << "action " << action << " at " << r << "," << c;
        EXPECT_FALSE(g->changeMade()) << "action " << action;
    }
}

TEST(GridModel, RepaintOffCollectsChangesIntoOneUpdate)
{
    GridModel g(3, 4);
    int updates = 0;
    QObject::connect(&g, &GridModel::dataChanged, [&] { ++updates; });
    g.setReDraw(false);
    for (int r = 1; r <= 4; ++r)
        g.setCellText(r, 1, QStringLiteral("a"));
    EXPECT_EQ(updates, 0);
    g.setReDraw(true);
    EXPECT_EQ(updates, 1);
}

TEST(GridModel, FieldGridShape)
{
    auto g = doc::makeFieldGrid();
    EXPECT_EQ(g->typeList(doc::ColType), (QStringList{"Boolen", "Date", "Double", "Integer", "Long",
                                                      "Single", "Memo", "Text", "Variant"}));
    EXPECT_EQ(doc::fieldHeads(), (QStringList{"グループ", "KEY", "フィールド名", "フィールドID",
                                              "タイプ", "サイズ", "形式"}));
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(g->headerData(c - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                  doc::fieldHeads()[c - 1]);
    // Every data cell starts empty; KEY boxes start clear.
    for (int r = 1; r <= 500; ++r)
        for (int c = 1; c <= 7; ++c)
            ASSERT_TRUE(g->cellText(r, c).isEmpty());
    EXPECT_EQ(g->data(g->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// The 形式 cell shows the derived representation of an empty cell and marks one that does not fit
// サイズ, without changing its text; an edit of サイズ repaints it.
TEST(GridModel, FormCellHints)
{
    auto g = doc::makeFieldGrid();
    const auto at = [&](int row) { return g->index(row - 1, doc::ColForm - 1); };
    g->setCellText(1, doc::ColType, QStringLiteral("Date"));
    g->setCellText(1, doc::ColSize, QStringLiteral("8"));
    EXPECT_EQ(g->data(at(1), grid::PlaceholderRole).toString(), QStringLiteral("日付 YYYYMMDD"));
    EXPECT_EQ(g->data(at(1), Qt::DisplayRole).toString(), QString());
    EXPECT_FALSE(g->data(at(1), grid::ProblemRole).toBool());
    EXPECT_EQ(g->data(at(2), grid::PlaceholderRole).toString(), QString()); // no size, nothing

    g->setCellText(1, doc::ColForm, QStringLiteral("s9(7) comp-3"));
    EXPECT_TRUE(g->data(at(1), grid::ProblemRole).toBool());
    EXPECT_EQ(g->data(at(1), Qt::ToolTipRole).toString(),
              QStringLiteral("行 1: 形式 S9(7) COMP-3 は 4 バイト、サイズは 8 バイトです"));
    EXPECT_EQ(g->data(at(1), Qt::DisplayRole).toString(), QStringLiteral("s9(7) comp-3"));

    QList<QModelIndex> changedRight;
    QObject::connect(g.get(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex&, const QModelIndex& br) { changedRight << br; });
    ASSERT_TRUE(g->setData(g->index(0, doc::ColSize - 1), QStringLiteral("4"), Qt::EditRole));
    ASSERT_FALSE(changedRight.isEmpty());
    EXPECT_EQ(changedRight.last().column(), doc::ColForm - 1);
    EXPECT_FALSE(g->data(at(1), grid::ProblemRole).toBool());
    EXPECT_EQ(g->cellText(1, doc::ColType), QStringLiteral("Date")); // タイプ stays as set

    g->setCellText(3, doc::ColForm, QStringLiteral("Q(4)"));
    EXPECT_TRUE(g->data(at(3), grid::ProblemRole).toBool()); // not understood
}

TEST(GridModel, UserEditsFollowTheCellKind)
{
    auto g = doc::makeFieldGrid();
    struct Case {
        int column;
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {doc::ColSize, "0", true},        {doc::ColSize, "99999", true},
        {doc::ColSize, "100000", false},  {doc::ColSize, "12a", false},
        {doc::ColSize, "abc", false},     {doc::ColSize, "-1", false},
        {doc::ColSize, "1.5", false},     {doc::ColSize, "", true},
        {doc::ColType, "Text", true},     {doc::ColType, "Boolen", true},
        {doc::ColType, "Boolean", false}, {doc::ColName, " 受注 番号 ", true},
    };
    for (const Case& c : cases) {
        const QModelIndex idx = g->index(0, c.column - 1);
        g->setCellText(1, c.column, QStringLiteral("before"));
        EXPECT_EQ(g->setData(idx, c.text, Qt::EditRole), c.accepted) << c.text.toStdString();
        EXPECT_EQ(g->cellText(1, c.column), c.accepted ? c.text : QStringLiteral("before"))
            << c.text.toStdString();
    }
    // Ticking a KEY box reads "1", clearing it "0".
    const QModelIndex key = g->index(2, doc::ColKey - 1);
    EXPECT_TRUE(g->setData(key, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(g->cellText(3, doc::ColKey), QStringLiteral("1"));
    EXPECT_TRUE(g->setData(key, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(g->cellText(3, doc::ColKey), QStringLiteral("0"));
    EXPECT_TRUE(g->changeMade());
}

TEST(GridModel, PassesTheItemModelTester)
{
    auto g = doc::makeFieldGrid();
    QAbstractItemModelTester tester(g.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    g->setCellText(3, 3, QStringLiteral("name"));
    g->setData(g->index(4, 1), Qt::Checked, Qt::CheckStateRole);
    g->setCurrentCell(4, 0);
    g->action(grid::ActionInsertRow);
    g->action(grid::ActionDeleteRow);
}

// Sizes from an input method or a spreadsheet in full-width digits are the digits they show,
// whether typed or pasted; anything else a size cell refuses stays out.
TEST(GridModel, FullWidthSizesAreTakenAsTheirDigits)
{
    auto g = doc::makeFieldGrid();
    FakeClipboard clipboard;
    clipboard.rows = {{"１０", "Date"}, {"１２ａ"}, {"９９９９９"}};
    g->setClipboard(&clipboard);
    g->setCurrentCell(1, doc::ColSize);
    g->action(grid::ActionClipboardPaste);
    EXPECT_EQ(g->cellText(1, doc::ColSize), QStringLiteral("10"));
    EXPECT_EQ(g->cellText(2, doc::ColSize), QString());
    EXPECT_EQ(g->cellText(3, doc::ColSize), QStringLiteral("99999"));
    // Only in the size column: a name keeps its full-width digits.
    EXPECT_EQ(g->inputText(doc::ColName, QStringLiteral("項目１")), QStringLiteral("項目１"));
    // In the size column every full-width form becomes ASCII, wherever it stands; the forms
    // just outside their block stay.
    const std::pair<QString, QString> sizes[] = {
        {QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("1２"), QStringLiteral("12")},
        {QStringLiteral("１2　"), QStringLiteral("12 ")},
        {QStringLiteral("！～"), QStringLiteral("!~")},
        {QStringLiteral("\uff00\uff5f"), QStringLiteral("\uff00\uff5f")},
    };
    for (const auto& [typed, taken] : sizes)
        EXPECT_EQ(g->inputText(doc::ColSize, typed), taken) << typed.toStdString();
    EXPECT_TRUE(g->setData(g->index(4, doc::ColSize - 1), QStringLiteral("０８"), Qt::EditRole));
    EXPECT_EQ(g->cellText(5, doc::ColSize), QStringLiteral("08"));
    EXPECT_EQ(doc::sizeRefusal(QStringLiteral("１０")), QString());
}
