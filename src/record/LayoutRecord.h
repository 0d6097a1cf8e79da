// A layout as the record decoder reads it: the fields where the sheet lays them out, each with
// the representation of its 形式 (or the one derived from タイプ and サイズ), the data settings
// and the record length.
#pragma once

#include "GridModel.h"
#include "LayoutDocument.h"
#include "RecordDecoder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rec {

struct LayoutRecord {
    std::vector<Field>
        fields; // name: フィールドID, else フィールド名, else FILLER; unique (#2, #3)
    std::vector<int> rows; // the field row of each field, from 1
    DataSettings settings;
    qint64 length = 0;           // the record length
    bool fromRecordSize = false; // length is レコードサイズ, larger than the fields' total
    qint64 fieldsLength = 0;     // the fields' total
    QStringList warnings;        // a 形式 not understood or of another size, one a row
    QString error;               // when not empty the layout cannot read records

    // 「100 バイト（フィールドの合計）」, 「120 バイト（レコードサイズ）」
    QString lengthText() const;
};

// Reads the decoder's layout from a layout document. `staging` is the staging grid a layout
// file was loaded into, which keeps each row's 形式 (column 7 of its staging row) and the data
// settings (row 2); without it the 形式 comes from the field grid's seventh column when it has
// one, and the settings are the defaults. A 形式 that is not understood is warned of and its
// field read as characters of its サイズ.
LayoutRecord readLayoutRecord(const doc::LayoutDocument& document, const grid::GridModel* staging);

// The data settings kept in the staging grid's row 2, a cell a setting: 文字コード (a code page
// name), レコード区切り ("", "none", "LF", "CRLF"), the byte order of COMP-5 ("BIG", "LITTLE"), the
// floating point ("IEEE", "IBM") and the zoned signs ("EBCDIC", "ASCII"); an empty cell takes
// the default. False with `problem` set when a cell holds a name we do not know.
bool readDataSettings(const grid::GridModel& staging, DataSettings& settings, QString* problem);

} // namespace rec
