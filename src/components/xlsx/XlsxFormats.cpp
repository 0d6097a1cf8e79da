// The sheet's cell formats as libxlsxwriter formats.
#include "XlsxFormats.h"

#include "QxError.h"
#include "SheetContent.h"
#include "StandardPalette.h"

#include <QByteArray>

#include <array>

namespace xlsx {

namespace {

// libxlsxwriter reads the colour 0x000000 as "not set"; black has a value of its own.
lxw_color_t libraryColour(int rgb)
{
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// The fields libxlsxwriter keeps in fixed buffers of LXW_FORMAT_FIELD_LEN bytes, NUL included.
QByteArray fieldText(const QString& text, const QString& what)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() >= LXW_FORMAT_FIELD_LEN) {
        throw qx::Error(QStringLiteral("%1「%2…」が長すぎるため、ブックを保存できません。")
                            .arg(what, text.left(20)));
    }
    return utf8;
}

void setFont(lxw_format* f, const wb::Font& font)
{
    format_set_font_name(f, fieldText(font.name, QStringLiteral("フォント名")).constData());
    if (font.size < LXW_MIN_FONT_SIZE || font.size > LXW_MAX_FONT_SIZE) {
        throw qx::Error(
            QStringLiteral("フォントサイズ %1 はブックに保存できません。").arg(font.size));
    }
    format_set_font_size(f, font.size);
    if (font.bold)
        format_set_bold(f);
    if (font.italic)
        format_set_italic(f);
    if (font.strikethrough)
        format_set_font_strikeout(f);
    if (font.superscript)
        format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
    else if (font.subscript)
        format_set_font_script(f, LXW_FONT_SUBSCRIPT);
    if (font.outline)
        format_set_font_outline(f);
    if (font.shadow)
        format_set_font_shadow(f);
    switch (font.underline) {
    case wb::Underline::Single:
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
        break;
    case wb::Underline::Double:
        format_set_underline(f, LXW_UNDERLINE_DOUBLE);
        break;
    case wb::Underline::SingleAccounting:
        format_set_underline(f, LXW_UNDERLINE_SINGLE_ACCOUNTING);
        break;
    case wb::Underline::DoubleAccounting:
        format_set_underline(f, LXW_UNDERLINE_DOUBLE_ACCOUNTING);
        break;
    case wb::Underline::None:
        break;
    }
    if (const int rgb = paletteColour(font.colorIndex); rgb >= 0)
        format_set_font_color(f, libraryColour(rgb));
}

// The two formats number horizontal alignments alike, general being the library's "none".
static_assert(LXW_ALIGN_NONE == 0 && LXW_ALIGN_LEFT == 1 && LXW_ALIGN_CENTER == 2 &&
              LXW_ALIGN_RIGHT == 3 && LXW_ALIGN_FILL == 4 && LXW_ALIGN_JUSTIFY == 5 &&
              LXW_ALIGN_CENTER_ACROSS == 6 && LXW_ALIGN_DISTRIBUTED == 7);

std::uint8_t horizontalAlignment(wb::HorizontalAlignment horizontal)
{
    return std::uint8_t(wb::fileCode(horizontal));
}

std::uint8_t verticalAlignment(wb::VerticalAlignment vertical)
{
    switch (vertical) {
    case wb::VerticalAlignment::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case wb::VerticalAlignment::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case wb::VerticalAlignment::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case wb::VerticalAlignment::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    case wb::VerticalAlignment::Bottom: // the file's default
        break;
    }
    return LXW_ALIGN_NONE;
}

// libxlsxwriter's rotation: -90 to 90 degrees (90 reads upward), 270 for stacked letters.
int rotation(wb::Orientation orientation)
{
    const wb::Orientation kept = wb::cellOrientation(orientation).value_or(wb::Orientation{0});
    return kept == wb::Orientation::Vertical ? 270 : static_cast<int>(kept);
}

// The two formats number line styles and fill patterns alike.
static_assert(LXW_BORDER_THIN == 1 && LXW_BORDER_MEDIUM == 2 && LXW_BORDER_DASHED == 3 &&
              LXW_BORDER_DOTTED == 4 && LXW_BORDER_THICK == 5 && LXW_BORDER_DOUBLE == 6 &&
              LXW_BORDER_HAIR == 7 && LXW_BORDER_MEDIUM_DASHED == 8 && LXW_BORDER_DASH_DOT == 9 &&
              LXW_BORDER_MEDIUM_DASH_DOT == 10 && LXW_BORDER_DASH_DOT_DOT == 11 &&
              LXW_BORDER_MEDIUM_DASH_DOT_DOT == 12 && LXW_BORDER_SLANT_DASH_DOT == 13);
static_assert(LXW_PATTERN_SOLID == 1 && LXW_PATTERN_MEDIUM_GRAY == 2 &&
              LXW_PATTERN_DARK_GRAY == 3 && LXW_PATTERN_LIGHT_GRAY == 4 &&
              LXW_PATTERN_DARK_HORIZONTAL == 5 && LXW_PATTERN_LIGHT_TRELLIS == 16 &&
              LXW_PATTERN_GRAY_125 == 17 && LXW_PATTERN_GRAY_0625 == 18);

std::uint8_t fillPattern(wb::Pattern pattern)
{
    return std::uint8_t(wb::fileCode(pattern));
}

std::uint8_t borderStyle(const wb::Border& border)
{
    return std::uint8_t(wb::fileLineStyle(border.lineStyle, border.weight));
}

bool filled(const wb::Interior& in)
{
    return paletteColour(in.colorIndex) >= 0 && fillPattern(in.pattern) != LXW_PATTERN_NONE;
}

bool bordered(const wb::CellFormat& f)
{
    for (const wb::Border* b :
         {&f.left, &f.top, &f.bottom, &f.right, &f.diagonalDown, &f.diagonalUp}) {
        if (borderStyle(*b) != LXW_BORDER_NONE)
            return true;
    }
    return false;
}

void setBorders(lxw_format* f, const wb::CellFormat& format)
{
    struct Edge {
        const wb::Border& border;
        void (*style)(lxw_format*, std::uint8_t);
        void (*colour)(lxw_format*, lxw_color_t);
    };
    const Edge edges[] = {
        {format.left, format_set_left, format_set_left_color},
        {format.right, format_set_right, format_set_right_color},
        {format.top, format_set_top, format_set_top_color},
        {format.bottom, format_set_bottom, format_set_bottom_color},
    };
    for (const Edge& e : edges) {
        const std::uint8_t style = borderStyle(e.border);
        if (style == LXW_BORDER_NONE)
            continue;
        e.style(f, style);
        if (const int rgb = paletteColour(e.border.colorIndex); rgb >= 0)
            e.colour(f, libraryColour(rgb));
    }
    // The file has one style and colour for both diagonals; the downward one wins when both are
    // drawn differently.
    const std::uint8_t down = borderStyle(format.diagonalDown);
    const std::uint8_t up = borderStyle(format.diagonalUp);
    if (down == LXW_BORDER_NONE && up == LXW_BORDER_NONE)
        return;
    format_set_diag_type(f, down && up ? LXW_DIAGONAL_BORDER_UP_DOWN
                            : down     ? LXW_DIAGONAL_BORDER_DOWN
                                       : LXW_DIAGONAL_BORDER_UP);
    const wb::Border& diagonal = down ? format.diagonalDown : format.diagonalUp;
    format_set_diag_border(f, down ? down : up);
    if (const int rgb = paletteColour(diagonal.colorIndex); rgb >= 0)
        format_set_diag_color(f, libraryColour(rgb));
}

} // namespace

int paletteColour(wb::ColorIndex colorIndex)
{
    return wb::paletteRgb(colorIndex);
}

XlsxFormats::XlsxFormats(lxw_workbook* workbook, const wb::SheetContent& sheet)
    : m_workbook(workbook), m_sheet(sheet),
      m_formats(std::size_t(std::max(sheet.formatCount(), 0)), nullptr),
      m_made(m_formats.size(), false), m_shows(m_formats.size(), false)
{
    // libxlsxwriter makes the default format first, with its own default font, and offers no
    // call to change it: its font fields are set here, before the file's font table is built.
    lxw_format* normal = STAILQ_FIRST(workbook->formats);
    if (!normal)
        throw qx::Error(QStringLiteral("ブックの書式を作成できませんでした。"));
    setFont(normal, sheet.standardFont());
    // A font scheme would put the theme's font in place of this one.
    format_set_font_scheme(normal, "");
}

void XlsxFormats::make(int id)
{
    const wb::CellFormat& format = m_sheet.format(id);
    const auto i = std::size_t(id);
    m_made[i] = true;
    const bool standardFont = format.font == m_sheet.standardFont();
    m_shows[i] = !standardFont || bordered(format) || filled(format.interior);

    wb::CellFormat normal;
    normal.font = m_sheet.standardFont();
    if (format == normal)
        return;

    lxw_format* f = workbook_add_format(m_workbook);
    if (!f)
        throw qx::Error(QStringLiteral("メモリが足りないため、ブックの書式を作成できません。"));
    setFont(f, format.font);
    format_set_font_scheme(f, "");

    const wb::Alignment& a = format.alignment;
    if (const std::uint8_t h = horizontalAlignment(a.horizontal); h != LXW_ALIGN_NONE)
        format_set_align(f, h);
    if (const std::uint8_t v = verticalAlignment(a.vertical); v != LXW_ALIGN_NONE)
        format_set_align(f, v);
    if (a.wrapText)
        format_set_text_wrap(f);
    if (const int r = rotation(a.orientation); r != 0)
        format_set_rotation(f, std::int16_t(r));
    if (a.indent > 0)
        format_set_indent(f, std::uint8_t(std::min(a.indent, 15)));
    if (a.shrinkToFit)
        format_set_shrink(f);

    setBorders(f, format);
    if (filled(format.interior)) {
        format_set_pattern(f, fillPattern(format.interior.pattern));
        format_set_bg_color(f, libraryColour(paletteColour(format.interior.colorIndex)));
    }

    if (!format.numberFormat.isEmpty() &&
        format.numberFormat.compare(u"General", Qt::CaseInsensitive) != 0) {
        format_set_num_format(
            f, fieldText(format.numberFormat, QStringLiteral("表示形式")).constData());
    }
    m_formats[i] = f;
}

} // namespace xlsx
