// The file dialog's size and date columns in the program's locale.
#include "FileColumns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace dialogs {

QVariant FileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || (index.column() != 1 && index.column() != 3))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == 3)
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    // A folder has no size shown, as in the file model itself.
    return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
}

} // namespace dialogs
