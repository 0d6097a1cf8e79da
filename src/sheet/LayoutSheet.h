// The layout sheet of a generation run: the workbook of the run (Exl_Book) and the eight
// primitives through which every mark on the sheet is drawn. The generation stages build on
// this class.
#pragma once

#include "Workbook.h"

#include <QString>

#include <memory>

class LayoutSheet {
public:
    LayoutSheet() = default;
    virtual ~LayoutSheet() = default;
    LayoutSheet(const LayoutSheet&) = delete;
    LayoutSheet& operator=(const LayoutSheet&) = delete;

    // The workbook of the current run; empty outside a run. The primitives raise qx::Error
    // when it is empty.
    std::unique_ptr<wb::Workbook> Exl_Book;

    // A row and a column of the sheet, counted from 1. Some primitives take the row first and
    // others the column first, so each has a type of its own: a call with the two swapped, or
    // with bare numbers, does not build.
    struct Row {
        constexpr explicit Row(int row) : value(row) {}
        int value;
    };
    struct Column {
        constexpr explicit Column(int column) : value(column) {}
        int value;
    };

    // Row first: y is a row, x a column.
    // Merges the rectangle, its content centred across it at the bottom, horizontal.
    void Exl_CellCenter(Row y1, Column x1, Row y2, Column x2);
    // Thin outline around the rectangle; no diagonals, no vertical lines inside it.
    void Exl_MakeBoxC(Row y1, Column x1, Row y2, Column x2);
    // Solid yellow fill of the rectangle (widened to the merged areas it cuts).
    void Exl_PaintColor(Row y1, Column x1, Row y2, Column x2);

    // Column first: x is a column, y a row.
    // Thin lines along the top, the bottom and the right side of the rectangle.
    void Exl_MakeLineC(Column x1, Row y1, Column x2, Row y2);
    // Merges the rectangle, its text reading upward, centred both ways and shrunk to fit.
    void Exl_MakeRect(Column x1, Row y1, Column x2, Row y2);
    // Typed input into the cell (into its merged area), in plain 8-point "ＭＳ Ｐゴシック".
    void Exl_WriteDataC(Column wPosX, Row wPosY, const QString& wStr);
    void Exl_WriteDataC(Column wPosX, Row wPosY, double wNumber);

    // A1 text.
    // Typed input into the cell wPos; when mPos is not empty, mPos is then merged with general
    // horizontal and bottom vertical alignment.
    void Exl_WriteData(const QString& wPos, const QString& mPos, const QString& wStr);
    // Exl_MakeBoxC on a rectangle given as A1 text.
    void Exl_Makebox(const QString& wStr);

protected:
    // The application of Exl_Book; throws qx::Error outside a run.
    wb::Application& application();

private:
    void selectRect(Row top, Column left, Row bottom, Column right);
    void drawBox();
    void writeFontOfSelection();
    void mergeSelection(wb::HorizontalAlignment horizontal, wb::VerticalAlignment vertical,
                        wb::Orientation orientation, bool shrink);
};
