// Fuzzes the copybook and CSV readers: any bytes are either imported or refused with qx::Error;
// an import gives no more than 500 rows, each of which the field grid's cells accept, a CSV
// import exported and imported again gives the same rows, and the copybook writer writes the rows
// or refuses them with qx::Error. The first byte chooses the reader (even: copybook, odd: CSV).
#include "Copybook.h"
#include "CopybookWriter.h"
#include "CsvLayout.h"
#include "QxError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const importer::ImportedLayout& layout, const grid::GridModel& grid)
{
    if (layout.rows.size() > size_t(doc::FieldRows))
        std::abort();
    for (const importer::FieldRow& row : layout.rows)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            if (!grid.acceptsText(c, row[size_t(c - 1)]))
                std::abort();
    doc::PlainLayoutDocument document;
    importer::applyLayout(layout, document);
    try {
        (void)importer::copybookText(document);
    } catch (const qx::Error&) {
    }
}

// The rows put into a field grid, written as CSV and read back: the same, but for empty rows at
// the end, which an export leaves out.
void checkRoundTrip(const importer::ImportedLayout& layout)
{
    const auto grid = doc::makeFieldGrid();
    for (size_t r = 0; r < layout.rows.size(); ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            grid->setCellText(int(r) + 1, c, layout.rows[r][size_t(c - 1)]);
    std::vector<importer::FieldRow> rows = layout.rows;
    while (!rows.empty() && std::all_of(rows.back().begin(), rows.back().end(),
                                        [](const QString& t) { return t.isEmpty(); }))
        rows.pop_back();
    try {
        if (importer::readCsvLayout(importer::writeCsvLayout(*grid)).rows != rows)
            std::abort();
    } catch (const qx::Error&) {
        std::abort(); // what was read once is written and read again
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const auto grid = doc::makeFieldGrid();
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        if (data[0] % 2 == 0) {
            const importer::Copybook copybook = importer::Copybook::read(bytes);
            for (const QString& name : copybook.recordNames()) {
                try {
                    check(copybook.layout(name), *grid);
                } catch (const qx::Error&) {
                }
            }
        } else {
            const importer::ImportedLayout layout = importer::readCsvLayout(bytes);
            check(layout, *grid);
            checkRoundTrip(layout);
        }
    } catch (const qx::Error&) {
    }
    return 0;
}
