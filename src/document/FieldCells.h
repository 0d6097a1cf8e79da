// The field grid's columns and the typing rule of their cells, in one place: for each column its
// heading, its kind of cell, the texts its cells take from an edit, a paste or an import, the text
// they then keep, and the words of a refusal. The field grid is given the rule
// (doc::configureFieldGrid), the CSV import checks every cell by it, the copybook import keeps its
// sizes within it and the main window words a refused edit by it. Qt Core only; of the grid
// component it uses only the kinds of cell (CellKind.h), so it is read without a grid.
#pragma once

#include "CellKind.h"
#include "DerivedRepresentation.h"

#include <QString>
#include <QStringList>

namespace doc {

// Field grid columns.
enum FieldColumn : int {
    ColGroup = 1, // "グループ"
    ColKey,       // "KEY"
    ColName,      // "フィールド名"
    ColId,        // "フィールドID"
    ColType,      // "タイプ"
    ColSize,      // "サイズ"
    ColForm,      // "形式": how the field's bytes are written; the sheet does not show it
};
inline constexpr int FieldColumns = 7;

// The largest サイズ a cell takes: the largest field a layout holds.
inline constexpr int SizeMax = int(repr::MaxFieldBytes);

QStringList fieldHeads();
QStringList typeNames(); // タイプ's list: the nine type names, "Boolen" first
QString typeListText();  // the same, tab-separated

// The kind of the column's cells: KEY a check box, タイプ a list of typeNames(), サイズ a whole
// number, 形式 code; the others text.
grid::CellKind fieldCellKind(int column);

// The text a cell of the column keeps for a text typed, pasted or imported into it: in サイズ
// full-width forms (what a Japanese input method writes) read as the ASCII characters they show,
// as the sheet reads typed numbers; elsewhere the text as given. 形式 keeps its text as typed too:
// the representation parser reads its full-width letters, digits and signs as ASCII (formCheck).
QString fieldCellText(int column, const QString& text);

// Whether a cell of the column takes the text: KEY "1" (ticked) or "0"; タイプ an item of its list
// as listed; サイズ a whole number from 0 to SizeMax, its digits half- or full-width; any text in
// the other columns (a 形式 not understood is shown, never refused); empty text everywhere.
bool fieldCellTakes(int column, const QString& text);

// Why a cell of the column refuses the text, as the CSV import says it
// (「「x」は 1（チェックあり）か 0 か空で書きます。」); empty when it takes it.
QString fieldCellRefusal(int column, const QString& text);

// Why a サイズ cell refuses the text as typed, in words for the user
// ("「a」は数字ではありません"); empty when it takes it.
QString sizeRefusal(const QString& text);

// The status line's words for an edit of the cell at the row and column that its cell refused
// (「行 3 のサイズ「12a」は入力できません（「a」は数字ではありません）。0 から 99999 の整数を入力
// してください。」).
QString editRefusal(int row, int column, const QString& text);

// The 形式 of a field row read by the representation parser against its タイプ and its サイズ
// (when サイズ is a whole number).
repr::FieldCheck formCheck(int row, const QString& form, const QString& type,
                           const QString& sizeText);

// What a 形式 cell shows beside its text: an empty one the representation its field is taken as
// (when サイズ is a number above 0), greyed; one not understood or of another size than サイズ
// is marked, with formCheck's message.
struct FormHint {
    QString placeholder;
    QString problem;
};
FormHint formHint(int row, const QString& form, const QString& type, const QString& sizeText);

} // namespace doc
