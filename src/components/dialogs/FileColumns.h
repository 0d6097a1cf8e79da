// The file dialog's size and date columns written in the program's locale (QLocale's default)
// rather than the system's, which Qt's file model reads from the environment.
#pragma once

#include <QIdentityProxyModel>

namespace dialogs {

class FileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace dialogs
