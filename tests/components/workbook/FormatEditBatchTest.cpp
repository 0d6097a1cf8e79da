// Format settings made as one batch (FormatEditBatch) against the same settings made one by one
// on a second sheet: the two sheets must end alike to the format ids, the order in which the
// formats were interned and the length of every row's stored formats.
#include "QxError.h"
#include "Workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

using namespace wb;

namespace {

using Setting = std::function<void(const Range&)>;

// The settings a batch may hold, among them some that give a cell the default format back.
std::vector<Setting> settings()
{
    return {
        [](const Range& r) { r.setHorizontalAlignment(HorizontalAlignment::Center); },
        [](const Range& r) { r.setHorizontalAlignment(HorizontalAlignment::General); },
        [](const Range& r) { r.setVerticalAlignment(VerticalAlignment::Center); },
        [](const Range& r) { r.setVerticalAlignment(VerticalAlignment::Bottom); },
        [](const Range& r) { r.setWrapText(true); },
        [](const Range& r) { r.setWrapText(false); },
        [](const Range& r) { r.setOrientation(Orientation{90}); },
        [](const Range& r) { r.setOrientation(Orientation{0}); },
        [](const Range& r) { r.setAddIndent(false); },
        [](const Range& r) { r.setIndentLevel(2); },
        [](const Range& r) { r.setShrinkToFit(true); },
        [](const Range& r) { r.setShrinkToFit(false); },
        [](const Range& r) { r.Font().setName(QStringLiteral("ＭＳ Ｐゴシック")); },
        [](const Range& r) { r.Font().setName(QStringLiteral("Arial")); },
        [](const Range& r) { r.Font().setSize(8); },
        [](const Range& r) { r.Font().setBold(true); },
        [](const Range& r) { r.Font().setBold(false); },
        [](const Range& r) { r.Font().setSuperscript(true); },
        [](const Range& r) { r.Font().setSubscript(true); },
        [](const Range& r) { r.Font().setUnderline(Underline::Single); },
        [](const Range& r) { r.Font().setUnderline(Underline::None); },
        [](const Range& r) { r.Font().setColorIndex(ColorIndex::Automatic); },
        [](const Range& r) { r.Interior().setColorIndex(ColorIndex::Yellow); },
        [](const Range& r) { r.Interior().setPattern(Pattern::None); },
        [](const Range& r) { r.Borders(xlDiagonalDown).setLineStyle(LineStyle::Continuous); },
        [](const Range& r) { r.Borders(xlEdgeLeft).setLineStyle(LineStyle::Continuous); },
        [](const Range& r) { r.Borders(xlEdgeTop).setWeight(BorderWeight::Medium); },
        [](const Range& r) { r.Borders(xlEdgeRight).setLineStyle(LineStyle::None); },
        [](const Range& r) { r.Borders(xlInsideVertical).setColorIndex(ColorIndex::Red); },
    };
}

// Two sheets that must stay alike.
struct TwoSheets {
    Workbook batchedBook, plainBook;
    Worksheet& batched = batchedBook.sheet();
    Worksheet& plain = plainBook.sheet();

    // Anything but a batch, on both.
    void onBoth(const std::function<void(Worksheet&)>& change)
    {
        change(batched);
        change(plain);
    }
};

void expectAlike(const Worksheet& a, const Worksheet& b, int step)
{
    ASSERT_EQ(a.formatCount(), b.formatCount()) << "step " << step;
    for (int id = 0; id < a.formatCount(); ++id)
        ASSERT_EQ(a.format(id), b.format(id)) << "step " << step << " format " << id;
    ASSERT_EQ(a.rowViewCount(), b.rowViewCount()) << "step " << step;
    for (int row = 1; row <= a.rowViewCount(); ++row) {
        const auto x = a.rowView(row).formats;
        const auto y = b.rowView(row).formats;
        ASSERT_EQ(std::vector<int>(x.begin(), x.end()), std::vector<int>(y.begin(), y.end()))
            << "step " << step << " row " << row;
    }
}

TEST(FormatEditBatch, EndsAsTheSameSettingsMadeOneByOne)
{
    std::mt19937 random(27);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::vector<Setting> all = settings();
    TwoSheets s;
    for (int step = 0; step < 1500; ++step) {
        // Rectangles reach past the rows and columns stored so far, and some cells of them
        // were given formats earlier, by lines, fills and pastes.
        auto anyRect = [&] {
            const int top = pick(1, 30);
            const int left = pick(1, 30);
            return CellRect{top, left, top + pick(0, 6), left + pick(0, 12)};
        };
        const CellRect r = anyRect();
        switch (pick(0, 5)) {
        case 0: {
            const int edge = pick(0, 1) ? xlEdgeBottom : xlEdgeLeft;
            s.onBoth([&](Worksheet& sheet) {
                Range(sheet, r).Borders(edge).setLineStyle(LineStyle::Continuous);
            });
            break;
        }
        case 1: {
            const CellRect to{pick(1, 30), pick(1, 30), 0, 0};
            s.onBoth([&](Worksheet& sheet) {
                Range(sheet, r).Copy();
                sheet.Cells(to.top, to.left).Select();
                sheet.Paste();
            });
            break;
        }
        default: {
            // Mostly settings of the batch's range, with some of other ranges between them
            // (apart from it or overlapping it) and lines, whose edges are their neighbours' too.
            std::vector<std::pair<CellRect, const Setting*>> batch;
            for (int n = pick(1, 12); n > 0; --n)
                batch.emplace_back(pick(0, 3) == 0 ? anyRect() : r,
                                   &all[static_cast<size_t>(pick(0, int(all.size()) - 1))]);
            FormatEditBatch together(Range(s.batched, r));
            for (const auto& [rect, setting] : batch)
                (*setting)(Range(s.batched, rect));
            together.finish();
            for (const auto& [rect, setting] : batch)
                (*setting)(Range(s.plain, rect));
            break;
        }
        }
        expectAlike(s.batched, s.plain, step);
        if (HasFatalFailure())
            return;
    }
}

TEST(FormatEditBatch, SettingsOfOtherRangesAndRefusedValuesKeepTheirOrder)
{
    const CellRect box{2, 2, 3, 6};
    const CellRect inside{3, 3, 3, 4};
    TwoSheets s;
    auto run = [&](Worksheet& sheet, bool batched) {
        const Range range(sheet, box);
        std::optional<FormatEditBatch> together;
        if (batched)
            together.emplace(range);
        range.setHorizontalAlignment(HorizontalAlignment::Center);
        Range(sheet, inside).Font().setBold(true); // another range: made in its place
        range.Font().setBold(false);
        sheet.Cells(2, 2).setFormulaR1C1(QStringLiteral("名前")); // a value between settings
        range.setShrinkToFit(true);
        // Refused: the batch is left open and its settings are made as it goes.
        EXPECT_THROW(range.setIndentLevel(99), qx::Error);
    };
    run(s.batched, true);
    run(s.plain, false);
    expectAlike(s.batched, s.plain, 0);
    EXPECT_TRUE(s.batched.cellFormat(3, 3).alignment.shrinkToFit);
    EXPECT_FALSE(s.batched.cellFormat(3, 3).font.bold);
    EXPECT_EQ(s.batched.cellValue(2, 2).text, QStringLiteral("名前"));
}

} // namespace
