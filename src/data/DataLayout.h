// The main window's layout as the data viewer reads it: each field's offset (from the sizes, as
// the sheet lays them out), its representation and heading, and the data settings.
#pragma once

#include "LayoutDocument.h"
#include "RecordDecoder.h"

#include <QString>

#include <vector>

namespace data {

struct ColumnInfo {
    QString name;        // フィールド名, the column's heading
    QString id;          // フィールドID
    QString form;        // the representation in one form (S9(7) COMP-3, 日付 YYYYMMDD)
    QString formProblem; // why the row's 形式 was not taken (read as derived instead); else empty
    bool key = false;
};

struct DataLayout {
    std::vector<rec::Field> fields;
    std::vector<ColumnInfo> columns; // one a field
    repr::DataSettings settings;
    qint64 recordSize = 0; // レコードサイズ when it is a whole number of bytes, else 0
    QString problem;       // why the fields end early (a size the sheet refuses), or a data setting
                           // not understood; else empty

    // The end of the last field: the record length unless レコードサイズ is larger.
    qint64 fieldsLength() const
    {
        return fields.empty() ? 0 : fields.back().offset + fields.back().representation.size;
    }
};

// The field rows up to the first without a size. A 形式 in the seventh column is taken when it
// is understood and agrees with サイズ; otherwise the representation derived from タイプ and
// サイズ.
DataLayout readDataLayout(const doc::LayoutDocument& document);

} // namespace data
