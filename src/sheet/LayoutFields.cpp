// QX_WriteRec: the field boxes, the progress step between them and the group bands, and the
// group bands themselves.
#include "LayoutGenerator.h"

void LayoutGenerator::QX_WriteRec()
{
    writeFieldBoxes();
    m_progress.step(QStringLiteral("処理３"), 80);
    writeGroupBands();
}

void LayoutGenerator::writeFieldBoxes() {}

void LayoutGenerator::writeGroupBands() {}
