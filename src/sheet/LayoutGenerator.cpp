// The generation run and its preparing stages: the whole sheet, the page setup, the geometry
// and the header block.
#include "LayoutGenerator.h"

#include "PrintScale.h"
#include "QxError.h"
#include "SheetBasics.h"
#include "Worksheet.h"

#include <array>
#include <utility>

namespace {

// Label and bar value shown before each step of the run. The field-box stage shows
// "処理３" at 80 itself, between the field boxes and the group bands.
constexpr std::array<LayoutGenerator::Step, 7> kSteps{{
    {u"前処理１", 3},
    {u"前処理２", 6},
    {u"前処理３", 10},
    {u"前処理４", 12},
    {u"処理１", 20},
    {u"処理２", 35},
    {u"処理４", 100},
}};

struct HeaderPair {
    const char16_t* caption;
    const char* captionRect;
    const char* captionCell;
    const char* valueRect;
    const char* valueCell;
    int field;
};

constexpr std::array<HeaderPair, 7> kHeader{{
    {u"ファイル名", "B2:Q2", "B2", "B3:Q3", "B3", doc::HeaderFileName},
    {u"ファイルID", "R2:AF2", "R2", "R3:AF3", "R3", doc::HeaderFileId},
    {u"レコードサイズ", "AG2:AP2", "AG2", "AG3:AP3", "AG3", doc::HeaderRecSize},
    {u"作成者", "AQ2:BF2", "AQ2", "AQ3:BF3", "AQ3", doc::HeaderAuthor},
    {u"作成日", "BG2:BT2", "BG2", "BG3:BT3", "BG3", doc::HeaderCreated},
    {u"最終変更日", "BU2:CH2", "BU2", "BU3:CH3", "BU3", doc::HeaderChanged},
    {u"バージョン", "CI2:CR2", "CI2", "CI3:CR3", "CI3", doc::HeaderVersion},
}};

// Margins in inches: 1.0 cm, 2.5 cm and 1.3 cm.
constexpr double kMargin1cm = 0.393700787401575;
constexpr double kMargin25cm = 0.984251968503937;
constexpr double kMargin13cm = 0.511811023622047;

// A printed page holds rows 1 to 40 and columns A to DC: DC stays empty, but its cells carry the
// left side of the right edge of the byte area in DB, so readers print that column with the page.
constexpr int kPrintedColumns = geo::LastByteColumn + 1;

// A text longer than a cell holds (a leading apostrophe is no part of it).
bool tooLongForACell(const QString& text)
{
    return text.size() - (text.startsWith(QLatin1Char('\'')) ? 1 : 0) > fx::MaxCellText;
}

QString tooLongText(const QString& where, qsizetype length)
{
    return QStringLiteral(
               "%1の文字数（%2 文字）が、セルに入力できる文字数（%3 文字）を超えています。")
        .arg(where)
        .arg(length)
        .arg(fx::MaxCellText);
}

// Refuses, naming the header box or the field row and column, a text that reaches the sheet
// whole and is longer than a cell holds: the header values, and the name and size of every field
// drawn (the type and the group are cut to the width of their boxes).
void refuseTooLongTexts(const doc::LayoutDocument& document, const sheet::LayoutFieldList& list)
{
    for (const HeaderPair& pair : kHeader) {
        const QString value = document.headerText(pair.field);
        if (tooLongForACell(value))
            throw qx::Error(tooLongText(
                QStringLiteral("「%1」").arg(QString::fromUtf16(pair.caption)), value.size()));
    }
    for (const sheet::LayoutField& field : list.fields) {
        const std::pair<const QString*, const char16_t*> texts[] = {{&field.name, u"フィールド名"},
                                                                    {&field.sizeText, u"サイズ"}};
        for (const auto& [text, column] : texts)
            if (tooLongForACell(*text))
                throw qx::Error(tooLongText(QStringLiteral("%1 行目の「%2」")
                                                .arg(field.row)
                                                .arg(QString::fromUtf16(column)),
                                            text->size()));
    }
}

} // namespace

LayoutGenerator::LayoutGenerator(doc::LayoutDocument& document,
                                 progress::ProgressReporter& progress, wb::WorkbookWriter writer)
    : m_document(document), m_progress(progress), m_writer(std::move(writer))
{
}

void LayoutGenerator::run(const QString& Xls_FileName)
{
    try {
        drawEveryStage();
        showStep(6);
        Exl_Book->SaveAs(Xls_FileName);
        application().Quit();
    } catch (...) {
        Exl_Book.reset(); // discarded unsaved
        throw;
    }
    Exl_Book.reset();
}

std::unique_ptr<wb::Workbook> LayoutGenerator::draw()
{
    try {
        drawEveryStage();
        Exl_Book->sheet().recalculate(); // as the save does, so formulas show their results
    } catch (...) {
        Exl_Book.reset();
        throw;
    }
    return std::move(Exl_Book);
}

void LayoutGenerator::showStep(std::size_t i)
{
    m_progress.step(QString::fromUtf16(kSteps[i].label), kSteps[i].value);
}

void LayoutGenerator::drawEveryStage()
{
    Exl_Book = std::make_unique<wb::Workbook>(m_writer);
    application().setVisible(false);
    // An existing file of the chosen name is not deleted here: the save replaces it atomically,
    // so a run that fails leaves it as it was.
    showStep(0);
    prepareWholeSheet();
    showStep(1);
    SetPrnStatus();
    showStep(2);
    SetGpos();
    showStep(3);
    QX_MakeHeader();
    showStep(4);
    QX_WriteNo();
    showStep(5);
    QX_WriteRec();
}

void LayoutGenerator::prepareWholeSheet()
{
    wb::Application& app = application();
    app.Cells().Select();
    wb::Range all = app.Selection();
    all.setColumnWidth(0.8);
    all.setRowHeight(13.5);
    all.Clear();
}

void LayoutGenerator::SetPrnStatus()
{
    setLayoutPageSetup(application());
}

void LayoutGenerator::setLayoutPageSetup(wb::Application& app)
{
    wb::SheetPageSetup page = app.ActiveSheet().PageSetup();
    page.setPrintTitleRows(QString());
    page.setPrintTitleColumns(QString());
    page.setPrintArea(QString());
    page.setLeftHeader(QString());
    page.setCenterHeader(QString());
    page.setRightHeader(QString());
    page.setLeftFooter(QString());
    page.setCenterFooter(QString());
    page.setRightFooter(QString());
    page.setLeftMargin(app.InchesToPoints(kMargin1cm));
    page.setRightMargin(app.InchesToPoints(kMargin1cm));
    page.setTopMargin(app.InchesToPoints(kMargin25cm));
    page.setBottomMargin(app.InchesToPoints(kMargin1cm));
    page.setHeaderMargin(app.InchesToPoints(kMargin13cm));
    page.setFooterMargin(app.InchesToPoints(kMargin13cm));
    page.setPrintHeadings(false);
    page.setPrintGridlines(false);
    page.setPrintComments(wb::xlNone);
    page.setPrintQuality(600);
    page.setCenterHorizontally(true);
    page.setCenterVertically(true);
    page.setOrientation(2);
    page.setDraft(false);
    page.setPaperSize(9);
    page.setFirstPageNumber(wb::xlAutomatic);
    page.setOrder(1);
    page.setBlackAndWhite(false);
    // Not 100 %: at 100 % a 40-row page is taller than A4 landscape at these margins, and in
    // LibreOffice wider too, so every page would spill onto further sheets of paper.
    page.setZoom(sheet::pageScale(app.ActiveSheet(), geo::RowsPerPage, kPrintedColumns));
}

void LayoutGenerator::SetGpos()
{
    grid::GridModel& grid = m_document.fieldGrid();
    m_fields = sheet::readLayoutFields(grid);
    // The grid's addressed cell is left where walking the rows leaves it: the size that failed,
    // the size that ended the list, or the group of row 500.
    if (m_fields.error) {
        grid.setRow(m_fields.error->row);
        grid.setCol(m_fields.error->column);
        throw qx::Error(m_fields.error->message);
    }
    grid.setRow(m_fields.end ? m_fields.end->row : doc::FieldRows);
    grid.setCol(m_fields.end ? doc::ColSize : doc::ColGroup);
    refuseTooLongTexts(m_document, m_fields);
    m_geometry = sheet::recordGeometry(m_fields);
}

void LayoutGenerator::QX_MakeHeader()
{
    for (const HeaderPair& pair : kHeader) {
        Exl_Makebox(QString::fromLatin1(pair.captionRect));
        Exl_WriteData(QString::fromLatin1(pair.captionCell), QString(),
                      QString::fromUtf16(pair.caption));
        Exl_Makebox(QString::fromLatin1(pair.valueRect));
        const QString value = m_document.headerText(pair.field);
        Exl_WriteData(QString::fromLatin1(pair.valueCell), QString::fromLatin1(pair.valueRect),
                      value);
    }
}
