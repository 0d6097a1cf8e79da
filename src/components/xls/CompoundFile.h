// The OLE2 compound file around the one "Workbook" stream of an .xls file, written by us: a
// fixed header, the stream, then its directory, FAT and DIFAT, in the layout libgsf gives it.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace xls {

// A compound file holding a stream of streamSize bytes is header + stream + trailer:
//  1. header is the 512-byte file header; the stream begins at sector 0, right after it;
//  2. trailer pads the stream with zeros to at least 4,096 bytes (so that it lives in ordinary
//     sectors, never in the mini-stream) and to a whole sector, then holds the directory sector
//     (the root and "Workbook"), the FAT sectors and the DIFAT sectors.
// Throws qx::Error for a stream the format cannot hold (2 GB and more).
inline constexpr int CompoundHeaderSize = 512;
struct CompoundFrame {
    QByteArray header;
    QByteArray trailer;
};
CompoundFrame compoundFrame(qint64 streamSize);

} // namespace xls
