// A small formula compiler: A1-notation text to BIFF8 parsed tokens. It parses into a tree first,
// because a token's class (reference, value or array) depends on where its operand is used.
#include "FormulaCompiler.h"

#include "QxError.h"

#include "Format.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace xls {

namespace {

// Token numbers; operand and function tokens add a class: reference 0x20, value 0x40, array 0x60.
enum : std::uint8_t {
    PtgAdd = 0x03,
    PtgSub,
    PtgMul,
    PtgDiv,
    PtgPower,
    PtgConcat,
    PtgLt,
    PtgLe,
    PtgEq,
    PtgGe,
    PtgGt,
    PtgNe,
    PtgUplus = 0x12,
    PtgUminus,
    PtgPercent,
    PtgParen,
    PtgMissArg,
    PtgStr,
    PtgAttr = 0x19,
    PtgErr = 0x1C,
    PtgBool,
    PtgInt,
    PtgNum,
    PtgFunc = 0x01,
    PtgFuncVar = 0x02,
    PtgRef = 0x04,
    PtgArea = 0x05,
};
enum class Class : std::uint8_t { Reference = 0x20, Value = 0x40, Array = 0x60 };

struct Function {
    const char* name;
    std::uint16_t index;
    std::uint8_t minArgs, maxArgs;
    bool fixed;         // a fixed argument count: PtgFunc, else PtgFuncVar with the count
    const char* params; // class of each parameter (R, V, A); the last one repeats
};

// The worksheet functions the writer knows, with their numbers in the file's function table.
const Function functions[] = {
    {"COUNT", 0, 0, 30, false, "R"},
    {"IF", 1, 2, 3, false, "VRR"},
    {"ISNA", 2, 1, 1, true, "V"},
    {"ISERROR", 3, 1, 1, true, "V"},
    {"SUM", 4, 0, 30, false, "R"},
    {"AVERAGE", 5, 1, 30, false, "R"},
    {"MIN", 6, 1, 30, false, "R"},
    {"MAX", 7, 1, 30, false, "R"},
    {"ROW", 8, 0, 1, false, "R"},
    {"COLUMN", 9, 0, 1, false, "R"},
    {"NA", 10, 0, 0, true, ""},
    {"PI", 19, 0, 0, true, ""},
    {"SQRT", 20, 1, 1, true, "V"},
    {"ABS", 24, 1, 1, true, "V"},
    {"INT", 25, 1, 1, true, "V"},
    {"SIGN", 26, 1, 1, true, "V"},
    {"ROUND", 27, 2, 2, true, "VV"},
    {"REPT", 30, 2, 2, true, "VV"},
    {"MID", 31, 3, 3, true, "VVV"},
    {"LEN", 32, 1, 1, true, "V"},
    {"VALUE", 33, 1, 1, true, "V"},
    {"TRUE", 34, 0, 0, true, ""},
    {"FALSE", 35, 0, 0, true, ""},
    {"AND", 36, 1, 30, false, "R"},
    {"OR", 37, 1, 30, false, "R"},
    {"NOT", 38, 1, 1, true, "V"},
    {"MOD", 39, 2, 2, true, "VV"},
    {"TEXT", 48, 2, 2, true, "VV"},
    {"MATCH", 64, 2, 3, false, "VRR"},
    {"DATE", 65, 3, 3, true, "VVV"},
    {"TIME", 66, 3, 3, true, "VVV"},
    {"DAY", 67, 1, 1, true, "V"},
    {"MONTH", 68, 1, 1, true, "V"},
    {"YEAR", 69, 1, 1, true, "V"},
    {"NOW", 74, 0, 0, true, ""},
    {"SEARCH", 82, 2, 3, false, "VVV"},
    {"CHOOSE", 100, 2, 30, false, "VR"},
    {"HLOOKUP", 101, 3, 4, false, "VRRV"},
    {"VLOOKUP", 102, 3, 4, false, "VRRV"},
    {"CHAR", 111, 1, 1, true, "V"},
    {"LOWER", 112, 1, 1, true, "V"},
    {"UPPER", 113, 1, 1, true, "V"},
    {"PROPER", 114, 1, 1, true, "V"},
    {"LEFT", 115, 1, 2, false, "VV"},
    {"RIGHT", 116, 1, 2, false, "VV"},
    {"EXACT", 117, 2, 2, true, "VV"},
    {"TRIM", 118, 1, 1, true, "V"},
    {"REPLACE", 119, 4, 4, true, "VVVV"},
    {"SUBSTITUTE", 120, 3, 4, false, "VVVV"},
    {"CODE", 121, 1, 1, true, "V"},
    {"FIND", 124, 2, 3, false, "VVV"},
    {"ISERR", 126, 1, 1, true, "V"},
    {"ISTEXT", 127, 1, 1, true, "V"},
    {"ISNUMBER", 128, 1, 1, true, "V"},
    {"ISBLANK", 129, 1, 1, true, "V"},
    {"COUNTA", 169, 0, 30, false, "R"},
    {"ISLOGICAL", 198, 1, 1, true, "V"},
    {"ROUNDUP", 212, 2, 2, true, "VV"},
    {"ROUNDDOWN", 213, 2, 2, true, "VV"},
    {"TODAY", 221, 0, 0, true, ""},
    {"MEDIAN", 227, 1, 30, false, "R"},
    {"SUMPRODUCT", 228, 1, 30, false, "A"},
    {"CONCATENATE", 336, 0, 30, false, "V"},
    {"POWER", 337, 2, 2, true, "VV"},
    {"SUMIF", 345, 2, 3, false, "RVR"},
    {"COUNTIF", 346, 2, 2, true, "RV"},
};

constexpr std::uint16_t IfIndex = 1;

const Function* findFunction(const QString& name)
{
    for (const Function& f : functions) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

struct Failure {
    QString reason;
};

struct CellAddress {
    int row = 0, column = 0; // from 0
    bool rowRelative = true, columnRelative = true;
};

struct Node {
    enum class Kind {
        Number,
        Text,
        Boolean,
        Error,
        Missing,
        Ref,
        Area,
        Unary,
        Binary,
        Percent,
        Paren,
        Call
    };
    Kind kind;
    double number = 0;
    QString text;
    std::uint8_t op = 0; // token of an operator, error code, or boolean
    CellAddress first, last;
    const Function* function = nullptr;
    std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

NodePtr makeNode(Node::Kind kind)
{
    auto n = std::make_unique<Node>();
    n->kind = kind;
    return n;
}

class Parser {
public:
    explicit Parser(const QString& text) : s(text) {}

    NodePtr parseFormula()
    {
        skipBlanks();
        if (!eat(u'='))
            fail(QStringLiteral("数式が「=」で始まっていません"));
        NodePtr n = comparison();
        skipBlanks();
        if (pos < s.size())
            fail(QStringLiteral("「%1」の位置を読めません").arg(s.mid(pos, 10)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& reason) { throw Failure{reason}; }

    void skipBlanks()
    {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool peek(QStringView what)
    {
        skipBlanks();
        return QStringView(s).mid(pos).startsWith(what);
    }
    bool eat(QStringView what)
    {
        if (!peek(what))
            return false;
        pos += what.size();
        return true;
    }
    bool eat(char16_t c) { return eat(QStringView(&c, 1)); }

    NodePtr binary(std::uint8_t op, NodePtr a, NodePtr b)
    {
        NodePtr n = makeNode(Node::Kind::Binary);
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr comparison()
    {
        NodePtr n = concatenation();
        for (;;) {
            std::uint8_t op;
            if (eat(u"<>"))
                op = PtgNe;
            else if (eat(u"<="))
                op = PtgLe;
            else if (eat(u">="))
                op = PtgGe;
            else if (eat(u'<'))
                op = PtgLt;
            else if (eat(u'>'))
                op = PtgGt;
            else if (eat(u'='))
                op = PtgEq;
            else
                return n;
            n = binary(op, std::move(n), concatenation());
        }
    }
    NodePtr concatenation()
    {
        NodePtr n = additive();
        while (eat(u'&'))
            n = binary(PtgConcat, std::move(n), additive());
        return n;
    }
    NodePtr additive()
    {
        NodePtr n = multiplicative();
        for (;;) {
            if (eat(u'+'))
                n = binary(PtgAdd, std::move(n), multiplicative());
            else if (eat(u'-'))
                n = binary(PtgSub, std::move(n), multiplicative());
            else
                return n;
        }
    }
    NodePtr multiplicative()
    {
        NodePtr n = power();
        for (;;) {
            if (eat(u'*'))
                n = binary(PtgMul, std::move(n), power());
            else if (eat(u'/'))
                n = binary(PtgDiv, std::move(n), power());
            else
                return n;
        }
    }
    NodePtr power()
    {
        NodePtr n = unary();
        while (eat(u'^'))
            n = binary(PtgPower, std::move(n), unary());
        return n;
    }
    // Negation binds tighter than ^, as in the spreadsheet: -2^2 is 4.
    NodePtr unary()
    {
        std::uint8_t op = 0;
        if (eat(u'-'))
            op = PtgUminus;
        else if (eat(u'+'))
            op = PtgUplus;
        if (op) {
            NodePtr n = makeNode(Node::Kind::Unary);
            n->op = op;
            n->args.push_back(unary());
            return n;
        }
        NodePtr n = primary();
        while (eat(u'%')) {
            NodePtr p = makeNode(Node::Kind::Percent);
            p->args.push_back(std::move(n));
            n = std::move(p);
        }
        return n;
    }

    NodePtr primary()
    {
        skipBlanks();
        if (pos >= s.size())
            fail(QStringLiteral("数式が途中で終わっています"));
        const QChar c = s[pos];
        if (c == u'(') {
            ++pos;
            NodePtr n = makeNode(Node::Kind::Paren);
            n->args.push_back(comparison());
            if (!eat(u')'))
                fail(QStringLiteral("「)」がありません"));
            return n;
        }
        if (c == u'"')
            return stringLiteral();
        if (c == u'#')
            return errorLiteral();
        if (c.isDigit() || c == u'.')
            return numberLiteral();
        if (c.isLetter() || c == u'$' || c == u'_')
            return nameOrReference();
        fail(QStringLiteral("「%1」の位置を読めません").arg(s.mid(pos, 10)));
    }

    NodePtr stringLiteral()
    {
        ++pos; // opening quote
        QString text;
        for (;;) {
            if (pos >= s.size())
                fail(QStringLiteral("文字列の「\"」が閉じていません"));
            if (s[pos] == u'"') {
                if (pos + 1 < s.size() && s[pos + 1] == u'"') {
                    text += u'"';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            text += s[pos++];
        }
        if (text.size() > 255)
            fail(QStringLiteral("数式の中の文字列が 255 文字を超えています"));
        NodePtr n = makeNode(Node::Kind::Text);
        n->text = text;
        return n;
    }

    NodePtr errorLiteral()
    {
        static const struct {
            const char16_t* text;
            std::uint8_t code;
        } errors[] = {{u"#NULL!", 0x00}, {u"#DIV/0!", 0x07}, {u"#VALUE!", 0x0F}, {u"#REF!", 0x17},
                      {u"#NAME?", 0x1D}, {u"#NUM!", 0x24},   {u"#N/A", 0x2A}};
        for (const auto& e : errors) {
            const QStringView t(e.text);
            if (QStringView(s).mid(pos).startsWith(t, Qt::CaseInsensitive)) {
                pos += t.size();
                NodePtr n = makeNode(Node::Kind::Error);
                n->op = e.code;
                return n;
            }
        }
        fail(QStringLiteral("エラー値「%1」を読めません").arg(s.mid(pos, 8)));
    }

    NodePtr numberLiteral()
    {
        const qsizetype start = pos;
        while (pos < s.size() && (s[pos].isDigit() || s[pos] == u'.'))
            ++pos;
        if (pos < s.size() && (s[pos] == u'E' || s[pos] == u'e')) {
            qsizetype p = pos + 1;
            if (p < s.size() && (s[p] == u'+' || s[p] == u'-'))
                ++p;
            if (p < s.size() && s[p].isDigit()) {
                pos = p;
                while (pos < s.size() && s[pos].isDigit())
                    ++pos;
            }
        }
        bool ok = false;
        const double v = s.mid(start, pos - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("数値「%1」を読めません").arg(s.mid(start, pos - start)));
        NodePtr n = makeNode(Node::Kind::Number);
        n->number = v;
        return n;
    }

    // "$A$1", "B2", "TRUE", "SUM(" ...
    NodePtr nameOrReference()
    {
        const qsizetype start = pos;
        while (pos < s.size() &&
               (s[pos].isLetterOrNumber() || s[pos] == u'$' || s[pos] == u'_' || s[pos] == u'.'))
            ++pos;
        const QString word = s.mid(start, pos - start);
        if (peek(u"(")) {
            eat(u'(');
            return call(word);
        }
        CellAddress a;
        if (parseAddress(word, a)) {
            if (eat(u':')) {
                skipBlanks();
                const qsizetype second = pos;
                while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == u'$'))
                    ++pos;
                CellAddress b;
                if (!parseAddress(s.mid(second, pos - second), b))
                    fail(QStringLiteral("範囲「%1」を読めません").arg(s.mid(start, pos - start)));
                NodePtr n = makeNode(Node::Kind::Area);
                n->first = a;
                n->last = b;
                if (b.row < a.row)
                    std::swap(n->first.row, n->last.row),
                        std::swap(n->first.rowRelative, n->last.rowRelative);
                if (b.column < a.column)
                    std::swap(n->first.column, n->last.column),
                        std::swap(n->first.columnRelative, n->last.columnRelative);
                return n;
            }
            NodePtr n = makeNode(Node::Kind::Ref);
            n->first = a;
            return n;
        }
        if (word.compare(u"TRUE", Qt::CaseInsensitive) == 0 ||
            word.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
            NodePtr n = makeNode(Node::Kind::Boolean);
            n->op = word.compare(u"TRUE", Qt::CaseInsensitive) == 0 ? 1 : 0;
            return n;
        }
        fail(QStringLiteral("「%1」は保存できる参照でも関数でもありません").arg(word));
    }

    static bool parseAddress(const QString& w, CellAddress& a)
    {
        qsizetype i = 0;
        a.columnRelative = !(i < w.size() && w[i] == u'$');
        if (!a.columnRelative)
            ++i;
        int column = 0, letters = 0;
        while (i < w.size() && w[i].isLetter() && w[i].unicode() < 128) {
            column = column * 26 + (w[i].toUpper().unicode() - u'A' + 1);
            ++i;
            ++letters;
        }
        if (letters == 0 || letters > 3)
            return false;
        a.rowRelative = !(i < w.size() && w[i] == u'$');
        if (!a.rowRelative)
            ++i;
        int row = 0, digits = 0;
        while (i < w.size() && w[i].isDigit() && w[i].unicode() < 128) {
            row = row * 10 + (w[i].unicode() - u'0');
            ++i;
            if (++digits > 6)
                return false;
        }
        if (digits == 0 || i != w.size() || row < 1 || row > wb::MaxRows || column < 1 ||
            column > wb::MaxColumns)
            return false;
        a.row = row - 1;
        a.column = column - 1;
        return true;
    }

    NodePtr call(const QString& name)
    {
        const Function* f = findFunction(name);
        if (!f)
            fail(QStringLiteral("関数「%1」はこのブックの保存形式に書けません").arg(name));
        NodePtr n = makeNode(Node::Kind::Call);
        n->function = f;
        if (!eat(u')')) {
            for (;;) {
                if (peek(u",") || peek(u")"))
                    n->args.push_back(makeNode(Node::Kind::Missing));
                else
                    n->args.push_back(comparison());
                if (eat(u','))
                    continue;
                if (eat(u')'))
                    break;
                fail(QStringLiteral("関数「%1」の引数の区切りを読めません").arg(name));
            }
        }
        const int count = int(n->args.size());
        if (count < f->minArgs || count > f->maxArgs)
            fail(QStringLiteral("関数「%1」の引数の数が合いません").arg(name));
        return n;
    }

    const QString& s;
    qsizetype pos = 0;
};

class Emitter {
public:
    QByteArray out;

    void emitNode(const Node& n, Class cls)
    {
        switch (n.kind) {
        case Node::Kind::Number:
            if (n.number >= 0 && n.number <= 65535 && n.number == double(int(n.number))) {
                u8(PtgInt);
                u16(std::uint16_t(n.number));
            } else {
                u8(PtgNum);
                std::uint64_t bits;
                std::memcpy(&bits, &n.number, 8);
                char b[8];
                qToLittleEndian(bits, b);
                out.append(b, 8);
            }
            break;
        case Node::Kind::Text: {
            u8(PtgStr);
            bool wide = false;
            for (QChar c : n.text)
                wide = wide || c.unicode() > 0xFF;
            u8(std::uint8_t(n.text.size()));
            u8(wide ? 1 : 0);
            for (QChar c : n.text) {
                if (wide)
                    u16(c.unicode());
                else
                    u8(std::uint8_t(c.unicode()));
            }
            break;
        }
        case Node::Kind::Boolean:
            u8(PtgBool);
            u8(n.op);
            break;
        case Node::Kind::Error:
            u8(PtgErr);
            u8(n.op);
            break;
        case Node::Kind::Missing:
            u8(PtgMissArg);
            break;
        case Node::Kind::Ref:
            u8(std::uint8_t(PtgRef | std::uint8_t(cls)));
            address(n.first, true);
            break;
        case Node::Kind::Area:
            u8(std::uint8_t(PtgArea | std::uint8_t(cls)));
            u16(std::uint16_t(n.first.row));
            u16(std::uint16_t(n.last.row));
            address(n.first, false);
            address(n.last, false);
            break;
        case Node::Kind::Unary:
            emitNode(*n.args[0], operandClass(cls));
            u8(n.op);
            break;
        case Node::Kind::Binary:
            emitNode(*n.args[0], operandClass(cls));
            emitNode(*n.args[1], operandClass(cls));
            u8(n.op);
            break;
        case Node::Kind::Percent:
            emitNode(*n.args[0], operandClass(cls));
            u8(PtgPercent);
            break;
        case Node::Kind::Paren:
            emitNode(*n.args[0], cls);
            u8(PtgParen);
            break;
        case Node::Kind::Call:
            call(n, cls);
            break;
        }
    }

private:
    void u8(std::uint8_t v) { out.append(char(v)); }
    void u16(std::uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void patch16(qsizetype at, std::uint16_t v) { qToLittleEndian(v, out.data() + at); }

    // A reference's row and column, or (withRow false) the column word of an area corner.
    void address(const CellAddress& a, bool withRow)
    {
        if (withRow)
            u16(std::uint16_t(a.row));
        u16(std::uint16_t(a.column | (a.columnRelative ? 0x4000 : 0) |
                          (a.rowRelative ? 0x8000 : 0)));
    }

    // Operators work on values, except inside an array formula argument.
    static Class operandClass(Class outer)
    {
        return outer == Class::Array ? Class::Array : Class::Value;
    }

    static Class paramClass(const Function& f, std::size_t i, Class outer)
    {
        const std::size_t n = std::strlen(f.params);
        const char c = n == 0 ? 'V' : f.params[std::min(i, n - 1)];
        if (c == 'A' || outer == Class::Array)
            return c == 'R' ? Class::Reference : Class::Array;
        return c == 'R' ? Class::Reference : Class::Value;
    }

    void call(const Node& n, Class cls)
    {
        const Function& f = *n.function;
        const Class own = cls == Class::Array ? Class::Array : Class::Value;
        if (f.index == IfIndex) {
            ifCall(n, own);
            return;
        }
        for (std::size_t i = 0; i < n.args.size(); ++i)
            emitNode(*n.args[i], paramClass(f, i, cls));
        funcToken(f, int(n.args.size()), own);
    }

    void funcToken(const Function& f, int argCount, Class own)
    {
        if (f.fixed) {
            u8(std::uint8_t(PtgFunc | std::uint8_t(own)));
            u16(f.index);
        } else {
            u8(std::uint8_t(PtgFuncVar | std::uint8_t(own)));
            u8(std::uint8_t(argCount));
            u16(f.index);
        }
    }

    // IF with its jump tokens: after the condition a jump to the false branch, after each branch
    // a jump past the IF token, as the spreadsheet evaluates it.
    void ifCall(const Node& n, Class own)
    {
        const Function& f = *n.function;
        constexpr int funcVarSize = 4;
        emitNode(*n.args[0], paramClass(f, 0, own));
        const qsizetype ifAttr = attrToken(0x02);
        const qsizetype trueStart = out.size();
        emitNode(*n.args[1], paramClass(f, 1, own));
        const qsizetype skipAfterTrue = attrToken(0x08);
        patch16(ifAttr, std::uint16_t(out.size() - trueStart));
        if (n.args.size() == 3) {
            const qsizetype falseStart = out.size();
            emitNode(*n.args[2], paramClass(f, 2, own));
            const qsizetype skipAfterFalse = attrToken(0x08);
            patch16(skipAfterFalse, funcVarSize - 1);
            patch16(skipAfterTrue, std::uint16_t(out.size() - falseStart + funcVarSize - 1));
        } else {
            patch16(skipAfterTrue, funcVarSize - 1);
        }
        funcToken(f, int(n.args.size()), own);
    }

    // Returns the position of the token's offset field.
    qsizetype attrToken(std::uint8_t kind)
    {
        u8(PtgAttr);
        u8(kind);
        const qsizetype at = out.size();
        u16(0);
        return at;
    }
};

} // namespace

QByteArray compileFormula(const QString& formula, const QString& cellName)
{
    try {
        Parser parser(formula);
        const NodePtr tree = parser.parseFormula();
        Emitter emitter;
        emitter.emitNode(*tree, Class::Value);
        return emitter.out;
    } catch (const Failure& f) {
        throw qx::Error(QStringLiteral("セル %1 の数式「%2」は保存できません（%3）。")
                            .arg(cellName, formula, f.reason));
    }
}

} // namespace xls
