// Saving and loading the whole grid (the layout file format).
#include "GridModel.h"

namespace grid {

bool GridModel::saveToFile(const QString& path, bool unused) const
{
    Q_UNUSED(path);
    Q_UNUSED(unused);
    return false;
}

bool GridModel::loadFromFile(const QString& path)
{
    Q_UNUSED(path);
    return false;
}

} // namespace grid
