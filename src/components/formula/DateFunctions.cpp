// The built-in date and time functions, on the serials of the 1900 date system.
#include "BuiltinFunctions.h"

#include "DateSerial.h"

#include <cmath>

namespace fx {

namespace {

// The first argument as a date serial with its time: #NUM! outside 0 to the end of 9999-12-31.
Value serialArgument(Evaluator& e, const Node& n)
{
    Value v = e.argNumber(n.children[0]);
    if (isError(v))
        return v;
    if (v.number < 0 || v.number >= MaxDateSerial + 1.0)
        return error(ErrorCode::Num);
    return v;
}

} // namespace

Value datePart(Evaluator& e, const Node& n, DatePart part)
{
    Value v = serialArgument(e, n);
    if (isError(v))
        return v;
    const CivilDate d = dateOfSerial(int(std::floor(v.number)));
    switch (part) {
    case DatePart::Year:
        return Value::fromNumber(d.year);
    case DatePart::Month:
        return Value::fromNumber(d.month);
    case DatePart::Day:
        break;
    }
    return Value::fromNumber(d.day);
}

// HOUR, MINUTE and SECOND of the time of day in a serial, to the nearest second.
Value timePart(Evaluator& e, const Node& n, TimePart part)
{
    Value v = serialArgument(e, n);
    if (isError(v))
        return v;
    long long seconds = std::llround((v.number - std::floor(v.number)) * 86400.0) % 86400;
    const long long values[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    return Value::fromNumber(double(values[int(part)]));
}

Operand evalDate(Evaluator& e, const Node& call)
{
    double y = 0, m = 0, d = 0;
    Value failure;
    if (!e.numbers(call, {&y, &m, &d}, failure))
        return failure;
    y = std::trunc(y);
    m = std::trunc(m);
    d = std::trunc(d);
    if (y < 0 || y >= 10000)
        return error(ErrorCode::Num);
    if (y < 1900)
        y += 1900;
    const double months = y * 12 + (m - 1);
    const double year = std::floor(months / 12);
    if (year < 1900 || year > 9999)
        return error(ErrorCode::Num);
    const int month = int(months - year * 12) + 1;
    const double serial = dateSerial(int(year), month, 1) + d - 1;
    if (serial < 0 || serial > MaxDateSerial)
        return error(ErrorCode::Num);
    return Value::fromNumber(serial);
}

Operand evalTime(Evaluator& e, const Node& call)
{
    double h = 0, m = 0, s = 0;
    Value failure;
    if (!e.numbers(call, {&h, &m, &s}, failure))
        return failure;
    const double total = std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s);
    if (total < 0 || std::trunc(h) > 32767)
        return error(ErrorCode::Num);
    return number(std::fmod(total, 86400.0) / 86400.0);
}

// WEEKDAY: 1 (Sunday) to 7 by default; type 2 counts 1 (Monday) to 7, type 3 0 to 6.
Operand evalWeekday(Evaluator& e, const Node& call)
{
    double serial = 0, type = 1;
    Value failure;
    if (!e.numbers(call, {&serial, &type}, failure))
        return failure;
    if (call.children.size() > 1 && call.children[1].kind == Node::Kind::Missing)
        type = 1;
    if (serial < 0 || serial >= MaxDateSerial + 1.0)
        return error(ErrorCode::Num);
    const int sunday0 = int((long long)(std::floor(serial)) + 6) % 7;
    const int monday0 = (sunday0 + 6) % 7;
    const double kind = std::trunc(type); // compared as a double: it may hold any size
    if (kind == 1)
        return Value::fromNumber(sunday0 + 1);
    if (kind == 2)
        return Value::fromNumber(monday0 + 1);
    if (kind == 3)
        return Value::fromNumber(monday0);
    return error(ErrorCode::Num);
}

Operand evalNow(Evaluator& e, const Node&)
{
    return Value::fromNumber(e.ctx.now);
}

Operand evalToday(Evaluator& e, const Node&)
{
    return Value::fromNumber(std::floor(e.ctx.now));
}

} // namespace fx
