// Turns a cell formula in A1 notation ("=SUM(A1:B2)*2") into the parsed tokens (reverse Polish)
// that a FORMULA record stores.
#pragma once

#include <QByteArray>
#include <QString>

namespace xls {

// Literals (numbers, texts, TRUE/FALSE, error values), references and ranges on the same sheet,
// the arithmetic, text and comparison operators, percent, parentheses, and a table of common
// worksheet functions. Anything else throws qx::Error naming the cell (`cellName`, "B2").
QByteArray compileFormula(const QString& formula, const QString& cellName);

} // namespace xls
