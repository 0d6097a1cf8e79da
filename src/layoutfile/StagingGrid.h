// The layout document's stored form without dialogs or message boxes: the hidden staging grid
// Spd_RecData with its cell map (MakeSaveData, LoadSaveData), read from and written to a layout
// file by path. The file commands choose the path and show the boxes; the command-line tool
// uses it directly.
#pragma once

#include "GridModel.h"
#include "LayoutDocument.h"

#include <QString>

#include <memory>

namespace layoutfile {

// The staging grid's cell map: header values in row 1, columns 1..7 (by header position); the
// data settings in row 2, columns 1..5; field row r in row FieldRowOffset + r, columns 1..7.
// Nothing else is mapped.
inline constexpr int HeaderRow = 1;
inline constexpr int DataSettingRow = 2;
inline constexpr int FieldRowOffset = 100;

class StagingGrid {
public:
    explicit StagingGrid(doc::LayoutDocument& document);
    ~StagingGrid();
    StagingGrid(const StagingGrid&) = delete;
    StagingGrid& operator=(const StagingGrid&) = delete;

    // Copies the layout document into the cell map of the staging grid. Writes no file.
    void MakeSaveData();
    // Overwrites the whole layout document (all header values, all field rows) from the cell map.
    void LoadSaveData();

    // Replaces the staging grid's content by the file at path; the document is not touched.
    // False when the file is refused, the grid then being as it was.
    bool readFile(const QString& path);
    // Writes the whole staging grid to path, atomically. False when it was not written.
    bool writeFile(const QString& path);
    // A layout file into the document: readFile, then LoadSaveData.
    bool load(const QString& path);
    // The document into a layout file: MakeSaveData, then writeFile.
    bool save(const QString& path);

    // Why the last readFile or writeFile failed, as the user reads it; empty after a success.
    // A refused file says what is wrong and where, naming a cell as the user knows it:
    //   3 行目の「フィールド名」に、対になっていないサロゲート（U+D800）があります。
    // A failed write names the path and the system's reason:
    //   ファイル「/home/u/受注.qxf」を保存できませんでした。ディスクの空き容量が足りません。
    const QString& errorString() const { return m_errorString; }

    grid::GridModel& grid() { return *m_grid; }
    const grid::GridModel& grid() const { return *m_grid; }

private:
    doc::LayoutDocument& m_document;
    std::unique_ptr<grid::GridModel> m_grid;
    QString m_errorString;
};

} // namespace layoutfile
