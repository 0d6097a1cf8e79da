// Finding and loading the output modules.
#include "OutputModules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cstring>

#include <elf.h>

namespace sheet {

namespace {

bool within(quint64 offset, quint64 length, quint64 size)
{
    return offset <= size && length <= size - offset;
}

// Whether the module's file holds every part its ELF headers name. A module cut short (a copy
// interrupted, a disk full while installing) still loads, and the program then dies by SIGBUS
// the first time a page past the file's end is touched; so it is checked before it is loaded,
// as is a file that is no ELF object of ours at all.
bool holdsItsParts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the loader says why it cannot be read
    const auto size = quint64(file.size());
    Elf64_Ehdr header{};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) ||
        !within(header.e_phoff, quint64(header.e_phnum) * sizeof(Elf64_Phdr), size) ||
        !within(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize, size) ||
        !file.seek(qint64(header.e_phoff)))
        return false;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr part{};
        if (file.read(reinterpret_cast<char*>(&part), sizeof part) != qint64(sizeof part) ||
            !within(part.p_offset, part.p_filesz, size))
            return false;
    }
    return true;
}

} // namespace

bool loadOutputModule(QLibrary& library, const QString& fileName, const QString& what,
                      QString* error)
{
    const QDir programFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absoluteDir();
    const QString path =
        QDir::cleanPath(programFolder.filePath(QStringLiteral(QX_MODULE_DIR "/") + fileName));
    if (!holdsItsParts(path)) {
        *error = QStringLiteral("%1を書き出す部品「%2」が壊れています（ファイルが途中で"
                                "切れているか、中身が違います）。インストールし直してください。")
                     .arg(what, QDir::toNativeSeparators(path));
        return false;
    }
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
