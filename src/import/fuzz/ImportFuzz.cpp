// Fuzzes the copybook and CSV readers: any bytes are either imported or refused with qx::Error;
// an import gives no more than 500 rows, each of which the field grid's cells accept, and which
// the copybook writer writes or refuses with qx::Error. The first byte chooses the reader (even:
// copybook, odd: CSV).
#include "Copybook.h"
#include "CopybookWriter.h"
#include "CsvLayout.h"
#include "QxError.h"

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
            check(importer::readCsvLayout(bytes, *grid), *grid);
        }
    } catch (const qx::Error&) {
    }
    return 0;
}
