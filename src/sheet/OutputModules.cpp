// Finding and loading the output modules.
#include "OutputModules.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace sheet {

bool loadOutputModule(QLibrary& library, const QString& fileName, const QString& what,
                      QString* error)
{
    const QDir programFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absoluteDir();
    const QString path =
        QDir::cleanPath(programFolder.filePath(QStringLiteral(QX_MODULE_DIR "/") + fileName));
    library.setFileName(path);
    if (!library.load()) {
        *error = QStringLiteral("%1を書き出す部品「%2」を読み込めませんでした（%3）。")
                     .arg(what, QDir::toNativeSeparators(path), library.errorString());
        return false;
    }
    return true;
}

wb::WorkbookWriter moduleWriter(ModuleWriteFunction write)
{
    return [write](const wb::SheetContent& sheet, const QString& path) {
        QString error;
        if (!write(&sheet, &path, &error))
            throw savefile::SaveError::described(error); // names the path itself
    };
}

} // namespace sheet
