// A grid's layout file: the whole content of a grid::GridModel written to a file and replaced from
// one, in the layout file format (LayoutFileFormat.h). Shows nothing.
#pragma once

#include "GridModel.h"
#include "LayoutFileFormat.h"

#include <QString>

namespace layoutfile {

// Writes every cell of the grid that holds text to a file, atomically; true on success. A grid
// holding a text that is no valid UTF-16 (a surrogate without its partner) is not saved: the file
// could not be read back. The name is used as given: a pattern such as "*.qxf" that a cancelled
// dialog leaves is the dialog's caller's to refuse. failure, when given, says why it failed.
bool saveToFile(const grid::GridModel& grid, const QString& path, FileFailure* failure = nullptr);
// Replaces the whole content of the grid from a file; the grid is left as it was unless the whole
// file was read and checked. True on success; failure, when given, says why it failed.
bool loadFromFile(grid::GridModel& grid, const QString& path, FileFailure* failure = nullptr);

} // namespace layoutfile
