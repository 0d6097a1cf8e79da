// The file formats a layout sheet can be saved in, and how a path or a name chooses one. Each
// format is one row of outputFormats(); everything that names, offers or chooses a format (the
// 作成 dialog, qxlayout's options, help and messages, the writers) reads it from there.
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace sheet {

// In the order the formats came, which is the order qxlayout names them in.
enum class OutputFormat { Xls, Pdf, Xlsx };

// Where a format's writer lives.
enum class WriterPlace {
    Linked,    // in both programs (SheetWriters.cpp)
    Module,    // in a module both programs load for that format only
    GuiModule, // needs Qt Gui: the desktop program links it, qxlayout loads it as a module
};

struct OutputFormatRow {
    OutputFormat format;
    const char* name;       // as --format takes it
    const char* extension;  // without its dot
    const char* filterText; // the 作成 dialog's entry, which names its pattern
    const char* help;       // what qxlayout --help says of it
    WriterPlace place;
    const char* module;      // the module's file name without its suffix, for a module
    const char* writeSymbol; // the module's write entry
    const char* moduleWhat;  // how a module's messages name the format ("PDF ", ".xlsx ")
    bool isDefault;          // the format of a path whose extension names no other
};

// Every format, in the order the 作成 dialog offers them.
std::span<const OutputFormatRow> outputFormats();

const OutputFormatRow& outputFormatRow(OutputFormat format);

// The format a path's extension names (case ignored): ".pdf" and ".xlsx" theirs, anything else
// the workbook format the sheet was made as, .xls.
OutputFormat outputFormatForPath(const QString& path);

// The format of a name as given on a command line or as an extension without its dot ("xls",
// "pdf", "xlsx", case ignored); nullopt for any other name.
std::optional<OutputFormat> parseOutputFormat(const QString& name);

// The 作成 dialog's filter list: one "text|*.extension" entry a format, in the table's order.
QString sheetSaveFilter();

// The formats' names in the order they came, joined by separator ("xls、pdf、xlsx").
QString outputFormatNames(const QString& separator);

// qxlayout --help's lines of the formats, in the order they came.
QString outputFormatHelp();

// The file name of a format's module, in the programs' module folder.
QString moduleFileName(const OutputFormatRow& row);

} // namespace sheet
