// Reading formulas in R1C1 notation: the trees, the refusals and their descriptions, and the
// A1 rendering of a formula in a given cell.
#include "Formula.h"
#include "Functions.h"
#include "QxError.h"

#include <gtest/gtest.h>

using fx::CellAddress;
using fx::Formula;
using fx::Node;

namespace {

QString refusal(const QString& text)
{
    try {
        Formula::parse(text);
    } catch (const qx::Error& e) {
        return e.description();
    }
    return {};
}

TEST(FormulaParse, TreesOfSimpleFormulas)
{
    const Formula sum = Formula::parse(QStringLiteral("=1+2"));
    ASSERT_EQ(sum.root().kind, Node::Kind::Binary);
    EXPECT_EQ(sum.root().op, Node::Op::Add);
    EXPECT_EQ(sum.root().children[0].number, 1.0);
    EXPECT_EQ(sum.root().children[1].number, 2.0);

    const Formula area = Formula::parse(QStringLiteral("=SUM(R1C1:R2C1)"));
    ASSERT_EQ(area.root().kind, Node::Kind::Call);
    ASSERT_NE(area.root().function, nullptr);
    EXPECT_STREQ(area.root().function->name, "SUM");
    EXPECT_EQ(area.root().function->biffIndex, 4);
    ASSERT_EQ(area.root().children.size(), 1u);
    const Node& a = area.root().children[0];
    EXPECT_EQ(a.kind, Node::Kind::Area);
    EXPECT_EQ(a.shape, Node::Shape::Cells);
    EXPECT_EQ(a.first, (CellAddress{1, 1, false, false}));
    EXPECT_EQ(a.last, (CellAddress{2, 1, false, false}));

    const Formula rel = Formula::parse(QStringLiteral("=R[-1]C*2"));
    ASSERT_EQ(rel.root().kind, Node::Kind::Binary);
    EXPECT_EQ(rel.root().op, Node::Op::Mul);
    EXPECT_EQ(rel.root().children[0].kind, Node::Kind::Ref);
    EXPECT_EQ(rel.root().children[0].first, (CellAddress{-1, 0, true, true}));

    const Formula mixed = Formula::parse(QStringLiteral("=rc[2]+R3C[-1]"));
    EXPECT_EQ(mixed.root().children[0].first, (CellAddress{0, 2, true, true}));
    EXPECT_EQ(mixed.root().children[1].first, (CellAddress{3, -1, false, true}));
}

TEST(FormulaParse, UnknownNamesParseAndKeepTheirText)
{
    const Formula call = Formula::parse(QStringLiteral("=FOO(1,2)"));
    EXPECT_EQ(call.root().kind, Node::Kind::Call);
    EXPECT_EQ(call.root().function, nullptr);
    EXPECT_EQ(call.root().text, QStringLiteral("FOO"));
    EXPECT_EQ(call.root().children.size(), 2u);

    const Formula name = Formula::parse(QStringLiteral("=foo"));
    EXPECT_EQ(name.root().kind, Node::Kind::Name);
    EXPECT_EQ(name.root().text, QStringLiteral("foo"));

    // Function names are found in any case.
    EXPECT_NE(Formula::parse(QStringLiteral("=sum(1)")).root().function, nullptr);
    // Words that start like references are names or functions when more letters follow.
    EXPECT_EQ(Formula::parse(QStringLiteral("=ROUND(1,0)")).root().kind, Node::Kind::Call);
    EXPECT_EQ(Formula::parse(QStringLiteral("=RCX")).root().kind, Node::Kind::Name);
}

TEST(FormulaParse, PrecedenceAndAssociativity)
{
    // -2^2: the sign binds first.
    const Formula negFormula = Formula::parse(QStringLiteral("=-2^2"));
    const Node& neg = negFormula.root();
    ASSERT_EQ(neg.kind, Node::Kind::Binary);
    EXPECT_EQ(neg.op, Node::Op::Power);
    EXPECT_EQ(neg.children[0].kind, Node::Kind::Unary);

    // 2^3^2 is (2^3)^2.
    const Formula powFormula = Formula::parse(QStringLiteral("=2^3^2"));
    const Node& pow = powFormula.root();
    ASSERT_EQ(pow.op, Node::Op::Power);
    EXPECT_EQ(pow.children[0].kind, Node::Kind::Binary);
    EXPECT_EQ(pow.children[1].kind, Node::Kind::Number);

    // 1+2*3&"x"=4 is ((1+(2*3))&"x")=4.
    const Formula mixFormula = Formula::parse(QStringLiteral("=1+2*3&\"x\"=4"));
    const Node& mix = mixFormula.root();
    ASSERT_EQ(mix.op, Node::Op::Eq);
    ASSERT_EQ(mix.children[0].op, Node::Op::Concat);
    ASSERT_EQ(mix.children[0].children[0].op, Node::Op::Add);
    EXPECT_EQ(mix.children[0].children[0].children[1].op, Node::Op::Mul);

    // A percent sign binds tighter than a sign: -10% is -(10%).
    const Formula pctFormula = Formula::parse(QStringLiteral("=-10%"));
    const Node& pct = pctFormula.root();
    ASSERT_EQ(pct.kind, Node::Kind::Unary);
    EXPECT_EQ(pct.children[0].kind, Node::Kind::Percent);
}

TEST(FormulaParse, LiteralsAndMissingArguments)
{
    const Formula callFormula = Formula::parse(QStringLiteral("=IF( TRUE , , #N/A )"));
    const Node& call = callFormula.root();
    ASSERT_EQ(call.children.size(), 3u);
    EXPECT_EQ(call.children[0].kind, Node::Kind::Boolean);
    EXPECT_TRUE(call.children[0].boolean);
    EXPECT_EQ(call.children[1].kind, Node::Kind::Missing);
    EXPECT_EQ(call.children[2].kind, Node::Kind::Error);
    EXPECT_EQ(call.children[2].error, fx::ErrorCode::NA);

    const Formula textFormula = Formula::parse(QStringLiteral("=\"say \"\"hi\"\"!|\""));
    const Node& text = textFormula.root();
    EXPECT_EQ(text.kind, Node::Kind::Text);
    EXPECT_EQ(text.text, QStringLiteral("say \"hi\"!|"));

    const struct {
        const char* text;
        double value;
    } numbers[] = {{"=1", 1}, {"=1.5", 1.5}, {"=.5", 0.5}, {"=1e3", 1000}, {"=2E-2", 0.02}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        const Formula rootFormula = Formula::parse(QString::fromUtf8(n.text));
        const Node& root = rootFormula.root();
        EXPECT_EQ(root.kind, Node::Kind::Number);
        EXPECT_DOUBLE_EQ(root.number, n.value);
    }
    for (const char* e :
         {"=#NULL!", "=#DIV/0!", "=#VALUE!", "=#REF!", "=#NAME?", "=#NUM!", "=#N/A"})
        EXPECT_EQ(Formula::parse(QString::fromLatin1(e)).root().kind, Node::Kind::Error) << e;
}

TEST(FormulaParse, WholeRowsAndColumnsAndRangeChains)
{
    const Formula rowFormula = Formula::parse(QStringLiteral("=SUM(R2:R4)"));
    const Node& row = rowFormula.root().children[0];
    EXPECT_EQ(row.kind, Node::Kind::Area);
    EXPECT_EQ(row.shape, Node::Shape::Rows);
    EXPECT_EQ(row.first, (CellAddress{2, 1, false, false}));
    EXPECT_EQ(row.last, (CellAddress{4, fx::MaxColumns, false, false}));

    const Formula columnFormula = Formula::parse(QStringLiteral("=SUM(C[1])"));
    const Node& column = columnFormula.root().children[0];
    EXPECT_EQ(column.shape, Node::Shape::Columns);
    EXPECT_EQ(column.first, (CellAddress{1, 1, false, true}));
    EXPECT_EQ(column.last, (CellAddress{fx::MaxRows, 1, false, true}));

    // Corners are put in order: R3C2:R1C1 is R1C1:R3C2.
    const Formula areaFormula = Formula::parse(QStringLiteral("=R3C2:R1C1"));
    const Node& area = areaFormula.root();
    EXPECT_EQ(area.first, (CellAddress{1, 1, false, false}));
    EXPECT_EQ(area.last, (CellAddress{3, 2, false, false}));

    const Formula chainFormula = Formula::parse(QStringLiteral("=R1C1:R2C2:R3C3"));
    const Node& chain = chainFormula.root();
    EXPECT_EQ(chain.kind, Node::Kind::Binary);
    EXPECT_EQ(chain.op, Node::Op::Range);
    EXPECT_EQ(chain.children[0].kind, Node::Kind::Area);
}

TEST(FormulaParse, RefusalsNameWhatWasRefused)
{
    const struct {
        QString text;
        QString keyWord;
    } cases[] = {
        // syntax errors
        {QStringLiteral("1+2"), QStringLiteral("「=」")},
        {QStringLiteral("="), QStringLiteral("式がありません")},
        {QStringLiteral("=1+"), QStringLiteral("値がありません")},
        {QStringLiteral("=(1"), QStringLiteral("「)」がありません")},
        {QStringLiteral("=1)"), QStringLiteral("「(」がありません")},
        {QStringLiteral("=SUM(1,"), QStringLiteral("「)」がありません")},
        {QStringLiteral("=SUM("), QStringLiteral("「)」がありません")},
        {QStringLiteral("=SUM(1 2)"), QStringLiteral("区切り")},
        {QStringLiteral("=\"abc"), QStringLiteral("文字列")},
        {QStringLiteral("=1 2"), QStringLiteral("「2」")},
        {QStringLiteral("=1+*2"), QStringLiteral("「*2」")},
        {QStringLiteral("=$A$1"), QStringLiteral("「$A$1」")},
        {QStringLiteral("=#FOO"), QStringLiteral("エラー値")},
        {QStringLiteral("=R1C1:"), QStringLiteral("「:」")},
        {QStringLiteral("=R1C1:5"), QStringLiteral("「:」")},
        {QStringLiteral("=ROUND(1)"), QStringLiteral("足りません")},
        {QStringLiteral("=NOT(1,2)"), QStringLiteral("多すぎ")},
        {QStringLiteral("=ROW(1)"), QStringLiteral("セル参照")},
        {QStringLiteral("=1e999"), QStringLiteral("大きすぎ")},
        {QStringLiteral("=\"") + QString(256, u'x') + u'"', QStringLiteral("255")},
        {QStringLiteral("=") + QString(101, u'(') + u'1' + QString(101, u')'),
         QStringLiteral("入れ子")},
        {QStringLiteral("=") + QString(200, u'-') + u'1', QStringLiteral("入れ子")},
        {QStringLiteral("=1") + QString(1000, u'%'), QStringLiteral("複雑")},
        {QStringLiteral("=1") + QStringLiteral("+1").repeated(1000), QStringLiteral("複雑")},
        {QStringLiteral("=\"") + QString(8190, u'x') + u'"', QStringLiteral("長すぎ")},
        // references outside the sheet's size
        {QStringLiteral("=R0C1"), QStringLiteral("範囲外")},
        {QStringLiteral("=R65537C1"), QStringLiteral("範囲外")},
        {QStringLiteral("=RC257"), QStringLiteral("範囲外")},
        {QStringLiteral("=R[65536]C"), QStringLiteral("範囲外")},
        {QStringLiteral("=RC[-256]"), QStringLiteral("範囲外")},
        // outside the sheet and the workbook
        {QStringLiteral("=Sheet2!R1C1"), QStringLiteral("ほかのシート")},
        {QStringLiteral("='My sheet'!R1C1"), QStringLiteral("ほかのシート")},
        {QStringLiteral("=SUM(Sheet2!R1C1:R2C1)"), QStringLiteral("ほかのシート")},
        {QStringLiteral("=[book.xls]Sheet1!R1C1"), QStringLiteral("ほかのブック")},
        {QStringLiteral("='C:\\x\\[b.xls]S'!R1C1"), QStringLiteral("ほかのブック")},
        {QStringLiteral("=cmd|' /c calc'!A0"), QStringLiteral("DDE")},
        {QStringLiteral("=Excel|'x'!R1C1"), QStringLiteral("DDE")},
        {QStringLiteral("=1+\"a\"&x|y"), QStringLiteral("DDE")},
        {QStringLiteral("=INDIRECT(\"R1C1\")"), QStringLiteral("関数「INDIRECT」")},
        {QStringLiteral("=hyperlink(\"http://example.com\")"), QStringLiteral("関数「HYPERLINK」")},
        {QStringLiteral("=CALL(\"k\",\"f\",\"J\")"), QStringLiteral("関数「CALL」")},
        {QStringLiteral("=REGISTER(1)"), QStringLiteral("関数「REGISTER」")},
        {QStringLiteral("=REGISTER.ID(1)"), QStringLiteral("関数「REGISTER.ID」")},
        {QStringLiteral("=EXEC(\"calc\")"), QStringLiteral("関数「EXEC」")},
        {QStringLiteral("=WEBSERVICE(\"http://x\")"), QStringLiteral("関数「WEBSERVICE」")},
        {QStringLiteral("=FILTERXML(\"<a/>\",\"//a\")"), QStringLiteral("関数「FILTERXML」")},
        {QStringLiteral("=1+RTD(\"x\",,\"y\")"), QStringLiteral("関数「RTD」")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString description = refusal(c.text);
        ASSERT_FALSE(description.isEmpty());
        EXPECT_TRUE(description.contains(c.keyWord)) << description.toStdString();
    }
    // Outside references are refused as such, not as syntax errors.
    EXPECT_TRUE(refusal(QStringLiteral("=Sheet2!R1C1")).contains(QStringLiteral("外")));
    EXPECT_FALSE(
        refusal(QStringLiteral("=Sheet2!R1C1")).contains(QStringLiteral("読み取れません")));
}

TEST(FormulaParse, LongChainsBelowTheCapParse)
{
    const Formula chain = Formula::parse(QStringLiteral("=1") + QStringLiteral("+1").repeated(998));
    EXPECT_EQ(chain.toA1(1, 1).size(), 1 + 1 + 2 * 998);
    EXPECT_NO_THROW(Formula::parse(QStringLiteral("=1") + QString(998, u'%')));
}

TEST(FormulaParse, MarksInsideTextAndErrorLiteralsAreNoLinks)
{
    for (const char* text : {"=\"a!b|c[d]\"", "=#REF!+1", "=IF(#DIV/0!,\"x!\",#NULL!)", "=\"'\""}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(Formula::parse(QString::fromLatin1(text)));
    }
}

TEST(FormulaParse, RenderingInA1Notation)
{
    const struct {
        const char* formula;
        int row, column;
        const char* a1;
    } cases[] = {
        {"=1+2", 1, 1, "=1+2"},
        {"= 1 + 2 ", 1, 1, "=1+2"},
        {"=SUM(R1C1:R2C1)", 5, 5, "=SUM($A$1:$A$2)"},
        {"=R[-1]C*2", 3, 2, "=B2*2"},
        {"=R[-1]C", 1, 1, "=#REF!"},
        {"=SUM(R[-1]C:RC)", 1, 1, "=SUM(#REF!)"},
        {"=RC[2]", 1, 1, "=C1"},
        {"=R1C[-1]", 4, 3, "=B$1"},
        {"=R[1]C1", 2, 3, "=$A3"},
        {"=RC[255]", 1, 2, "=#REF!"},
        {"=R[-1]C[1]:R[1]C[2]", 2, 26, "=AA1:AB3"},
        {"=R3C1:R1C2", 1, 1, "=$A$1:$B$3"},
        {"=R2", 1, 1, "=$2:$2"},
        {"=R[1]", 1, 1, "=2:2"},
        {"=R2:R4", 1, 1, "=$2:$4"},
        {"=C3", 1, 1, "=$C:$C"},
        {"=C1:C3", 1, 1, "=$A:$C"},
        {"=C[1]:C[2]", 1, 1, "=B:C"},
        {"=R1C1:R2C2:R3C3", 1, 1, "=$A$1:$B$2:$C$3"},
        {"=sum(1, 2)", 1, 1, "=SUM(1,2)"},
        {"=Foo(1)+1", 1, 1, "=#NAME?+1"},
        {"=Foo", 1, 1, "=#NAME?"},
        {"=A1", 1, 1, "=#NAME?"}, // a name in R1C1 notation, not cell A1
        {"=\"a\"\"b\"&1.5", 1, 1, "=\"a\"\"b\"&1.5"},
        {"=1e3+.5+1.50", 1, 1, "=1000+0.5+1.5"},
        {"=1e20", 1, 1, "=1E+20"},
        {"=-2^2", 1, 1, "=-2^2"},
        {"=+1", 1, 1, "=+1"},
        {"=10%", 1, 1, "=10%"},
        {"=(1+2)*3", 1, 1, "=(1+2)*3"},
        {"=1<>2=(1>=2)", 1, 1, "=1<>2=(1>=2)"},
        {"=IF(true,,#n/a)", 1, 1, "=IF(TRUE,,#N/A)"},
        {"=ROUND(RC[-1]*1.1,0)", 7, 12, "=ROUND(K7*1.1,0)"},
        {"=R65536C256", 1, 1, "=$IV$65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Formula::parse(QString::fromUtf8(c.formula)).toA1(c.row, c.column),
                  QString::fromUtf8(c.a1));
    }
}

TEST(FormulaParse, NumberFormatHintAndVolatility)
{
    const struct {
        const char* formula;
        const char* hint;
        bool isVolatile;
    } cases[] = {
        {"=TODAY()", "yyyy/m/d", true},
        {"=DATE(2026,1,1)", "yyyy/m/d", false},
        {"=NOW()", "yyyy/m/d h:mm", true},
        {"=(TODAY())", "yyyy/m/d", true},
        {"=TODAY()+1", "", true},
        {"=IF(1,NOW(),0)", "", true},
        {"=1", "", false},
        {"=SUM(R1C1)", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const Formula f = Formula::parse(QString::fromUtf8(c.formula));
        EXPECT_EQ(f.numberFormatHint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(f.isVolatile(), c.isVolatile);
    }
}

TEST(FormulaParse, FunctionTable)
{
    const fx::FunctionInfo* f = fx::findFunction(u"roundUp");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, "ROUNDUP");
    EXPECT_EQ(f->biffIndex, 212);
    EXPECT_TRUE(f->fixedArgs);
    EXPECT_EQ(fx::findFunction(u"INDIRECT"), nullptr);
    EXPECT_TRUE(fx::isOutsideFunction(u"indirect"));
    EXPECT_FALSE(fx::isOutsideFunction(u"SUM"));
    EXPECT_TRUE(fx::findFunction(u"NOW")->isVolatile);
}

TEST(FormulaParse, ErrorTexts)
{
    EXPECT_EQ(fx::errorText(fx::ErrorCode::Div0), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(fx::errorFromText(u"#n/a"), fx::ErrorCode::NA);
    EXPECT_EQ(fx::errorFromText(u"#N/A "), std::nullopt);
}

} // namespace
