// The system clipboard as the grid's clipboard: blocks of cell texts travel exactly (tabs and
// line breaks included) in a type of our own, and as tab-separated text for other programs.
#pragma once

#include "GridModel.h"

namespace grid {

class SystemClipboard : public GridClipboard {
public:
    void setCells(const std::vector<QStringList>& rows) override;
    std::vector<QStringList> cells() const override;
};

} // namespace grid
