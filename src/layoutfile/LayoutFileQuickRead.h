// A reader of layout files in the shape our own writer and tidy scripts give them, beside the
// general reader of LayoutFileFormat.cpp (Qt's JSON parser and the checks after it). It takes a
// file only when it is sure the general reader would take it with the same cells; anything else
// (a refusal, an unusual key, escape or number) it leaves to the general reader, so a refusal is
// always the general reader's own.
#pragma once

#include "LayoutFileFormat.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace layoutfile::detail {

// The cells of a layout file for a grid of columns x rows (both from 0), in file order, when the
// file is one the quick reader is sure of; false (cells untouched) when the general reader must
// read it.
bool readQuickly(const QByteArray& bytes, int columns, int rows, std::vector<FileCell>* cells);

// readLayoutFile's reading of a file's bytes, through the quick reader first unless generalOnly:
// for tests and the fuzz target, which check that the two agree.
bool readLayoutBytes(const QByteArray& bytes, int columns, int rows, std::vector<FileCell>* cells,
                     FileFailure* failure, bool generalOnly = false);

} // namespace layoutfile::detail
