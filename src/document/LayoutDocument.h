// The layout document as the file commands and the generation see it: seven header texts and the
// field grid. The main window implements it over its controls, the command-line tool over plain
// values, so one code path serves both.
#pragma once

#include "FieldCells.h"
#include "GridModel.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace doc {

// Header values, by position 1..7, in the order of their captions on the main window.
enum HeaderField : int {
    HeaderFileName = 1, // "ファイル名"
    HeaderFileId,       // "ファイルID"
    HeaderRecSize,      // "レコードサイズ"
    HeaderAuthor,       // "作成者"
    HeaderCreated,      // "作成日"
    HeaderChanged,      // "最終変更日"
    HeaderVersion,      // "バージョン"
};
inline constexpr int HeaderCount = 7;

// Field grid rows; its columns and what their cells take are in FieldCells.h.
inline constexpr int FieldRows = 500;

// The staging grid that layout files store.
inline constexpr int StagingColumns = 500;
inline constexpr int StagingRows = 600;

// The data settings (データ形式) of the data files the layout describes, by position
// 1..DataSettingCount: their texts as repr::DataSettings writes them, empty meaning the default.
inline constexpr int DataSettingCount = 5;

QStringList headerCaptions();

// A field grid with the heads, cell kinds, type list, rules (FieldCells.h) and widths of the main
// window's grid.
std::unique_ptr<grid::GridModel> makeFieldGrid();
void configureFieldGrid(grid::GridModel& model);
std::unique_ptr<grid::GridModel> makeStagingGrid();

class LayoutDocument {
public:
    virtual ~LayoutDocument() = default;
    virtual QString headerText(int field) const = 0;
    virtual void setHeaderText(int field, const QString& text) = 0;
    virtual grid::GridModel& fieldGrid() = 0;
    virtual const grid::GridModel& fieldGrid() const = 0;

    // The data settings' texts; positions outside 1..DataSettingCount read as empty text.
    QString dataSettingText(int item) const;
    void setDataSettingText(int item, const QString& text);

private:
    std::array<QString, DataSettingCount> m_dataSettings;
};

// A layout document over plain values, for the command-line tool and tests.
class PlainLayoutDocument : public LayoutDocument {
public:
    PlainLayoutDocument();
    QString headerText(int field) const override;
    void setHeaderText(int field, const QString& text) override;
    grid::GridModel& fieldGrid() override { return *m_grid; }
    const grid::GridModel& fieldGrid() const override { return *m_grid; }

private:
    QStringList m_header;
    std::unique_ptr<grid::GridModel> m_grid;
};

} // namespace doc
