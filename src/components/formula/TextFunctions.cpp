// The built-in text functions (LEN, MID, SUBSTITUTE, ...), and TEXT and VALUE, which turn
// numbers into text and back.
#include "BuiltinFunctions.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace fx {

namespace {

// A count of characters: truncated, #VALUE! below zero.
bool characterCount(const Value& v, qsizetype& out)
{
    const double n = std::trunc(v.number);
    if (n < 0)
        return false;
    out = n > double(MaxText) ? MaxText + 1 : qsizetype(n);
    return true;
}

// TRIM: no blanks at either end, and one blank for each run of blanks inside.
QString trimmed(const QString& t)
{
    QString out;
    out.reserve(t.size());
    bool pendingSpace = false;
    for (QChar c : t) {
        if (c == u' ') {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

} // namespace

Operand evalLen(Evaluator& e, const Node& call)
{
    const Value t = e.argText(call.children[0]);
    return isError(t) ? t : Value::fromNumber(double(t.text.size()));
}

Value textEnd(Evaluator& e, const Node& n, TextEnd end)
{
    Value t = e.argText(n.children[0]);
    if (isError(t))
        return t;
    qsizetype count = 1;
    if (n.children.size() > 1) {
        Value c = e.argNumber(n.children[1]);
        if (isError(c))
            return c;
        if (!characterCount(c, count))
            return error(ErrorCode::Value);
    }
    return Value::fromText(end == TextEnd::Left ? t.text.left(count) : t.text.right(count));
}

Value letterCase(Evaluator& e, const Node& n, LetterCase to)
{
    Value t = e.argText(n.children[0]);
    if (isError(t))
        return t;
    return Value::fromText(to == LetterCase::Lower ? t.text.toLower() : t.text.toUpper());
}

Operand evalMid(Evaluator& e, const Node& call)
{
    Value a[3];
    if (auto failed = e.readArgs(call, "tnn", a))
        return *failed;
    const Value &t = a[0], &s = a[1], &l = a[2];
    const double start = std::trunc(s.number);
    const double length = std::trunc(l.number);
    if (start < 1 || length < 0)
        return error(ErrorCode::Value);
    if (start > double(t.text.size()))
        return Value::fromText({});
    return Value::fromText(
        t.text.mid(qsizetype(start) - 1, qsizetype(std::min(length, double(MaxText)))));
}

Operand evalRept(Evaluator& e, const Node& call)
{
    Value a[2];
    if (auto failed = e.readArgs(call, "tn", a))
        return *failed;
    const Value &t = a[0], &c = a[1];
    qsizetype times = 0;
    if (!characterCount(c, times))
        return error(ErrorCode::Value);
    if (!t.text.isEmpty() && times > MaxText / t.text.size())
        return error(ErrorCode::Value);
    return text(t.text.repeated(t.text.isEmpty() ? 0 : times));
}

Operand evalFind(Evaluator& e, const Node& call)
{
    Value a[2];
    if (auto failed = e.readArgs(call, "tt", a))
        return *failed;
    const Value &what = a[0], &within = a[1];
    double start = 1;
    if (call.children.size() > 2) {
        const Value s = e.argNumber(call.children[2]);
        if (isError(s))
            return s;
        start = std::trunc(s.number);
    }
    if (start < 1 || start > double(within.text.size()) + (what.text.isEmpty() ? 1 : 0))
        return error(ErrorCode::Value);
    const qsizetype at = within.text.indexOf(what.text, qsizetype(start) - 1);
    if (at < 0)
        return error(ErrorCode::Value);
    return Value::fromNumber(double(at + 1));
}

Operand evalReplace(Evaluator& e, const Node& call)
{
    Value a[4];
    if (auto failed = e.readArgs(call, "tnnt", a))
        return *failed;
    const Value &old = a[0], &s = a[1], &l = a[2], &with = a[3];
    const double start = std::trunc(s.number), length = std::trunc(l.number);
    if (start < 1 || length < 0)
        return error(ErrorCode::Value);
    const qsizetype from = qsizetype(std::min(start - 1, double(old.text.size())));
    const qsizetype count = qsizetype(std::min(length, double(old.text.size())));
    return text(old.text.left(from) + with.text + old.text.mid(from + count));
}

Operand evalSubstitute(Evaluator& e, const Node& call)
{
    Value parts[3];
    if (auto failed = e.readArgs(call, "ttt", parts))
        return *failed;
    const QString& source = parts[0].text;
    const QString& old = parts[1].text;
    if (old.isEmpty())
        return source.size() > MaxText ? error(ErrorCode::Value) : parts[0];
    if (call.children.size() > 3) {
        const Value k = e.argNumber(call.children[3]);
        if (isError(k))
            return k;
        const double instance = std::trunc(k.number);
        if (instance < 1)
            return error(ErrorCode::Value);
        qsizetype at = -1;
        for (double i = 0; i < instance; ++i) {
            at = source.indexOf(old, at + 1);
            if (at < 0)
                return parts[0];
        }
        return text(source.left(at) + parts[2].text + source.mid(at + old.size()));
    }
    const qsizetype occurrences = source.count(old);
    if (occurrences > 0 &&
        source.size() + occurrences * (parts[2].text.size() - old.size()) > MaxText)
        return error(ErrorCode::Value);
    return text(QString(source).replace(old, parts[2].text));
}

Operand evalTrim(Evaluator& e, const Node& call)
{
    const Value t = e.argText(call.children[0]);
    return isError(t) ? t : Value::fromText(trimmed(t.text));
}

Operand evalExact(Evaluator& e, const Node& call)
{
    Value a[2];
    if (auto failed = e.readArgs(call, "tt", a))
        return *failed;
    return Value::fromBoolean(a[0].text == a[1].text);
}

Operand evalConcatenate(Evaluator& e, const Node& call)
{
    QString joined;
    for (const Node& arg : call.children) {
        const Value t = e.argText(arg);
        if (isError(t))
            return t;
        if (joined.size() + t.text.size() > MaxText)
            return error(ErrorCode::Value);
        joined += t.text;
    }
    return Value::fromText(joined);
}

// TEXT: a number, or a text that reads as one, in the format code; other text through the
// code's text section.
Operand evalText(Evaluator& e, const Node& call)
{
    const Value v = e.argValue(call.children[0]);
    if (isError(v))
        return v;
    const Value f = e.argText(call.children[1]);
    if (isError(f))
        return f;
    std::optional<QString> r;
    if (v.kind == Value::Kind::Text) {
        if (auto x = e.textNumber(v.text))
            r = formatNumber(*x, f.text);
        else
            r = formatText(v.text, f.text);
    } else if (v.kind == Value::Kind::Boolean) {
        r = formatText(booleanText(v.number != 0.0), f.text);
    } else {
        r = formatNumber(v.kind == Value::Kind::Empty ? 0.0 : v.number, f.text);
    }
    if (!r)
        return error(ErrorCode::Value);
    return text(*r);
}

Operand evalValue(Evaluator& e, const Node& call)
{
    const Value v = e.argValue(call.children[0]);
    switch (v.kind) {
    case Value::Kind::Error:
    case Value::Kind::Number:
        return v;
    case Value::Kind::Empty:
        return Value::fromNumber(0.0);
    case Value::Kind::Boolean:
        return error(ErrorCode::Value);
    case Value::Kind::Text:
        break;
    }
    if (auto x = e.textNumber(v.text))
        return Value::fromNumber(*x);
    return error(ErrorCode::Value);
}

} // namespace fx
