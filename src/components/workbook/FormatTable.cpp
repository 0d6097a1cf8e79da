// Interning of cell formats.
#include "FormatTable.h"

#include <QHash>

#include <functional>

namespace wb {

namespace {

inline void mix(size_t& seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline void mixBorder(size_t& seed, const Border& border)
{
    mix(seed, static_cast<size_t>(border.lineStyle) * 31u + static_cast<size_t>(border.weight));
    mix(seed, static_cast<size_t>(border.colorIndex));
}

} // namespace

size_t CellFormatHash::operator()(const CellFormat& f) const noexcept
{
    size_t seed = qHash(f.font.name);
    mix(seed, std::hash<double>{}(f.font.size));
    const unsigned flags = (f.font.bold ? 1u : 0u) | (f.font.italic ? 2u : 0u) |
                           (f.font.strikethrough ? 4u : 0u) | (f.font.superscript ? 8u : 0u) |
                           (f.font.subscript ? 16u : 0u) | (f.font.outline ? 32u : 0u) |
                           (f.font.shadow ? 64u : 0u) | (f.alignment.wrapText ? 128u : 0u) |
                           (f.alignment.shrinkToFit ? 256u : 0u);
    mix(seed, flags);
    mix(seed, static_cast<size_t>(f.font.underline));
    mix(seed, static_cast<size_t>(f.font.colorIndex));
    mixBorder(seed, f.left);
    mixBorder(seed, f.top);
    mixBorder(seed, f.bottom);
    mixBorder(seed, f.right);
    mixBorder(seed, f.diagonalDown);
    mixBorder(seed, f.diagonalUp);
    mix(seed,
        static_cast<size_t>(f.interior.colorIndex) * 7u + static_cast<size_t>(f.interior.pattern));
    mix(seed, static_cast<size_t>(f.alignment.horizontal));
    mix(seed, static_cast<size_t>(f.alignment.vertical));
    mix(seed, static_cast<size_t>(f.alignment.orientation) * 17u +
                  static_cast<size_t>(f.alignment.indent));
    mix(seed, qHash(f.numberFormat));
    return seed;
}

FormatTable::FormatTable()
{
    m_formats.emplace_back();
    m_ids.emplace(m_formats.front(), 0);
}

int FormatTable::intern(const CellFormat& format)
{
    const auto found = m_ids.find(format);
    if (found != m_ids.end())
        return found->second;
    const int id = count();
    m_formats.push_back(format);
    m_ids.emplace(format, id);
    return id;
}

} // namespace wb
