// Evaluation of formula trees with the spreadsheet's semantics.
#include "Evaluate.h"

namespace fx {

Value evaluate(const Formula&, const EvalContext&)
{
    return Value::fromError(ErrorCode::Value);
}

QString generalText(double number)
{
    return QString::number(number, 'g', 15);
}

} // namespace fx
