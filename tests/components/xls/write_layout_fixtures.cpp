// Writes the fixtures drawn through the engine and the eight primitives, saved by the workbook's
// SaveAs through the .xls writer, into the folder given as the only argument.
#include "Application.h"
#include "PrimitiveSheets.h"
#include "XlsWriter.h"

#include "QxError.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    try {
        {
            LayoutSheet layout;
            layout.Exl_Book = std::make_unique<wb::Workbook>(&xls::writeWorkbook);
            xls::test::drawSmallLayout(layout);
            layout.Exl_Book->SaveAs(folder + QStringLiteral("/primitives.xls"));
        }
        {
            LayoutSheet layout;
            layout.Exl_Book = std::make_unique<wb::Workbook>(&xls::writeWorkbook);
            xls::test::drawLargestLayout(layout, 3, 90);
            layout.Exl_Book->SaveAs(folder + QStringLiteral("/three-pages.xls"));
        }
        {
            // Texts typed into cells: dates, times and numbers with the formats the engine
            // gives them, and formulas with the results it calculated.
            LayoutSheet layout;
            layout.Exl_Book = std::make_unique<wb::Workbook>(&xls::writeWorkbook);
            wb::Application& app = layout.Exl_Book->Application();
            const char* const typed[][2] = {
                {"2025/1/1", "=R1C1+1"},
                {"2025年1月1日", "=SUM(R4C1:R5C1)"},
                {"12:30", "=TODAY()"},
                {"25%", "=LEN(\"受注\")"},
                {"1,234", "=IF(R4C1>0.5,\"big\",\"small\")"},
                {"1.5E+3", "=FOO()"},
                {"2025/1/1 18:00", "=R[-1]C"},
                {"'=1+2", "=1/0"},
                {"#N/A", "=R4C1<1"},
                {"TRUE", "=\"\""},
                {"", "=ROUND(R3C1*24,1)"},
                {"", "=R1C1&\"日\""},
            };
            int row = 1;
            for (const auto& t : typed) {
                if (*t[0])
                    app.Cells(row, 1).setFormulaR1C1(QString::fromUtf8(t[0]));
                app.Cells(row, 2).setFormulaR1C1(QString::fromUtf8(t[1]));
                ++row;
            }
            layout.Exl_Book->SaveAs(folder + QStringLiteral("/typed.xls"));
        }
    } catch (const qx::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
