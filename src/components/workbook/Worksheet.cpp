// The sheet model: cell storage, format edits with shared edges, merging, clearing, selection,
// copy and paste, sizes.
#include "Worksheet.h"

#include "Address.h"
#include "EngineErrors.h"

#include <algorithm>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace wb {

namespace {

const CellValue EmptyValue;

// Whether the four ids from ids on are all id.
bool allFour(const int* ids, int id)
{
#ifdef __SSE2__
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_set1_epi32(id))) == 0xFFFF;
#else
    return ((ids[0] ^ id) | (ids[1] ^ id) | (ids[2] ^ id) | (ids[3] ^ id)) == 0;
#endif
}

void setFour(int* ids, int id)
{
#ifdef __SSE2__
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ids), _mm_set1_epi32(id));
#else
    ids[0] = ids[1] = ids[2] = ids[3] = id;
#endif
}

// Calls step(id) for each id of n from ids on that differs from the one before it (the first
// compared with last), and returns the last id. Neighbouring cells mostly share a format, so
// four cells of the same id are passed over at once.
template <typename Step> int eachChange(const int* ids, int n, int last, Step&& step)
{
    const int* const end = ids + n;
    for (; end - ids >= 4; ids += 4) {
        if (allFour(ids, last))
            continue;
        for (int k = 0; k < 4; ++k) {
            if (ids[k] != last) {
                last = ids[k];
                step(last);
            }
        }
    }
    for (; ids != end; ++ids) {
        if (*ids != last) {
            last = *ids;
            step(last);
        }
    }
    return last;
}

} // namespace

// Maps old format ids to edited ones during one edit, through the sheet's memo of edits.
// It refers to the edit function: that must outlive it.
class FormatEditRun {
public:
    FormatEditRun(Worksheet& sheet, Worksheet::EditKey key, const Worksheet::FormatEditFn& edit)
        : m_sheet(sheet), m_results(sheet.editResults(key)), m_edit(edit)
    {
        refresh();
    }

    // Inline: most cells of a rectangle share a few formats whose results are known.
    int apply(int id)
    {
        const auto at = static_cast<size_t>(id);
        if (at < m_size) {
            const int known = m_known[at];
            if (known >= 0)
                return known;
        }
        return compute(id);
    }

    // Edits n cells from ids on; cells with the default format are left alone when skipZero.
    // Neighbouring cells mostly share a format (a merged area, a drawn line), so the last id and
    // its result are kept at hand.
    void applyTo(int* ids, int n, bool skipZero)
    {
        int lastId = skipZero ? 0 : -1; // an id of 0 then maps to itself
        int lastResult = 0;
        int* const end = ids + n;
        for (; end - ids >= 4; ids += 4) {
            // Four cells of the last id at a time.
            if (allFour(ids, lastId)) {
                setFour(ids, lastResult);
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                if (ids[k] != lastId) {
                    lastId = ids[k];
                    lastResult = apply(lastId);
                }
                ids[k] = lastResult;
            }
        }
        for (; ids != end; ++ids) {
            const int id = *ids;
            if (id != lastId) {
                lastId = id;
                lastResult = apply(id);
            }
            *ids = lastResult;
        }
    }

private:
    void refresh()
    {
        m_known = m_results.data();
        m_size = m_results.size();
    }

    Q_NEVER_INLINE int compute(int id)
    {
        CellFormat format = m_sheet.m_formats.at(id);
        m_edit(format);
        const int edited = m_sheet.m_formats.intern(format);
        const auto at = static_cast<size_t>(id);
        if (m_results.size() <= at)
            m_results.resize(static_cast<size_t>(m_sheet.m_formats.count()), -1);
        m_results[at] = edited;
        refresh();
        return edited;
    }

    Worksheet& m_sheet;
    std::vector<int>& m_results; // by format id: the edited id, or -1 while not known
    const Worksheet::FormatEditFn& m_edit;
    const int* m_known = nullptr;
    size_t m_size = 0;
};

namespace {

// side: 0 left, 1 top, 2 bottom, 3 right (the order of Worksheet::Side).
template <typename F> auto& sideOf(F& format, int side)
{
    switch (side) {
    case 0:
        return format.left;
    case 1:
        return format.top;
    case 2:
        return format.bottom;
    default:
        return format.right;
    }
}

} // namespace

Worksheet::Worksheet(QString name) : m_name(std::move(name)) {}

const wb::Font& Worksheet::standardFont() const
{
    static const wb::Font font;
    return font;
}

void Worksheet::checkOpen() const
{
    if (m_closed)
        throw errors::applicationClosed();
}

const Worksheet::RowData* Worksheet::rowData(int row) const
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return nullptr;
    return &m_rows[static_cast<size_t>(row - 1)];
}

Worksheet::RowData& Worksheet::touchRow(int row)
{
    if (m_rows.size() < static_cast<size_t>(row))
        m_rows.resize(static_cast<size_t>(row));
    return m_rows[static_cast<size_t>(row - 1)];
}

// --- reading --------------------------------------------------------------------------------

const CellValue& Worksheet::cellValue(int row, int column) const
{
    const RowData* data = rowData(row);
    if (!data)
        return EmptyValue;
    const auto found = data->values.find(column);
    return found == data->values.end() ? EmptyValue : found->second;
}

int Worksheet::formatId(int row, int column) const
{
    const RowData* data = rowData(row);
    if (!data || column < 1 || static_cast<size_t>(column) > data->formats.size())
        return 0;
    return data->formats[static_cast<size_t>(column - 1)];
}

std::optional<CellRect> Worksheet::mergeAreaAt(int row, int column) const
{
    return m_merges.areaAt(row, column);
}

double Worksheet::columnWidth(int column) const
{
    const auto found = m_columnWidths.find(column);
    return found == m_columnWidths.end() ? m_defaultColumnWidth : found->second;
}

double Worksheet::rowHeight(int row) const
{
    const auto found = m_rowHeights.find(row);
    return found == m_rowHeights.end() ? m_defaultRowHeight : found->second;
}

SheetContent::RowView Worksheet::rowView(int row) const
{
    const RowData* data = rowData(row);
    if (!data)
        return {};
    return {data->formats, data->values.items()};
}

CellRect Worksheet::usedRect() const
{
    bool any = false;
    CellRect used{1, 1, 1, 1};
    auto add = [&](const CellRect& r) {
        used = any ? unite(used, r) : r;
        any = true;
    };
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const RowData& data = m_rows[r];
        const int row = static_cast<int>(r) + 1;
        int first = 0;
        int last = 0;
        for (size_t c = 0; c < data.formats.size(); ++c) {
            if (data.formats[c] != 0) {
                if (first == 0)
                    first = static_cast<int>(c) + 1;
                last = static_cast<int>(c) + 1;
            }
        }
        if (!data.values.empty()) {
            first =
                first == 0 ? data.values.front().first : std::min(first, data.values.front().first);
            last = std::max(last, data.values.back().first);
        }
        if (first != 0)
            add({row, first, row, last});
    }
    for (const CellRect& area : m_merges.areas())
        add(area);
    return used;
}

// --- object model ---------------------------------------------------------------------------

wb::Range Worksheet::Cells()
{
    checkOpen();
    return wb::Range(*this, WholeSheet);
}

wb::Range Worksheet::Cells(int row, int column)
{
    checkOpen();
    return wb::Range(*this, {row, column, row, column});
}

wb::Range Worksheet::Range(const QString& a1)
{
    checkOpen();
    return wb::Range(*this, parseA1(a1));
}

wb::Range Worksheet::Range(const QString& cell1, const QString& cell2)
{
    checkOpen();
    const CellRect first = parseA1(cell1);
    const CellRect second = parseA1(cell2);
    return wb::Range(*this, unite(first, second));
}

wb::Range Worksheet::Range(const wb::Range& cell1, const wb::Range& cell2)
{
    checkOpen();
    return wb::Range(*this, unite(cell1.rect(), cell2.rect()));
}

SheetPageSetup Worksheet::PageSetup()
{
    checkOpen();
    return SheetPageSetup(*this);
}

SheetPageBreaks Worksheet::HPageBreaks()
{
    checkOpen();
    return SheetPageBreaks(*this);
}

// --- format edits ---------------------------------------------------------------------------

std::vector<int>& Worksheet::editResults(EditKey key)
{
    const size_t slot =
        (static_cast<size_t>(key.op) * 40503u + static_cast<size_t>(key.value) * 31u) & 255u;
    MemoSlot& cached = m_memoCache[slot];
    if (cached.results && cached.key.op == key.op && cached.key.value == key.value)
        return *cached.results;
    std::vector<int>& results = m_editMemo[{key.op, key.value}]; // nodes stay where they are
    cached = {{key.op, key.value}, &results};
    return results;
}

qint64 Worksheet::fontNameKey(const QString& name)
{
    const auto found = std::find(m_fontNames.begin(), m_fontNames.end(), name);
    if (found != m_fontNames.end())
        return found - m_fontNames.begin();
    m_fontNames.push_back(name);
    return static_cast<qint64>(m_fontNames.size()) - 1;
}

void Worksheet::editFormats(const CellRect& rect, EditKey key, const FormatEditFn& edit)
{
    makePendingEdits();
    editFormatsNow(rect, key, edit);
}

void Worksheet::editRangeFormats(const CellRect& rect, EditKey key, FormatEditFn edit)
{
    if (m_batchOpen && rect == m_batchRect && rect != WholeSheet) {
        m_pending.push_back({key, std::move(edit)});
        return;
    }
    editFormats(rect, key, edit);
}

void Worksheet::makeEditsInTurn()
{
    struct Done {
        std::vector<PendingEdit>& pending;
        ~Done() { pending.clear(); }
    } done{m_pending};
    const CellRect rect = m_batchRect;
    if (m_pending.size() == 1) {
        editFormatsNow(rect, m_pending.front().key, m_pending.front().edit);
        return;
    }
    // The distinct ids of the rectangle's cells in the order a pass over them meets them first,
    // a cell with nothing stored counting as 0.
    std::vector<int>& ids = m_batchIds;
    ids.clear();
    auto note = [&ids](int id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    int last = -1;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const RowData* data = rowData(r);
        const int stored =
            data ? std::min(rect.right, static_cast<int>(data->formats.size())) : rect.left - 1;
        if (stored >= rect.left)
            last = eachChange(data->formats.data() + (rect.left - 1), stored - rect.left + 1, last,
                              note);
        if (stored < rect.right && last != 0) {
            last = 0;
            note(0);
        }
        if (!data && last == 0)
            break; // every later row is empty too
    }
    // Each edit in turn maps the ids as its own pass would: the default format first, then each
    // id as the pass would meet it, so that new formats are interned in the same order. results
    // follows ids: what each cell of that id has become so far.
    const size_t n = ids.size();
    ids.resize(2 * n);
    const auto results = ids.begin() + static_cast<ptrdiff_t>(n);
    std::copy(ids.begin(), results, results);
    bool touchesEmpty = false;
    for (const PendingEdit& step : m_pending) {
        FormatEditRun run(*this, step.key, step.edit);
        if (run.apply(0) != 0)
            touchesEmpty = true;
        for (size_t i = 0; i < n; ++i)
            results[static_cast<ptrdiff_t>(i)] = run.apply(results[static_cast<ptrdiff_t>(i)]);
    }
    // One pass over the cells, which a single edit touching the default format would extend.
    auto resultOf = [&](int id) {
        const auto at = std::find(ids.begin(), results, id);
        return at[static_cast<ptrdiff_t>(n)];
    };
    const int lastRow = touchesEmpty ? rect.bottom : std::min(rect.bottom, rowViewCount());
    for (int r = rect.top; r <= lastRow; ++r) {
        RowData& data = touchesEmpty ? touchRow(r) : m_rows[static_cast<size_t>(r - 1)];
        if (touchesEmpty && data.formats.size() < static_cast<size_t>(rect.right))
            data.formats.resize(static_cast<size_t>(rect.right), 0);
        const int lastColumn = std::min(rect.right, static_cast<int>(data.formats.size()));
        if (lastColumn < rect.left)
            continue; // the row holds no format as far as the range (perhaps none at all)
        int* cell = data.formats.data() + (rect.left - 1);
        int* const end = data.formats.data() + lastColumn;
        int lastId = -1;
        int lastResult = 0;
        for (; end - cell >= 4; cell += 4) {
            if (allFour(cell, lastId)) {
                setFour(cell, lastResult);
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                if (cell[k] != lastId) {
                    lastId = cell[k];
                    lastResult = resultOf(lastId);
                }
                cell[k] = lastResult;
            }
        }
        for (; cell < end; ++cell) {
            if (*cell != lastId) {
                lastId = *cell;
                lastResult = resultOf(lastId);
            }
            *cell = lastResult;
        }
    }
}

void Worksheet::editFormatsNow(const CellRect& rect, EditKey key, const FormatEditFn& edit)
{
    FormatEditRun cache(*this, key, edit);
    const bool touchesEmpty = cache.apply(0) != 0;
    if (touchesEmpty && rect == WholeSheet)
        throw errors::wholeSheetFormat();
    if (touchesEmpty) {
        for (int r = rect.top; r <= rect.bottom; ++r) {
            RowData& data = touchRow(r);
            if (data.formats.size() < static_cast<size_t>(rect.right))
                data.formats.resize(static_cast<size_t>(rect.right), 0);
            cache.applyTo(data.formats.data() + (rect.left - 1), rect.columns(), false);
        }
        return;
    }
    const int lastRow = std::min(rect.bottom, static_cast<int>(m_rows.size()));
    for (int r = rect.top; r <= lastRow; ++r) {
        RowData& data = m_rows[static_cast<size_t>(r - 1)];
        const int lastColumn = std::min(rect.right, static_cast<int>(data.formats.size()));
        if (lastColumn >= rect.left)
            cache.applyTo(data.formats.data() + (rect.left - 1), lastColumn - rect.left + 1, true);
    }
}

void Worksheet::editSide(const CellRect& rect, Side side, EditKey key, const BorderEditFn& edit)
{
    // Nothing to edit, or the neighbour of an edge on the sheet's first row or column: there is
    // no cell before them.
    if (rect.top > rect.bottom || rect.left > rect.right || rect.top < 1 || rect.left < 1)
        return;
    const int s = static_cast<int>(side);
    editFormats(rect, {key.op * 8 + s, key.value}, [&](CellFormat& f) { edit(sideOf(f, s)); });
}

void Worksheet::editBorders(const CellRect& rect, int index, EditKey key, const BorderEditFn& edit)
{
    const CellRect& r = rect;
    switch (index) {
    case xlDiagonalDown:
        editFormats(r, {key.op * 8 + 4, key.value}, [&](CellFormat& f) { edit(f.diagonalDown); });
        break;
    case xlDiagonalUp:
        editFormats(r, {key.op * 8 + 5, key.value}, [&](CellFormat& f) { edit(f.diagonalUp); });
        break;
    case xlEdgeLeft:
        editSide({r.top, r.left, r.bottom, r.left}, Side::Left, key, edit);
        editSide({r.top, r.left - 1, r.bottom, r.left - 1}, Side::Right, key, edit);
        break;
    case xlEdgeTop:
        editSide({r.top, r.left, r.top, r.right}, Side::Top, key, edit);
        editSide({r.top - 1, r.left, r.top - 1, r.right}, Side::Bottom, key, edit);
        break;
    case xlEdgeBottom:
        editSide({r.bottom, r.left, r.bottom, r.right}, Side::Bottom, key, edit);
        if (r.bottom < MaxRows)
            editSide({r.bottom + 1, r.left, r.bottom + 1, r.right}, Side::Top, key, edit);
        break;
    case xlEdgeRight:
        editSide({r.top, r.right, r.bottom, r.right}, Side::Right, key, edit);
        if (r.right < MaxColumns)
            editSide({r.top, r.right + 1, r.bottom, r.right + 1}, Side::Left, key, edit);
        break;
    case xlInsideVertical:
        editSide({r.top, r.left, r.bottom, r.right - 1}, Side::Right, key, edit);
        editSide({r.top, r.left + 1, r.bottom, r.right}, Side::Left, key, edit);
        break;
    case xlInsideHorizontal:
        editSide({r.top, r.left, r.bottom - 1, r.right}, Side::Bottom, key, edit);
        editSide({r.top + 1, r.left, r.bottom, r.right}, Side::Top, key, edit);
        break;
    default:
        break; // the index was checked by RangeBorder
    }
}

void Worksheet::setCellEdge(int row, int column, Side side, const Border& border)
{
    makePendingEdits();
    if (!fx::onSheet(row, column))
        return;
    const int s = static_cast<int>(side);
    const int id = formatId(row, column);
    if (sideOf(m_formats.at(id), s) == border)
        return;
    const qint64 packed = static_cast<qint64>(static_cast<quint16>(border.lineStyle)) |
                          static_cast<qint64>(static_cast<quint16>(border.weight)) << 16 |
                          static_cast<qint64>(static_cast<quint16>(border.colorIndex)) << 32;
    const FormatEditFn edit = [&](CellFormat& f) { sideOf(f, s) = border; };
    FormatEditRun run(*this, {OpLineSet * 8 + s, packed}, edit);
    const int edited = run.apply(id);
    RowData& data = touchRow(row);
    if (data.formats.size() < static_cast<size_t>(column))
        data.formats.resize(static_cast<size_t>(column), 0);
    data.formats[static_cast<size_t>(column - 1)] = edited;
}

// --- values and merging ---------------------------------------------------------------------

void Worksheet::writeValue(const CellRect& rect, const CellValue& value,
                           std::shared_ptr<const fx::Formula> formula)
{
    makePendingEdits();
    // A formula is read before anything changes: one that cannot be read leaves the sheet as
    // it was.
    if (value.kind != CellValue::Kind::Formula)
        formula = nullptr;
    else if (!formula)
        formula = parseFormula(value.formula);
    if (value.isEmpty()) {
        // Emptying any cell of a merged area empties the area, whose value is in its top-left.
        eraseValues(rect, false);
        for (int id : m_merges.intersecting(rect)) {
            const CellRect& area = m_merges.area(id);
            eraseValues({area.top, area.left, area.top, area.left}, false);
        }
        return;
    }
    if (rect == WholeSheet)
        throw errors::wholeSheetFormat();
    for (int r = rect.top; r <= rect.bottom; ++r) {
        for (int c = rect.left; c <= rect.right; ++c) {
            CellRef target{r, c};
            if (const auto area = m_merges.areaAt(r, c))
                target = {area->top, area->left};
            touchRow(target.row).values[target.column] = value;
            if (formula)
                noteFormula(target, formula);
            else
                forgetFormulas({target.row, target.column, target.row, target.column}, false);
        }
    }
}

void Worksheet::eraseValues(const CellRect& rect, bool keepTopLeft)
{
    forgetFormulas(rect, keepTopLeft);
    const int lastRow = std::min(rect.bottom, static_cast<int>(m_rows.size()));
    for (int r = rect.top; r <= lastRow; ++r) {
        auto& values = m_rows[static_cast<size_t>(r - 1)].values;
        if (!values.holdsAny(rect.left, rect.right))
            continue; // nothing to erase: a shared row stays shared
        for (auto it = values.lower_bound(rect.left);
             it != values.end() && it->first <= rect.right;) {
            if (keepTopLeft && r == rect.top && it->first == rect.left)
                ++it;
            else
                it = values.erase(it);
        }
    }
}

void Worksheet::merge(const CellRect& rect)
{
    makePendingEdits();
    const CellRect area = m_merges.widen(rect);
    for (int id : m_merges.intersecting(area))
        m_merges.remove(id);
    if (area.rows() == 1 && area.columns() == 1)
        return;
    eraseValues(area, true);
    m_merges.add(area);
}

void Worksheet::unmerge(const CellRect& rect)
{
    makePendingEdits();
    for (int id : m_merges.intersecting(rect))
        m_merges.remove(id);
}

void Worksheet::clear(const CellRect& rect)
{
    makePendingEdits();
    if (rect == WholeSheet) {
        m_rows.clear();
        m_merges.clear();
        return;
    }
    unmerge(rect);
    eraseValues(rect, false);
    const int lastRow = std::min(rect.bottom, static_cast<int>(m_rows.size()));
    for (int r = rect.top; r <= lastRow; ++r) {
        auto& formats = m_rows[static_cast<size_t>(r - 1)].formats;
        const int lastColumn = std::min(rect.right, static_cast<int>(formats.size()));
        for (int c = rect.left; c <= lastColumn; ++c)
            formats[static_cast<size_t>(c - 1)] = 0;
    }
    // The rectangle's outline goes with it: the neighbours' edges facing it are the same lines.
    const auto none = [](Border& b) { b = Border{}; };
    const EditKey key{OpLineClear, 0};
    editSide({rect.top, rect.left - 1, rect.bottom, rect.left - 1}, Side::Right, key, none);
    if (rect.right < MaxColumns)
        editSide({rect.top, rect.right + 1, rect.bottom, rect.right + 1}, Side::Left, key, none);
    editSide({rect.top - 1, rect.left, rect.top - 1, rect.right}, Side::Bottom, key, none);
    if (rect.bottom < MaxRows)
        editSide({rect.bottom + 1, rect.left, rect.bottom + 1, rect.right}, Side::Top, key, none);
}

// --- selection, clipboard -------------------------------------------------------------------

void Worksheet::select(const CellRect& rect)
{
    makePendingEdits();
    m_selection = rect == WholeSheet ? rect : m_merges.widen(rect);
    m_active = {m_selection.top, m_selection.left};
}

void Worksheet::copy(const CellRect& rect)
{
    makePendingEdits();
    Clip clip;
    clip.rows = rect.rows();
    clip.columns = rect.columns();
    clip.left = rect.left;
    const int lastRow = std::min(rect.bottom, static_cast<int>(m_rows.size()));
    clip.formats.resize(static_cast<size_t>(std::max(0, lastRow - rect.top + 1)));
    clip.values.resize(clip.formats.size());
    for (int r = rect.top; r <= lastRow; ++r) {
        const RowData& data = m_rows[static_cast<size_t>(r - 1)];
        const int lastColumn = std::min(rect.right, static_cast<int>(data.formats.size()));
        auto& formats = clip.formats[static_cast<size_t>(r - rect.top)];
        for (int c = rect.left; c <= lastColumn; ++c) {
            const int id = data.formats[static_cast<size_t>(c - 1)];
            if (id != 0) {
                formats.resize(static_cast<size_t>(c - rect.left + 1), 0);
                formats.back() = id;
            }
        }
        const auto first = data.values.lower_bound(rect.left);
        auto last = first;
        while (last != data.values.end() && last->first <= rect.right)
            ++last;
        if (first != last)
            clip.values[static_cast<size_t>(r - rect.top)] =
                std::make_shared<const RowValues::Items>(first, last, m_memory.resource());
    }
    // Merged areas reaching out of the rectangle are copied as far as they lie in it.
    for (int id : m_merges.intersecting(rect)) {
        const CellRect& a = m_merges.area(id);
        const CellRect part{
            std::max(a.top, rect.top) - rect.top, std::max(a.left, rect.left) - rect.left,
            std::min(a.bottom, rect.bottom) - rect.top, std::min(a.right, rect.right) - rect.left};
        if (part.rows() > 1 || part.columns() > 1)
            clip.merges.push_back(part);
    }
    m_clip = std::move(clip);
}

void Worksheet::Paste()
{
    checkOpen();
    makePendingEdits();
    if (!m_clip)
        throw errors::nothingCopied();
    const Clip& clip = *m_clip;
    const CellRect sel = m_selection;
    CellRect dest;
    if (sel.rows() == clip.rows && sel.columns() == clip.columns) {
        dest = sel;
    } else if (sel.rows() == 1 && sel.columns() == 1) {
        if (sel.top + clip.rows - 1 > MaxRows || sel.left + clip.columns - 1 > MaxColumns)
            throw errors::pasteOutsideSheet();
        dest = {sel.top, sel.left, sel.top + clip.rows - 1, sel.left + clip.columns - 1};
    } else {
        throw errors::pasteShape(QStringLiteral("%1 行 × %2 列").arg(clip.rows).arg(clip.columns),
                                 rectAddress(sel));
    }
    const std::vector<int> replaced = m_merges.intersecting(dest);
    for (int id : replaced) {
        if (!holds(dest, m_merges.area(id)))
            throw errors::partOfMergedArea(rectAddress(m_merges.area(id)));
    }

    for (int id : replaced)
        m_merges.remove(id);
    eraseValues(dest, false);
    for (int i = 0; i < clip.rows; ++i) {
        const int r = dest.top + i;
        const std::vector<int>* source = static_cast<size_t>(i) < clip.formats.size()
                                             ? &clip.formats[static_cast<size_t>(i)]
                                             : nullptr;
        if (source && !source->empty()) {
            auto& formats = touchRow(r).formats;
            if (formats.size() < static_cast<size_t>(dest.right)) {
                // Room for the right neighbour too, whose left edge is set below: growing by
                // that one column would otherwise double the row's storage.
                formats.reserve(static_cast<size_t>(std::min(dest.right + 1, MaxColumns)));
                formats.resize(static_cast<size_t>(dest.right), 0);
            }
            auto out = formats.begin() + (dest.left - 1);
            std::copy(source->begin(), source->end(), out);
            std::fill(out + static_cast<ptrdiff_t>(source->size()), formats.begin() + dest.right,
                      0);
        } else if (const RowData* data = rowData(r)) {
            auto& formats = m_rows[static_cast<size_t>(r - 1)].formats;
            const int lastColumn = std::min(dest.right, static_cast<int>(data->formats.size()));
            for (int c = dest.left; c <= lastColumn; ++c)
                formats[static_cast<size_t>(c - 1)] = 0;
        }
    }
    for (size_t i = 0; i < clip.values.size(); ++i) {
        if (!clip.values[i])
            continue;
        RowValues& values = touchRow(dest.top + static_cast<int>(i)).values;
        if (dest.left == clip.left && values.empty())
            values.share(clip.values[i]); // a copy only once one of the rows changes
        else
            values.insertShifted(*clip.values[i], dest.left - clip.left);
    }
    notePastedFormulas(dest);
    for (const CellRect& part : clip.merges) {
        m_merges.add({dest.top + part.top, dest.left + part.left, dest.top + part.bottom,
                      dest.left + part.right});
    }
    // The pasted cells' outer edges are also their neighbours' edges.
    for (int r = dest.top; r <= dest.bottom; ++r) {
        setCellEdge(r, dest.left - 1, Side::Right, cellFormat(r, dest.left).left);
        setCellEdge(r, dest.right + 1, Side::Left, cellFormat(r, dest.right).right);
    }
    for (int c = dest.left; c <= dest.right; ++c) {
        setCellEdge(dest.top - 1, c, Side::Bottom, cellFormat(dest.top, c).top);
        setCellEdge(dest.bottom + 1, c, Side::Top, cellFormat(dest.bottom, c).bottom);
    }
    m_selection = dest;
    m_active = {dest.top, dest.left};
}

// --- sizes ----------------------------------------------------------------------------------

void Worksheet::setColumnWidth(const CellRect& rect, double width)
{
    makePendingEdits();
    if (rect == WholeSheet) {
        m_defaultColumnWidth = width;
        m_columnWidths.clear();
        return;
    }
    for (int c = rect.left; c <= rect.right; ++c) {
        if (width == m_defaultColumnWidth)
            m_columnWidths.erase(c);
        else
            m_columnWidths[c] = width;
    }
}

void Worksheet::setRowHeight(const CellRect& rect, double height)
{
    makePendingEdits();
    if (rect == WholeSheet) {
        m_defaultRowHeight = height;
        m_rowHeights.clear();
        return;
    }
    for (int r = rect.top; r <= rect.bottom; ++r) {
        if (height == m_defaultRowHeight)
            m_rowHeights.erase(r);
        else
            m_rowHeights[r] = height;
    }
}

// --- format edit batches --------------------------------------------------------------------

FormatEditBatch::FormatEditBatch(const wb::Range& range) : m_sheet(&range.sheet())
{
    m_sheet->makePendingEdits(); // an earlier batch's, should one still be open
    m_sheet->m_batchOpen = true;
    m_sheet->m_batchRect = range.rect();
}

FormatEditBatch::~FormatEditBatch()
{
    if (!m_sheet->m_batchOpen)
        return;
    // Left early by an error: the settings made before it stay made, as they would have been
    // one by one.
    m_sheet->m_batchOpen = false;
    try {
        m_sheet->makePendingEdits();
    } catch (...) { // NOLINT(bugprone-empty-catch): the error that left is the one to report
    }
}

void FormatEditBatch::finish()
{
    m_sheet->m_batchOpen = false;
    m_sheet->makePendingEdits();
}

} // namespace wb
