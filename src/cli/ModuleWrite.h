// The write entry of an output module of qxlayout: the writer's failures turned into the user's
// message, since nothing may be thrown across the module's edge (the program has its own copy of
// the types).
#pragma once

#include "QxError.h"
#include "SaveFile.h"
#include "SheetContent.h"

#include <QString>

#include <exception>

namespace cli {

// Runs write(*sheet, *path); false with the message, naming the path, in error. `making` says
// what a fault of the writer itself failed to make ("PDF を作成できませんでした").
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
    } catch (const std::exception& e) {
        *error = QStringLiteral("ファイル「%1」を保存できませんでした。%2（%3）。")
                     .arg(*path, making, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace cli
