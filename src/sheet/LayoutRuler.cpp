// QX_WriteNo: the label areas, byte rulers and row boxes of every page.
#include "LayoutGenerator.h"

void LayoutGenerator::QX_WriteNo() {}
