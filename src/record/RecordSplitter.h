// Finding the records of a data file's bytes without reading their fields: fixed-length
// records one after another, or lines ended by LF or CR LF.
#pragma once

#include "DataSettings.h"

#include <QString>

#include <optional>

namespace rec {

// The record length: the fields' total, or レコードサイズ when that is a larger whole number.
qint64 recordLength(qint64 fieldsLength, std::optional<qint64> recordSize);

struct RecordSpan {
    const char* bytes = nullptr;
    qint64 size = 0;            // without the delimiter
    qint64 offset = 0;          // of its first byte in the file
    qint64 number = 0;          // from 1
    bool lengthDiffers = false; // shorter or longer than the record length (the last one of a
                                // fixed-length file that is cut, or a line of another length)
};

class RecordSplitter {
public:
    RecordSplitter(const char* data, qint64 size, qint64 recordLength,
                   repr::RecordSeparator separator);

    // The next record; false at the end of the data.
    bool next(RecordSpan& record);

    // Fixed-length records: how many whole ones, and the bytes left over after them.
    qint64 wholeRecords() const;
    qint64 leftover() const;

    // 「レコード 12 の長さは 98 バイトです（レコードは 100 バイト）」
    QString lengthText(const RecordSpan& record) const;
    // 「ファイルの終わりの 37 バイトはレコード（100 バイト）の途中で終わっています」; empty when
    // none.
    QString leftoverText() const;

private:
    const char* m_data;
    qint64 m_size;
    qint64 m_length;
    repr::RecordSeparator m_separator;
    qint64 m_at = 0;
    qint64 m_number = 0;
};

} // namespace rec
