// Formula cells of the sheet: which cells hold formulas, and their cached values, brought up to
// date whenever something reads the sheet after the cells they read changed.
#include "DateSerial.h"
#include "Evaluate.h"
#include "Formula.h"
#include "TypedInput.h"
#include "Worksheet.h"

#include <QTime>

#include <utility>

namespace wb {

namespace {

fx::Value toFx(const CellValue& value)
{
    switch (value.kind) {
    case CellValue::Kind::Empty:
        return fx::Value::empty();
    case CellValue::Kind::Number:
        return fx::Value::fromNumber(value.number);
    case CellValue::Kind::Text:
        return fx::Value::fromText(value.text);
    case CellValue::Kind::Boolean:
        return fx::Value::fromBoolean(value.number != 0.0);
    case CellValue::Kind::Error:
        return fx::Value::fromError(static_cast<fx::ErrorCode>(value.error));
    case CellValue::Kind::Formula: {
        CellValue result = value;
        result.kind = value.result;
        return toFx(result);
    }
    }
    return fx::Value::empty();
}

// Puts an evaluated result into a formula cell as its cached value.
void storeResult(CellValue& cell, const fx::Value& result)
{
    cell.number = 0.0;
    cell.text.clear();
    cell.error = CellError::Value;
    switch (result.kind) {
    case fx::Value::Kind::Empty: // a formula that reads an empty cell shows 0
        cell.result = CellValue::Kind::Number;
        break;
    case fx::Value::Kind::Number:
        cell.result = CellValue::Kind::Number;
        cell.number = result.number == 0.0 ? 0.0 : result.number;
        break;
    case fx::Value::Kind::Text:
        cell.result = CellValue::Kind::Text;
        cell.text = result.text.left(MaxCellText);
        break;
    case fx::Value::Kind::Boolean:
        cell.result = CellValue::Kind::Boolean;
        cell.number = result.number != 0.0 ? 1.0 : 0.0;
        break;
    case fx::Value::Kind::Error:
        cell.result = CellValue::Kind::Error;
        cell.error = static_cast<CellError>(result.error);
        break;
    }
}

} // namespace

double Worksheet::now()
{
    const QDate day = typedInputToday();
    const int serial = fx::dateSerial(day.year(), day.month(), day.day());
    return serial + QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
}

std::shared_ptr<const fx::Formula> Worksheet::parseFormula(const QString& text)
{
    return std::make_shared<const fx::Formula>(fx::Formula::parse(text));
}

void Worksheet::forgetFormulas(const CellRect& rect, bool keepTopLeft)
{
    if (m_formulas.empty())
        return;
    m_formulasDirty = true;
    for (auto it = m_formulas.lower_bound({rect.top, rect.left});
         it != m_formulas.end() && it->first.row <= rect.bottom;) {
        const CellRef& at = it->first;
        const bool inside = at.column >= rect.left && at.column <= rect.right &&
                            !(keepTopLeft && at.row == rect.top && at.column == rect.left);
        it = inside ? m_formulas.erase(it) : std::next(it);
    }
}

void Worksheet::noteFormula(const CellRef& at, std::shared_ptr<const fx::Formula> formula)
{
    m_formulas[at] = std::move(formula);
    m_formulasDirty = true;
}

void Worksheet::notePastedFormulas(const CellRect& dest)
{
    for (int r = dest.top; r <= dest.bottom && r <= static_cast<int>(m_rows.size()); ++r) {
        const RowValues& values = m_rows[static_cast<size_t>(r - 1)].values;
        for (auto it = values.lower_bound(dest.left); it != values.end() && it->first <= dest.right;
             ++it) {
            if (it->second.kind == CellValue::Kind::Formula)
                noteFormula({r, it->first}, parseFormula(it->second.formula));
        }
    }
}

void Worksheet::recalculate()
{
    if (!m_formulasDirty)
        return;
    m_formulasDirty = false;
    if (m_formulas.empty())
        return;
    const double clock = now();

    // A formula that reads a formula cell evaluates that one first, so a chain is evaluated in
    // the order it needs. The nesting is capped: past MaxChain a formula cell reads the value it
    // has, the reader is marked as not final, and a further pass goes on from there, so a long
    // chain takes several passes and never a deep stack. A circular reference reads 0.
    constexpr int MaxChain = 64;
    enum State : unsigned char { Stale, Evaluating, Final, NotFinal };
    std::map<CellRef, State> state;
    int chain = 0;
    bool readNotFinal = false; // the formula being evaluated read a value that is not final

    std::function<fx::Value(int, int)> valueAt;
    auto evaluateCell = [&](const CellRef& at, const fx::Formula& formula) -> fx::Value {
        State& s = state[at];
        if (s == Final)
            return toFx(cellValue(at.row, at.column));
        if (s == Evaluating)
            return fx::Value::fromNumber(0);
        if (s == NotFinal || chain >= MaxChain) {
            readNotFinal = true;
            return toFx(cellValue(at.row, at.column));
        }
        s = Evaluating;
        ++chain;
        const bool outerNotFinal = std::exchange(readNotFinal, false);
        fx::EvalContext context;
        context.row = at.row;
        context.column = at.column;
        context.now = clock;
        context.cell = valueAt;
        context.cellsIn = [&](int top, int left, int bottom, int right,
                              const std::function<void(int, int, const fx::Value&)>& visit) {
            const int last = std::min(bottom, static_cast<int>(m_rows.size()));
            std::vector<int> columns;
            for (int r = top; r <= last; ++r) {
                // Columns first, then values: evaluating a formula cell never adds values, so
                // the row's vector stays where it is, but its items may be rewritten.
                columns.clear();
                const RowValues& values = m_rows[static_cast<size_t>(r - 1)].values;
                for (auto it = values.lower_bound(left); it != values.end() && it->first <= right;
                     ++it)
                    columns.push_back(it->first);
                for (int c : columns) {
                    const fx::Value v = valueAt(r, c);
                    if (v.kind != fx::Value::Kind::Empty)
                        visit(r, c, v);
                }
            }
        };
        const fx::Value result = fx::evaluate(formula, context);
        storeResult(touchRow(at.row).values[at.column], result);
        --chain;
        state[at] = readNotFinal ? NotFinal : Final;
        readNotFinal = outerNotFinal || readNotFinal;
        return result;
    };
    valueAt = [&](int row, int column) -> fx::Value {
        const auto found = m_formulas.find({row, column});
        if (found != m_formulas.end())
            return evaluateCell(found->first, *found->second);
        return toFx(cellValue(row, column));
    };
    for (bool again = true; again;) {
        again = false;
        for (auto& [at, s] : state)
            if (s == NotFinal)
                s = Stale;
        for (const auto& [at, formula] : m_formulas) {
            evaluateCell(at, *formula);
            again = again || state[at] == NotFinal;
        }
    }
}

} // namespace wb
