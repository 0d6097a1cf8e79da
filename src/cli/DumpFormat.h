// The forms qxlayout dump writes records in: CSV and TSV (a head row of フィールドID, a line a
// record, the faults in a last column), JSON Lines, a readable listing, and the fault lines of
// --check.
#pragma once

#include "DumpOutput.h"
#include "LayoutRecord.h"

#include <array>
#include <optional>
#include <string>

namespace cli {

enum class DumpFormat { Csv, Tsv, Jsonl, Text, Check };

std::optional<DumpFormat> dumpFormatNamed(const QString& name);
// The byte between values of a line of CSV or TSV, 0 for the other forms: the decoder writes it
// after each value, so that a line that needs no quoting is one copy.
char dumpSeparator(DumpFormat format);

// One record as the decoder read it, with its number (from 1) and its own bytes.
struct DumpRecord {
    qint64 number = 0;
    qint64 size = 0;                             // the record's bytes, without a delimiter
    const rec::DecodedRecord* decoded = nullptr; // values and faults (check: faults alone)
    const std::vector<rec::FieldFault>* faults = nullptr;
    QString recordFault; // a record of another length, the bytes left over
};

class DumpWriter {
public:
    DumpWriter(DumpFormat format, const rec::LayoutRecord& layout, DumpOutput& out);

    void head();
    void record(const DumpRecord& r);

private:
    void writeDelimited(const DumpRecord& r);
    void writeJson(const DumpRecord& r);
    void writeText(const DumpRecord& r);
    void writeCheck(const DumpRecord& r);
    char* cell(char* p, std::string_view value, bool guard) const;
    bool needsQuotes(std::string_view value) const;
    // 「JUCHU-DATE（バイト 21–28）: 日付ではありません: 20261345」, or for the record itself
    // 「（バイト 1–98）: ...」.
    QString faultText(const rec::FieldFault* fault, const DumpRecord& r) const;

    DumpFormat m_format;
    const rec::LayoutRecord& m_layout;
    DumpOutput& m_out;
    char m_separator;
    std::array<bool, 256> m_special{}; // bytes that make a cell quoted
    std::array<bool, 256> m_formula{}; // first bytes that make a spreadsheet run a text
    std::string m_line;                // a record of JSON Lines or of the listing
    std::vector<quint8> m_guard;       // text fields: a spreadsheet must not run them
    std::vector<size_t> m_guarded;     // their indexes
    std::vector<std::string> m_names;  // column names in UTF-8
    std::vector<std::string> m_keys;   // the same as JSON strings with their quotes
    int m_nameWidth = 0;               // the text listing's first column
};

} // namespace cli
