// The field rows of a layout written as a COBOL copybook in fixed form: groups from グループ,
// OCCURS again from groups and IDs numbered (1), (2) ..., pictures from 形式 or derived.
#pragma once

#include "LayoutDocument.h"

#include <QByteArray>
#include <QString>

namespace importer {

enum class CopybookEncoding { Utf8, Cp932 };

// The copybook's text. Throws qx::Error naming the rows (up to five) whose フィールドID is no
// COBOL word, whose 形式 is not understood or of another size, or whose サイズ is no number.
// Lines are kept within column 72 counted in the bytes of the encoding.
QString copybookText(const doc::LayoutDocument& document,
                     CopybookEncoding encoding = CopybookEncoding::Utf8);
QByteArray writeCopybook(const doc::LayoutDocument& document, CopybookEncoding encoding);

QString copybookSaveFailedText(); // 「コピーブックを保存できませんでした。」
// Writes the copybook atomically; false with the reason in failure (the refusal, or the path and
// the system's reason).
bool saveCopybook(const doc::LayoutDocument& document, const QString& path,
                  CopybookEncoding encoding, QString* failure = nullptr);

} // namespace importer
