// One .xlsx file being written by libxlsxwriter: the sheet handed to the library, then the file
// written. writeWorkbook does both, into a temporary file; the steps stand apart for measuring.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <xlsxwriter.h>

namespace wb {
class SheetContent;
}

namespace xlsx {

class XlsxFile {
public:
    // A workbook to be written to path. The library keeps its working files in workFolder,
    // without names; it does not notice when writing them fails, but their streams do, and
    // close() gives that reason. Throws qx::Error.
    XlsxFile(const QByteArray& path, const QByteArray& workFolder);
    // Without close(), nothing is written.
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    // Hands the sheet's cells, formats, merged areas, sizes and page setup to the library, which
    // writes the rows out to its working file as they are finished. Throws qx::Error for what
    // the file cannot hold.
    void fill(const wb::SheetContent& sheet);

    // Writes the file: the rows, the styles and the other parts, zipped. Once only. A failed
    // write to a working file fails it with the system's reason, and the file is read back as
    // well, for whatever else the library lost. Throws qx::Error with the reason.
    void close();

private:
    QByteArray m_path;
    QByteArray m_workFolder;
    lxw_workbook* m_workbook = nullptr;
    qint64 m_cells = 0; // cells handed to the library
};

} // namespace xlsx
