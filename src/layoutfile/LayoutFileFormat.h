// The layout file format by itself: a grid's cells with text written to a file and read back
// from one, with the reason when a file is refused. Qt Core only; the grid's own file is in
// GridFile.h.
#pragma once

#include <QString>

#include <vector>

namespace layoutfile {

// Why a write or a read failed, with what the reason names; reason None after a success.
// It says no more than the facts: the staging grid tells the user.
struct FileFailure {
    enum class Reason {
        None,
        // the file (read)
        NoFile,         // nothing of that name, or no name
        NotRegularFile, // a folder, a device, a pipe or a socket
        TooLarge,       // more than MaxFileBytes; number is the size
        ReadError,      // systemError is the errno, 0 when the file changed while it was read
        // the content (read)
        EmptyFile,           // nothing but white space
        InvalidJson,         // not JSON: jsonError (a QJsonParseError::ParseError) at offset
        RawControlCharacter, // unit, below U+0020, stands unescaped in a string at offset
        UnknownFormat,       // no object whose "format" is "quixa-grid"
        UnsupportedVersion,  // "version" is not 1: number holds it when it is a whole number
        BadSize,             // key ("columns" or "rows") is missing or no whole number from 0
        BadCellList,         // "cells" is no list (number 0) or its entry number (from 1) is
                             // no [row, column, text] of two whole numbers and a string
        CellOutsideGrid,     // row, column lie outside the grid or the size the file gives
        DuplicateCell,       // row, column are listed twice
        // a text (read and write)
        InvalidText, // the text of row, column holds unit, a surrogate without its partner
        // the write
        WriteError, // description names the path and the system's reason
    };
    Reason reason = Reason::None;
    qint64 row = 0, column = 0;  // the cell, from 1
    char16_t unit = 0;           // the character of RawControlCharacter and InvalidText
    qint64 offset = -1;          // where in the file: bytes from its start
    int line = 0, character = 0; // the same place as line and character in it, from 1
    int jsonError = 0;
    qint64 number = 0;
    QString key;
    int systemError = 0;
    int gridRows = 0, gridColumns = 0;    // CellOutsideGrid: this grid's size
    qint64 fileRows = 0, fileColumns = 0; // and the size the file gives
    QString description;
};

// No layout comes near this; a larger file is not a layout file and is not read into memory.
inline constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;

// A cell with its text, row and column from 1.
struct FileCell {
    int row;
    int column;
    QString text;
};

// Writes a grid of the given size whose cells with text are cells (in row-then-column order, each
// text not empty) to a file, atomically; true on success. Texts that are no valid UTF-16 (a
// surrogate without its partner) are not written: the file could not be read back. The name is
// used as given. failure, when given, says why a write failed.
bool writeLayoutFile(const QString& path, int columns, int rows, const std::vector<FileCell>& cells,
                     FileFailure* failure = nullptr);
// Reads and checks a whole file for a grid of the given size; true with every cell the file lists
// (in file order, each inside the grid, none twice) in cells. On failure cells is as it was and
// failure, when given, says why.
bool readLayoutFile(const QString& path, int columns, int rows, std::vector<FileCell>* cells,
                    FileFailure* failure = nullptr);

} // namespace layoutfile
