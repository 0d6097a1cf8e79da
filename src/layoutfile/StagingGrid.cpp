// The staging grid's cell map, its file by path, and what a refused or failed file tells the
// user.
#include "StagingGrid.h"

#include "DataSettings.h"
#include "GridFile.h"
#include "SaveFile.h"
#include "SystemReasons.h"

#include <QJsonParseError>

namespace layoutfile {

namespace {

using Failure = FileFailure;
using Reason = Failure::Reason;

// A staging cell as the user knows it: a header box by its caption, a field cell by its row and
// column head, any other cell by its place in the grid.
QString cellName(qint64 row, qint64 column)
{
    const qint64 fieldRow = row - FieldRowOffset;
    if (row == HeaderRow && column >= 1 && column <= doc::HeaderCount)
        return QStringLiteral("「%1」").arg(doc::headerCaptions()[int(column) - 1]);
    if (row == DataSettingRow && column >= 1 && column <= doc::DataSettingCount)
        return QStringLiteral("データ形式の「%1」")
            .arg(repr::DataSettings::captions()[int(column) - 1]);
    if (fieldRow >= 1 && fieldRow <= doc::FieldRows && column >= 1 && column <= doc::FieldColumns)
        return QStringLiteral("%1 行目の「%2」")
            .arg(fieldRow)
            .arg(doc::fieldHeads()[int(column) - 1]);
    return QStringLiteral("レイアウトに使われないセル（%1 行 %2 列）").arg(row).arg(column);
}

QString unitCode(char16_t unit)
{
    return QStringLiteral("U+%1").arg(QString::number(unit, 16).toUpper(), 4, QLatin1Char('0'));
}

// Where in the file: "3 行目 5 文字目、先頭から 20 バイト". Qt's JSON parser gives the place of a
// fault only roughly, often a character after it: that place is "あたり", around.
QString place(const Failure& f, bool around)
{
    return QStringLiteral("%1 行目 %2 文字目%3、先頭から %4 バイト")
        .arg(f.line)
        .arg(f.character)
        .arg(around ? QStringLiteral("あたり") : QString())
        .arg(f.offset);
}

QString jsonFault(int error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("オブジェクトが「}」で閉じられていません");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("名前の後に「:」がありません");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("リストが「]」で閉じられていません");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("値と値の間に「,」がありません");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("値として読めないものがあります");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("数の途中でファイルが終わっています");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("数の書き方が正しくありません");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("エスケープの書き方が正しくありません");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("UTF-8 として正しくないバイトがあります");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("文字列が「\"」で閉じられていません");
    case QJsonParseError::MissingObject:
        return QStringLiteral("「,」の後に名前と値がありません");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("入れ子が深すぎます");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("JSON が大きすぎます");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("JSON の終わりの後にまだ何か書かれています");
    default:
        return QStringLiteral("書式に誤りがあります");
    }
}

// How JSON writes a control character inside a string.
QString escaped(char16_t unit)
{
    switch (unit) {
    case u'\t':
        return QStringLiteral("\\t");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    default:
        return QStringLiteral("\\u%1").arg(QString::number(unit, 16), 4, QLatin1Char('0'));
    }
}

// A failed read by its system error; none when the file changed its size while it was read.
QString readErrorText(int systemError)
{
    if (systemError == 0)
        return QStringLiteral("読んでいる間にファイルの大きさが変わりました。");
    return savefile::fileReadReason(systemError);
}

QString loneSurrogateText(const Failure& f)
{
    return QStringLiteral("%1に、対になっていないサロゲート（%2）があります。")
        .arg(cellName(f.row, f.column), unitCode(f.unit));
}

// Why a file was refused, in the user's words.
QString refusalText(const Failure& f)
{
    switch (f.reason) {
    case Reason::None:
    case Reason::WriteError:
        break;
    case Reason::NoFile:
        return QStringLiteral("ファイルがありません。");
    case Reason::NotRegularFile:
        return QStringLiteral("通常のファイルではありません（フォルダ、デバイス、パイプなど）。");
    case Reason::TooLarge:
        return QStringLiteral(
            "ファイルが 64 MB を超えています。レイアウトファイルではありません。");
    case Reason::ReadError:
        return readErrorText(f.systemError);
    case Reason::EmptyFile:
        return QStringLiteral("ファイルが空です。");
    case Reason::InvalidJson:
        return QStringLiteral("JSON として読めません（%1）: %2。")
            .arg(place(f, true), jsonFault(f.jsonError));
    case Reason::RawControlCharacter:
        return QStringLiteral("文字列の中に制御文字 %1 がそのまま書かれています（%2）。JSON "
                              "の文字列では「%3」と書きます。")
            .arg(unitCode(f.unit), place(f, false), escaped(f.unit));
    case Reason::UnknownFormat:
        return QStringLiteral(
            "レイアウトファイルではありません（「format」が \"quixa-grid\" ではありません）。");
    case Reason::UnsupportedVersion:
        if (f.number > 1)
            return QStringLiteral("新しい版（%1）のレイアウトファイルです。このプログラムが読める"
                                  "のは版 1 だけです。")
                .arg(f.number);
        return QStringLiteral("「version」が 1 ではありません。");
    case Reason::BadSize:
        return QStringLiteral("「%1」がないか、0 以上の整数ではありません。").arg(f.key);
    case Reason::BadCellList:
        if (f.number == 0)
            return QStringLiteral("「cells」がリストではありません。");
        return QStringLiteral("「cells」の %1 番目の項目が [行, 列, 文字列] ではありません。")
            .arg(f.number);
    case Reason::CellOutsideGrid:
        if (f.row < 1 || f.row > f.gridRows || f.column < 1 || f.column > f.gridColumns)
            return QStringLiteral("セル（%1 行 %2 列）がグリッド（%3 行 × %4 列）の外にあります。")
                .arg(f.row)
                .arg(f.column)
                .arg(f.gridRows)
                .arg(f.gridColumns);
        return QStringLiteral("セル（%1 行 %2 列）が、ファイルの「rows」と「columns」が示す大きさ"
                              "（%3 行 × %4 列）の外にあります。")
            .arg(f.row)
            .arg(f.column)
            .arg(f.fileRows)
            .arg(f.fileColumns);
    case Reason::DuplicateCell:
        return QStringLiteral("%1が二度書かれています。").arg(cellName(f.row, f.column));
    case Reason::InvalidText:
        return loneSurrogateText(f);
    }
    return QStringLiteral("ファイルを読めません。");
}

} // namespace

StagingGrid::StagingGrid(doc::LayoutDocument& document)
    : m_document(document), m_grid(doc::makeStagingGrid())
{
}

StagingGrid::~StagingGrid() = default;

namespace {

// Both copies go one cell at a time through the addressed cell, as the grids are used everywhere:
// each visits the header cells, the data settings, then every field row's cells, and addresses
// the staging cell (and the field cell) just before header(c), setting(c) or field() copies its
// text.
template <typename Header, typename Setting, typename Field>
void walkCellMap(grid::GridModel& staging, grid::GridModel& fields, Header header, Setting setting,
                 Field field)
{
    staging.setRow(HeaderRow);
    for (int c = 1; c <= doc::HeaderCount; ++c) {
        staging.setCol(c);
        header(c);
    }
    staging.setRow(DataSettingRow);
    for (int c = 1; c <= doc::DataSettingCount; ++c) {
        staging.setCol(c);
        setting(c);
    }
    for (int r = 1; r <= doc::FieldRows; ++r) {
        fields.setRow(r);
        staging.setRow(r + FieldRowOffset);
        for (int c = 1; c <= doc::FieldColumns; ++c) {
            fields.setCol(c);
            staging.setCol(c);
            field();
        }
    }
}

} // namespace

void StagingGrid::MakeSaveData()
{
    grid::GridModel& staging = *m_grid;
    grid::GridModel& fields = m_document.fieldGrid();
    walkCellMap(
        staging, fields, [&](int c) { staging.setText(m_document.headerText(c)); },
        [&](int c) { staging.setText(m_document.dataSettingText(c)); },
        [&] { staging.setText(fields.text()); });
}

void StagingGrid::LoadSaveData()
{
    grid::GridModel& staging = *m_grid;
    grid::GridModel& fields = m_document.fieldGrid();
    walkCellMap(
        staging, fields, [&](int c) { m_document.setHeaderText(c, staging.text()); },
        [&](int c) { m_document.setDataSettingText(c, staging.text()); },
        [&] { fields.setText(staging.text()); });
}

bool StagingGrid::readFile(const QString& path)
{
    m_errorString.clear();
    Failure failure;
    if (loadFromFile(*m_grid, path, &failure))
        return true;
    m_errorString = refusalText(failure);
    return false;
}

bool StagingGrid::writeFile(const QString& path)
{
    m_errorString.clear();
    Failure f;
    if (saveToFile(*m_grid, path, &f))
        return true;
    m_errorString = f.reason == Reason::InvalidText
                        ? savefile::SaveError(path, loneSurrogateText(f)).description()
                        : f.description;
    return false;
}

bool StagingGrid::load(const QString& path)
{
    if (!readFile(path))
        return false;
    LoadSaveData();
    return true;
}

bool StagingGrid::save(const QString& path)
{
    MakeSaveData();
    return writeFile(path);
}

} // namespace layoutfile
