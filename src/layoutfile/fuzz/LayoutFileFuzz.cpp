// libFuzzer target for the layout file format. Each input is read as a file for a grid; a read
// that succeeds must write and read back to the same cells, and a read that fails must have left
// the cells it was given as they were and must name a reason. The quick reader and the general
// one must read it alike. The same bytes, read as UTF-16 text,
// must come back exactly through a write and a read, or, holding a surrogate without its partner,
// must not be written at all. The grid is smaller than the staging grid (the checks do not depend
// on the size) so that each input costs little; a few thousand cells keep the seed layouts inside
// it.
#include "FuzzFiles.h"
#include "LayoutFileFormat.h"
#include "LayoutFileQuickRead.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 400;

using layoutfile::FileCell;
using Cells = std::map<std::pair<int, int>, QString>; // the cells with text, by row and column

struct Env {
    Env()
        : input(files.path(QStringLiteral("input.qxf"))),
          output(files.path(QStringLiteral("output.qxf")))
    {
    }
    fuzzing::FuzzFiles files;
    QString input;
    QString output;
};

Env& env()
{
    static Env e;
    return e;
}

// The cells with text as a grid holds them: a later entry for a cell wins, an empty text is none.
Cells held(const std::vector<FileCell>& cells)
{
    Cells out;
    for (const FileCell& c : cells) {
        if (c.text.isEmpty())
            out.erase({c.row, c.column});
        else
            out[{c.row, c.column}] = c.text;
    }
    return out;
}

// The cells in the order a grid writes them: row, then column.
std::vector<FileCell> listed(const Cells& cells)
{
    std::vector<FileCell> out;
    for (const auto& [place, text] : cells)
        out.push_back({place.first, place.second, text});
    return out;
}

// Whether the cells, written and read back, come back the same.
bool roundTrip(const QString& path, const Cells& cells, int columns, int rows)
{
    std::vector<FileCell> back;
    return layoutfile::writeLayoutFile(path, columns, rows, listed(cells)) &&
           layoutfile::readLayoutFile(path, columns, rows, &back) && held(back) == cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Env& e = env();

    // 1. The bytes as a layout file.
    fuzzing::FuzzFiles::write(e.input, data, size);
    using Reason = layoutfile::FileFailure::Reason;
    const std::vector<FileCell> probe{{1, 1, QStringLiteral("probe")}};
    std::vector<FileCell> cells = probe;
    layoutfile::FileFailure failure;
    if (layoutfile::readLayoutFile(e.input, kColumns, kRows, &cells, &failure)) {
        if (failure.reason != Reason::None)
            std::abort(); // a success names no failure
        if (!roundTrip(e.output, held(cells), kColumns, kRows))
            std::abort(); // what was read must come back exactly through its own file
    } else if (cells.size() != 1 || cells[0].text != probe[0].text) {
        std::abort(); // a failed read touched the cells
    } else if (failure.reason == Reason::None || failure.reason == Reason::WriteError) {
        std::abort(); // every refusal says why
    }

    // 1b. The quick reader and the general one agree on the bytes: the same cells or the same
    // refusal, at the same place.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<FileCell> quick, general;
    layoutfile::FileFailure quickFailure, generalFailure;
    const bool quickOk =
        layoutfile::detail::readLayoutBytes(bytes, kColumns, kRows, &quick, &quickFailure);
    const bool generalOk = layoutfile::detail::readLayoutBytes(bytes, kColumns, kRows, &general,
                                                               &generalFailure, true);
    if (quickOk != generalOk || held(quick) != held(general) ||
        quickFailure.reason != generalFailure.reason ||
        quickFailure.offset != generalFailure.offset || quickFailure.row != generalFailure.row ||
        quickFailure.column != generalFailure.column)
        std::abort();

    // 2. The bytes as the text of a cell.
    QString text(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    if (size % 2)
        text.append(QChar(data[size - 1]));
    const Cells small = held({{1, 1, text.left(3)}, {2, 3, text}});
    if (!QStringView(text).isValidUtf16() || !QStringView(text).left(3).isValidUtf16()) {
        // A surrogate without its partner: no file is written that could not be read.
        if (layoutfile::writeLayoutFile(e.output, 3, 2, listed(small)))
            std::abort();
        return 0;
    }
    if (!roundTrip(e.output, small, 3, 2))
        std::abort();
    return 0;
}
