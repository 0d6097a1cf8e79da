// Fuzzes the formula reader: any text either parses or is refused with qx::Error; a parsed
// formula renders in A1 notation and evaluates over a small sheet without failing.
#include "Evaluate.h"
#include "Formula.h"
#include "QxError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QStringLiteral("=") +
                         QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const fx::Formula f = fx::Formula::parse(text);
        fx::EvalContext context;
        context.row = 2;
        context.column = 2;
        context.now = 46000.5;
        context.cell = [](int row, int column) {
            if (row == 1 && column == 1)
                return fx::Value::fromNumber(1.5);
            if (row == 1 && column == 2)
                return fx::Value::fromText(QStringLiteral("12"));
            return fx::Value::empty();
        };
        context.cellsIn = [&](int top, int left, int bottom, int right,
                              const std::function<void(int, int, const fx::Value&)>& visit) {
            for (int r = top; r <= std::min(bottom, 1); ++r) {
                for (int c = left; c <= std::min(right, 2); ++c)
                    visit(r, c, context.cell(r, c));
            }
        };
        (void)fx::evaluate(f, context);
        (void)f.toA1(1, 1);
        (void)f.toA1(fx::MaxRows, fx::MaxColumns);
        (void)f.numberFormatHint();
        (void)f.isVolatile();
    } catch (const qx::Error&) {
    }
    return 0;
}
