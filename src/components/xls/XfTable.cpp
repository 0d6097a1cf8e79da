// The sheet's cell formats as the file's FONT, FORMAT and XF records.
#include "XfTable.h"

#include "QxError.h"
#include "SheetContent.h"

#include <algorithm>
#include <cstring>

namespace xls {

namespace {

constexpr int AutomaticColour = 64;  // system window text colour
constexpr int BackgroundColour = 65; // system window background colour

// The rotation byte: 0 to 90 counter-clockwise (reading upward at 90), 91 to 180 clockwise,
// 255 letters stacked.
std::uint8_t rotationCode(wb::Orientation orientation)
{
    const wb::Orientation kept = wb::cellOrientation(orientation).value_or(wb::Orientation{0});
    if (kept == wb::Orientation::Vertical)
        return 255;
    const int degrees = static_cast<int>(kept);
    return std::uint8_t(degrees >= 0 ? degrees : 90 - degrees);
}

QByteArray xfKey(const XfData& xf)
{
    QByteArray key;
    key.resize(20);
    char* p = key.data();
    std::memcpy(p, &xf.font, 2);
    std::memcpy(p + 2, &xf.numberFormat, 2);
    p[4] = char(xf.style);
    p[5] = char(xf.alignment);
    p[6] = char(xf.rotation);
    p[7] = char(xf.indentShrink);
    p[8] = char(xf.usedAttributes);
    p[9] = 0;
    std::memcpy(p + 10, &xf.border1, 4);
    std::memcpy(p + 14, &xf.border2, 4);
    std::memcpy(p + 18, &xf.fillColours, 2);
    return key;
}

} // namespace

XfData cellXf(const wb::CellFormat& format, std::uint16_t font, std::uint16_t numberFormat)
{
    XfData xf;
    xf.font = font;
    xf.numberFormat = numberFormat;

    const wb::Alignment& a = format.alignment;
    xf.alignment = std::uint8_t(wb::fileCode(a.horizontal) | (a.wrapText ? 0x08 : 0) |
                                (wb::fileCode(a.vertical) << 4));
    xf.rotation = rotationCode(a.orientation);
    xf.indentShrink = std::uint8_t(std::clamp(a.indent, 0, 15) | (a.shrinkToFit ? 0x10 : 0));

    auto edge = [](const wb::Border& b, int& style, int& colour) {
        style = wb::fileLineStyle(b.lineStyle, b.weight);
        colour = style ? fileColour(b.colorIndex, AutomaticColour) : 0;
    };
    int left, leftColour, right, rightColour, top, topColour, bottom, bottomColour;
    edge(format.left, left, leftColour);
    edge(format.right, right, rightColour);
    edge(format.top, top, topColour);
    edge(format.bottom, bottom, bottomColour);
    // The file has one style and colour for both diagonals; the downward one wins when both are
    // drawn differently.
    int down, downColour, up, upColour;
    edge(format.diagonalDown, down, downColour);
    edge(format.diagonalUp, up, upColour);
    const int diagonalFlags = (down ? 1 : 0) | (up ? 2 : 0);
    const int diagonal = down ? down : up;
    const int diagonalColour = down ? downColour : upColour;

    xf.border1 = std::uint32_t(left) | std::uint32_t(right) << 4 | std::uint32_t(top) << 8 |
                 std::uint32_t(bottom) << 12 | std::uint32_t(leftColour) << 16 |
                 std::uint32_t(rightColour) << 23 | std::uint32_t(diagonalFlags) << 30;

    int pattern = 0;
    int patternColour = AutomaticColour, background = BackgroundColour;
    const wb::Interior& in = format.interior;
    if (wb::isPaletteColor(in.colorIndex))
        pattern = wb::fileCode(in.pattern);
    if (pattern == 1) {
        patternColour = fileColour(in.colorIndex, AutomaticColour); // a solid fill's colour
    } else if (pattern > 1) {
        background = fileColour(in.colorIndex, BackgroundColour);
    }
    xf.border2 = std::uint32_t(topColour) | std::uint32_t(bottomColour) << 7 |
                 std::uint32_t(diagonalColour) << 14 | std::uint32_t(diagonal) << 21 |
                 std::uint32_t(pattern) << 26;
    xf.fillColours = std::uint16_t(patternColour | background << 7);

    // A cell XF marks what it sets apart from its parent, the Normal style.
    const XfData normal;
    std::uint8_t used = 0;
    if (xf.numberFormat != normal.numberFormat)
        used |= 0x04;
    if (xf.font != normal.font)
        used |= 0x08;
    if (xf.alignment != normal.alignment || xf.rotation != normal.rotation ||
        xf.indentShrink != normal.indentShrink)
        used |= 0x10;
    if (xf.border1 != 0 || (xf.border2 & 0x03FFFFFF) != 0)
        used |= 0x20;
    if (pattern != 0)
        used |= 0x40;
    xf.usedAttributes = used;
    return xf;
}

XfTable::XfTable(const wb::SheetContent& sheet)
    : m_sheet(sheet), m_xfOfFormat(std::size_t(std::max(sheet.formatCount(), 0)), -1)
{
    m_fonts.assign(4, sheet.standardFont());

    // The style XFs of a new workbook: Normal, then the outline level styles.
    static constexpr std::uint16_t styleFonts[15] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint16_t f : styleFonts) {
        XfData xf;
        xf.font = f;
        xf.style = true;
        xf.usedAttributes = m_xfs.empty() ? 0x00 : 0xF4; // only the font belongs to these styles
        m_xfs.push_back(xf);
    }
    const XfData defaultCell;
    m_xfs.push_back(defaultCell);
    m_xfIndex.insert(xfKey(defaultCell), std::uint16_t(DefaultCellXf));
}

std::uint16_t XfTable::fontIndex(const wb::Font& font)
{
    if (font == m_sheet.standardFont())
        return 0;
    for (std::size_t i = 4; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == font)
            return std::uint16_t(i + 1);
    }
    m_fonts.push_back(font);
    return std::uint16_t(m_fonts.size()); // record i is font i + 1 from the fifth record on
}

std::uint16_t XfTable::addFormat(int formatId)
{
    const wb::CellFormat& format = m_sheet.format(formatId);
    const XfData xf =
        cellXf(format, fontIndex(format.font), m_numberFormats.indexOf(format.numberFormat));
    const QByteArray key = xfKey(xf);
    auto it = m_xfIndex.constFind(key);
    std::uint16_t index;
    if (it != m_xfIndex.constEnd()) {
        index = *it;
    } else {
        if (int(m_xfs.size()) >= MaxXfs) {
            throw qx::Error(QStringLiteral("書式の種類が %1 を超えるため、ブックを保存できません。")
                                .arg(MaxXfs));
        }
        index = std::uint16_t(m_xfs.size());
        m_xfs.push_back(xf);
        m_xfIndex.insert(key, index);
    }
    m_xfOfFormat[std::size_t(formatId)] = index;
    return index;
}

} // namespace xls
