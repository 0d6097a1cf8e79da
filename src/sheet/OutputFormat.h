// The file formats a layout sheet can be saved in, those the field grid is exported in, and how a
// path or a name chooses one. Each format is one row of outputFormats(); everything that names,
// offers or chooses a format (the 作成 and エクスポート dialogs, qxlayout's options, help and
// messages, the writers) reads it from there.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace sheet {

// In the order the formats came, which is the order qxlayout names them in.
enum class OutputFormat { Xls, Pdf, Xlsx, Csv, Copybook, CopybookCp932 };

// What a format saves: the layout sheet (作成, qxlayout generate) or the field grid (エクスポート,
// qxlayout export).
enum class OutputKind { Sheet, Export };

// Where a format's writer lives.
enum class WriterPlace {
    Linked,    // in both programs (SheetWriters.cpp)
    Module,    // in a module both programs load for that format only
    GuiModule, // needs Qt Gui: the desktop program links it, qxlayout loads it as a module
};

struct OutputFormatRow {
    OutputFormat format;
    OutputKind kind;
    const char* name;       // as --format takes it; none for a dialog entry only
    const char* extension;  // without its dot
    const char* filterText; // the save dialog's entry, which names its pattern
    const char* help;       // what qxlayout --help says of a sheet format
    WriterPlace place;
    const char* module;      // the module's file name without its suffix, for a module
    const char* writeSymbol; // the module's write entry
    const char* moduleWhat;  // how a module's messages name the format ("PDF ", ".xlsx ")
    bool isDefault;          // of its kind, the format of a path whose extension names no other
};

// Every format, in the order the dialogs offer them.
std::span<const OutputFormatRow> outputFormats();

// The formats of a kind, in the order its dialog offers them.
std::vector<const OutputFormatRow*> outputFormatsOf(OutputKind kind);

const OutputFormatRow& outputFormatRow(OutputFormat format);

// The format a path's extension names (case ignored): ".pdf" and ".xlsx" theirs, anything else
// the workbook format the sheet was made as, .xls.
OutputFormat outputFormatForPath(const QString& path, OutputKind kind = OutputKind::Sheet);

// The format of a name as given on a command line or as an extension without its dot ("xls",
// "pdf", "xlsx", case ignored); nullopt for any other name.
std::optional<OutputFormat> parseOutputFormat(const QString& name,
                                              OutputKind kind = OutputKind::Sheet);

// A kind's save dialog filter list: one "text|*.extension" entry a format, in the table's order.
QString saveFilter(OutputKind kind);

// The sheet formats' names in the order they came, joined by separator ("xls、pdf、xlsx").
QString outputFormatNames(const QString& separator);

// qxlayout --help's lines of the sheet formats, in the order they came.
QString outputFormatHelp();

// The file name of a format's module, in the programs' module folder.
QString moduleFileName(const OutputFormatRow& row);

} // namespace sheet
