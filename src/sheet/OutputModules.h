// Output writers that live in modules of their own, loaded only for their format: the .xlsx
// writer (libxlsxwriter brings minizip and libcrypto) for both programs, and qxlayout's PDF
// writer (Qt Gui). This is both sides of the edge: the loading, and the modules' write entry.
#pragma once

#include "QxError.h"
#include "SaveFile.h"
#include "SheetContent.h"
#include "SystemReasons.h"
#include "Workbook.h"

#include <QString>

#include <cerrno>
#include <exception>
#include <new>

class QLibrary;

namespace sheet {

// What a module's write entry does: writes the sheet to path, atomically; false with the
// message for the user, which names the path, in error. Nothing is thrown across the module's
// edge: the program has its own copy of the types.
using ModuleWriteFunction = bool (*)(const wb::SheetContent* sheet, const QString* path,
                                     QString* error);

// Loads the module file fileName from the programs' module folder, found from the running
// program itself (no application object may exist yet). The library stays loaded for the life
// of the process. False, with the user's message naming `what` ("PDF ", ".xlsx "), when it
// cannot be loaded.
bool loadOutputModule(QLibrary& library, const QString& fileName, const QString& what,
                      QString* error);

// A workbook writer over a module's write entry.
wb::WorkbookWriter moduleWriter(ModuleWriteFunction write);

// In a module: runs write(*sheet, *path) as a ModuleWriteFunction does. `making` says what a
// fault of the writer itself failed to make ("PDF を作成できませんでした").
template <typename Write>
bool writeInModule(Write write, const wb::SheetContent* sheet, const QString* path, QString* error,
                   const QString& making)
{
    try {
        write(*sheet, *path);
        return true;
    } catch (const savefile::SaveError& e) {
        *error = e.description();
    } catch (const qx::Error& e) {
        *error = savefile::SaveError(*path, e.description()).description();
    } catch (const std::bad_alloc&) {
        *error = savefile::SaveError(*path, savefile::systemReason(ENOMEM)).description();
    } catch (const std::exception& e) {
        *error = QStringLiteral("ファイル「%1」を保存できませんでした。%2（%3）。")
                     .arg(*path, making, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace sheet
