// The built-in functions of aggregates (SUM, COUNT, ...), logic (IF, AND, ...), information
// (ISNUMBER, ...) and arithmetic (ROUND, MOD, ...).
#include "BuiltinFunctions.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fx {

namespace {

Value unaryNumber(Evaluator& e, const Node& n, double (*f)(double))
{
    Value v = e.argNumber(n.children[0]);
    if (isError(v))
        return v;
    return number(f(v.number));
}

// ROUND, ROUNDUP and ROUNDDOWN: digits after the point, or before it when negative; halves
// and ROUNDUP go away from zero, ROUNDDOWN towards it.
double roundTo(double x, double digitsArg, Rounding how)
{
    const int digits = int(std::clamp(std::trunc(digitsArg), -400.0, 400.0));
    if (x == 0.0)
        return 0.0;
    if (digits > 15 + 308)
        return x;
    if (digits < -308)
        return 0.0;
    const double magnitude = std::fabs(x);
    const double scale = std::pow(10.0, std::abs(digits));
    double scaled = digits >= 0 ? magnitude * scale : magnitude / scale;
    if (!std::isfinite(scaled) || scaled >= 1e17)
        return x; // no digits to drop at that position
    scaled = significant15(scaled);
    double r;
    switch (how) {
    case Rounding::Nearest:
        r = std::floor(scaled + 0.5);
        break;
    case Rounding::Up:
        r = std::ceil(scaled);
        break;
    case Rounding::Down:
    default:
        r = std::floor(scaled);
        break;
    }
    r = digits >= 0 ? r / scale : r * scale;
    return std::copysign(r, x);
}

// MOD: the remainder with the divisor's sign. The spreadsheet gives #NUM! once the quotient
// reaches 2^27 (its documented limit: MOD(n, d) fails when d * 134217728 <= n); below that
// fmod's remainder is exact, and moving it to the divisor's side is the one rounding step.
Value modulo(double x, double y)
{
    constexpr double limit = 134217728.0; // 2^27
    if (!(std::fabs(x / y) < limit))
        return error(ErrorCode::Num);
    double r = std::fmod(x, y);
    if (r != 0.0 && (r < 0.0) != (y < 0.0)) {
        r += y;
        if (std::fabs(r) >= std::fabs(y)) // -1E-300 + 3 rounds to 3: stay below the divisor
            r = std::nextafter(y, 0.0);
    }
    return number(r);
}

} // namespace

Value aggregate(Evaluator& e, const Node& n, Aggregate kind)
{
    double sum = 0.0, lowest = std::numeric_limits<double>::infinity(),
           highest = -std::numeric_limits<double>::infinity();
    long long count = 0;
    Value failure;
    for (const Node& arg : n.children) {
        const bool go = e.forEachValue(arg, [&](const Value& v, bool fromReference) {
            if (isError(v)) {
                failure = v;
                return false;
            }
            double x;
            if (v.kind == Value::Kind::Number) {
                x = v.number;
            } else if (fromReference) {
                return true; // text, booleans and empty cells in references are skipped
            } else {
                const Value c = toNumber(v, e.ctx.now);
                if (isError(c)) {
                    failure = c;
                    return false;
                }
                x = c.number;
            }
            sum += x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            ++count;
            return true;
        });
        if (!go)
            return failure;
    }
    switch (kind) {
    case Aggregate::Sum:
        return number(sum);
    case Aggregate::Average:
        if (count == 0)
            return error(ErrorCode::Div0);
        return number(sum / double(count));
    case Aggregate::Min:
        return number(count ? lowest : 0.0);
    case Aggregate::Max:
        return number(count ? highest : 0.0);
    }
    return error(ErrorCode::Value);
}

// COUNT counts numbers; COUNTA every value but empty cells.
Value count(Evaluator& e, const Node& n, Counted what)
{
    const bool all = what == Counted::Values;
    long long total = 0;
    for (const Node& arg : n.children) {
        e.forEachValue(arg, [&](const Value& v, bool fromReference) {
            if (all)
                total += v.kind != Value::Kind::Empty || !fromReference ? 1 : 0;
            else if (v.kind == Value::Kind::Number)
                ++total;
            else if (!fromReference && (v.kind == Value::Kind::Boolean ||
                                        (v.kind == Value::Kind::Text && e.textNumber(v.text))))
                ++total;
            return true;
        });
    }
    return Value::fromNumber(double(total));
}

Value logical(Evaluator& e, const Node& n, Logic op)
{
    const bool isAnd = op == Logic::And;
    bool any = false, result = isAnd;
    Value failure;
    for (const Node& arg : n.children) {
        const bool go = e.forEachValue(arg, [&](const Value& v, bool fromReference) {
            if (isError(v)) {
                failure = v;
                return false;
            }
            if (fromReference && v.kind != Value::Kind::Number && v.kind != Value::Kind::Boolean)
                return true;
            const Value b =
                arg.kind == Node::Kind::Missing ? Value::fromBoolean(false) : toBoolean(v);
            if (isError(b)) {
                failure = b;
                return false;
            }
            any = true;
            result = isAnd ? (result && b.number != 0.0) : (result || b.number != 0.0);
            return true;
        });
        if (!go)
            return failure;
    }
    if (!any)
        return error(ErrorCode::Value);
    return Value::fromBoolean(result);
}

Value booleanConstant(Evaluator&, const Node&, bool value)
{
    return Value::fromBoolean(value);
}

// The IS functions: a test of the argument's value; ISBLANK also sees whether it is a cell (an
// empty value is no blank).
Value isKind(Evaluator& e, const Node& n, Test test)
{
    const Operand o = e.eval(n.children[0]);
    const Value v = e.value(o);
    switch (test) {
    case Test::NA:
        return Value::fromBoolean(isError(v) && v.error == ErrorCode::NA);
    case Test::Error:
        return Value::fromBoolean(isError(v));
    case Test::Err:
        return Value::fromBoolean(isError(v) && v.error != ErrorCode::NA);
    case Test::Text:
        return Value::fromBoolean(v.kind == Value::Kind::Text);
    case Test::Number:
        return Value::fromBoolean(v.kind == Value::Kind::Number);
    case Test::Blank:
        return Value::fromBoolean(o.isRef && v.kind == Value::Kind::Empty);
    case Test::Logical:
        break;
    }
    return Value::fromBoolean(v.kind == Value::Kind::Boolean);
}

Value place(Evaluator& e, const Node& n, Place which)
{
    const bool row = which == Place::Row;
    if (n.children.empty() || n.children[0].kind == Node::Kind::Missing)
        return Value::fromNumber(row ? e.ctx.row : e.ctx.column);
    const Operand o = e.eval(n.children[0]);
    if (!o.isRef)
        return isError(o.value) ? o.value : error(ErrorCode::Value);
    return Value::fromNumber(row ? o.rect.top : o.rect.left);
}

Value rounded(Evaluator& e, const Node& n, Rounding how)
{
    double x = 0, digits = 0;
    Value failure;
    if (!e.numbers(n, {&x, &digits}, failure))
        return failure;
    return number(roundTo(x, digits, how));
}

// IF gives the chosen argument itself, a reference included, so SUM(IF(..., R1C1:R9C1)) sums.
Operand evalIf(Evaluator& e, const Node& call)
{
    const Value c = e.argBoolean(call.children[0]);
    if (isError(c))
        return c;
    const std::size_t branch = c.number != 0.0 ? 1 : 2;
    if (branch >= call.children.size())
        return Value::fromBoolean(false);
    const Node& chosen = call.children[branch];
    if (chosen.kind == Node::Kind::Missing)
        return Value::fromNumber(0.0);
    return e.eval(chosen);
}

Operand evalNot(Evaluator& e, const Node& call)
{
    const Value b = e.argBoolean(call.children[0]);
    return isError(b) ? b : Value::fromBoolean(b.number == 0.0);
}

Operand evalNA(Evaluator&, const Node&)
{
    return error(ErrorCode::NA);
}

Operand evalPi(Evaluator&, const Node&)
{
    return Value::fromNumber(3.14159265358979);
}

Operand evalSqrt(Evaluator& e, const Node& call)
{
    const Value v = e.argNumber(call.children[0]);
    if (isError(v))
        return v;
    return v.number < 0 ? error(ErrorCode::Num) : number(std::sqrt(v.number));
}

Operand evalAbs(Evaluator& e, const Node& call)
{
    return unaryNumber(e, call, [](double x) { return std::fabs(x); });
}

Operand evalInt(Evaluator& e, const Node& call)
{
    return unaryNumber(e, call, [](double x) { return std::floor(x); });
}

Operand evalSign(Evaluator& e, const Node& call)
{
    return unaryNumber(e, call, [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); });
}

Operand evalMod(Evaluator& e, const Node& call)
{
    double x = 0, y = 0;
    Value failure;
    if (!e.numbers(call, {&x, &y}, failure))
        return failure;
    if (y == 0.0)
        return error(ErrorCode::Div0);
    return modulo(x, y);
}

Operand evalPower(Evaluator& e, const Node& call)
{
    double x = 0, y = 0;
    Value failure;
    if (!e.numbers(call, {&x, &y}, failure))
        return failure;
    return power(x, y);
}

} // namespace fx
