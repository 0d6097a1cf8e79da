// libFuzzer target for the sheet renderer. An input is a list of cells, each a settings byte, a
// length byte and that many bytes of text (UTF-8, or UTF-16 with lone surrogates allowed); the
// texts go into a small sheet with the fonts, directions, wrapping and merges the settings pick,
// and the sheet is painted as a PDF document in memory. A run gives a PDF or ends in qx::Error;
// it never crashes, hangs or trips a sanitizer.
#include "PdfOutput.h"

#include "Application.h"
#include "QxError.h"
#include "Range.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "render_fuzz";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// Fonts the sheet uses, one the machine lacks, and the names the renderer maps.
const std::array<QString, 5> kFonts = {
    QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("Arial"),
    QStringLiteral("DejaVu Sans"), QStringLiteral("No Such Font")};

QString decodedText(const uint8_t* data, std::size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

// One cell of the text with what the settings byte picks: its font, direction, wrapping,
// shrinking, alignment, and a merge with the cell to its right.
void putCell(wb::Worksheet& sheet, int index, uint8_t settings, const QString& text)
{
    const int row = 1 + index / 4, column = 1 + (index % 4) * 2;
    const wb::Range cell = sheet.Cells(row, column);
    cell.setFormulaR1C1(QLatin1Char('\'') + text);
    const wb::RangeFont font = cell.Font();
    font.setName(kFonts[settings % kFonts.size()]);
    font.setSize(settings & 0x10 ? 24.0 : 9.0);
    font.setBold(settings & 0x08);
    static constexpr wb::Orientation kTurns[] = {wb::Orientation{0}, wb::Orientation{90},
                                                 wb::Orientation{-90}, wb::Orientation::Vertical};
    cell.setOrientation(kTurns[(settings >> 5) & 3]);
    cell.setWrapText(settings & 0x80);
    cell.setShrinkToFit((settings & 0x60) == 0x60);
    cell.setHorizontalAlignment(settings & 0x04 ? wb::HorizontalAlignment::Center
                                                : wb::HorizontalAlignment::General);
    if (settings & 0x02)
        sheet.Range(cell, sheet.Cells(row, column + 1)).setMergeCells(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    try {
        wb::Workbook book;
        wb::Worksheet& sheet = book.sheet();
        sheet.Cells().setColumnWidth(12);
        int index = 0;
        for (std::size_t at = 0; at + 2 <= size && index < 32; ++index) {
            const uint8_t settings = data[at];
            const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
            putCell(sheet, index, settings, decodedText(data + at + 2, length, settings & 0x01));
            at += 2 + length;
        }
        sheet.recalculate();
        const QByteArray pdf = render::pdfDocument(sheet);
        if (!pdf.startsWith("%PDF-"))
            std::abort(); // a document that is no PDF
    } catch (const qx::Error& e) {
        if (e.description().isEmpty())
            std::abort(); // every refusal says why
    }
    return 0;
}
