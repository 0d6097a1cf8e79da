// A grid's layout file, over the grid's cells with text.
#include "GridFile.h"

#include <utility>

namespace layoutfile {

// Carries a grid's filled cells to and from the layout file, converting between the grid's and the
// file's cell types and passing the grid's size along both ways.
bool saveToFile(const grid::GridModel& grid, const QString& path, FileFailure* failure)
{
    std::vector<grid::GridModel::CellText> filled = grid.filledCells();
    std::vector<FileCell> cells;
    cells.reserve(filled.size());
    for (grid::GridModel::CellText& c : filled)
        cells.push_back({c.row, c.column, std::move(c.text)});
    return writeLayoutFile(path, grid.maxCols(), grid.maxRows(), cells, failure);
}

bool loadFromFile(grid::GridModel& grid, const QString& path, FileFailure* failure)
{
    std::vector<FileCell> cells;
    // Cells are read into a local list, so a failure returns before the grid is touched; a cell
    // outside the grid's size refuses the file.
    if (!readLayoutFile(path, grid.maxCols(), grid.maxRows(), &cells, failure))
        return false;
    std::vector<grid::GridModel::CellText> texts;
    texts.reserve(cells.size());
    for (FileCell& c : cells)
        texts.push_back({c.row, c.column, std::move(c.text)});
    grid.replaceAllText(std::move(texts));
    return true;
}

} // namespace layoutfile
