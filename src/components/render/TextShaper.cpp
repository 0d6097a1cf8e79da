// Shaped cell texts and their batches.
#include "TextShaper.h"

#include "FontSetup.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <mutex>

namespace render {

namespace {

// Texts that need a fallback font are laid out at this pixel size and scaled to the cell's.
constexpr int kLayoutPixels = 100;

} // namespace

int TextShaper::add(QRawFont raw, QFont query, double size)
{
    raw.setPixelSize(size);
    FontEntry entry;
    entry.ascent = raw.ascent();
    entry.descent = raw.descent();
    entry.raw = std::move(raw);
    entry.query = std::move(query);
    entry.size = size;
    m_fonts.push_back(std::move(entry));
    return int(m_fonts.size()) - 1;
}

int TextShaper::font(const wb::Font& font)
{
    static std::once_flag substitutes;
    std::call_once(substitutes, [] { installFontSubstitutes(); });

    const auto key =
        std::make_tuple(font.name, int(std::lround(font.size * 1000.0)), font.bold, font.italic);
    const auto found = m_cellFonts.find(key);
    if (found != m_cellFonts.end())
        return found->second;
    QFont query(font.name);
    query.setBold(font.bold);
    query.setItalic(font.italic);
    query.setHintingPreference(QFont::PreferNoHinting);
    query.setPixelSize(kLayoutPixels);
    const int id = add(QRawFont::fromFont(query), query, std::max(0.01, font.size));
    m_cellFonts.emplace(key, id);
    return id;
}

int TextShaper::scaled(int font, double factor)
{
    if (std::abs(factor - 1.0) < 1e-6)
        return font;
    const auto key = std::make_pair(font, int(std::lround(factor * 10000.0)));
    const auto found = m_scaled.find(key);
    if (found != m_scaled.end())
        return found->second;
    const FontEntry& base = m_fonts[std::size_t(font)];
    const int id = add(base.raw, base.query, base.size * factor);
    m_scaled.emplace(key, id);
    return id;
}

const TextShaper::Shaped& TextShaper::shape(const QString& text, int font)
{
    TextKey key{text, font};
    const auto found = m_texts.find(key);
    if (found != m_texts.end())
        return found->second;

    const QRawFont& raw = m_fonts[std::size_t(font)].raw;
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    Shaped shaped;
    if (glyphs.contains(0u)) {
        shaped = shapeWithFallback(text, font);
    } else {
        const QList<QPointF> advances =
            raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        Run run;
        run.font = font;
        run.glyphs = glyphs;
        run.positions.reserve(glyphs.size());
        double x = 0.0;
        for (const QPointF& advance : advances) {
            run.positions.append(QPointF(x, 0.0));
            x += advance.x();
        }
        shaped.width = x;
        shaped.runs.push_back(std::move(run));
    }
    return m_texts.emplace(std::move(key), std::move(shaped)).first->second;
}

// Characters the cell's font lacks: Qt's own layout picks fallback fonts for them.
TextShaper::Shaped TextShaper::shapeWithFallback(const QString& text, int font)
{
    // Copies, not a reference into m_fonts: add() below may move every entry.
    const QFont query = m_fonts[std::size_t(font)].query;
    const double scale = m_fonts[std::size_t(font)].size / kLayoutPixels;
    QTextLayout layout(text, query);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLeadingIncluded(false);
    layout.endLayout();

    Shaped shaped;
    if (!line.isValid())
        return shaped;
    shaped.width = line.naturalTextWidth() * scale;
    const double baseline = line.ascent();
    for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
        QRawFont raw = glyphRun.rawFont();
        int id = -1;
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            QRawFont atLayoutSize = m_fonts[i].raw;
            atLayoutSize.setPixelSize(raw.pixelSize());
            if (std::abs(m_fonts[i].size - raw.pixelSize() * scale) < 1e-6 && atLayoutSize == raw) {
                id = int(i);
                break;
            }
        }
        if (id < 0)
            id = add(raw, query, raw.pixelSize() * scale);
        Run run;
        run.font = id;
        run.glyphs = glyphRun.glyphIndexes();
        for (const QPointF& p : glyphRun.positions())
            run.positions.append(QPointF(p.x() * scale, (p.y() - baseline) * scale));
        shaped.runs.push_back(std::move(run));
    }
    return shaped;
}

GlyphBatches::Batch& GlyphBatches::batchFor(int font, QRgb color, int rotation)
{
    const auto key = std::make_tuple(font, color, rotation);
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return m_batches[found->second];
    m_index.emplace(key, m_batches.size());
    Batch& batch = m_batches.emplace_back();
    batch.font = font;
    batch.color = color;
    batch.rotation = rotation;
    return batch;
}

void GlyphBatches::add(const TextShaper::Shaped& text, double factor, QPointF origin, int rotation,
                       QColor color, const QRectF* clip)
{
    const QRgb rgb = color.rgba();
    for (const TextShaper::Run& run : text.runs) {
        const int font = m_shaper.scaled(run.font, factor);
        Batch* batch = nullptr;
        if (clip) {
            batch = &m_clipped.emplace_back();
            batch->font = font;
            batch->color = rgb;
            batch->rotation = rotation;
            batch->clip = *clip;
        } else {
            batch = &batchFor(font, rgb, rotation);
        }
        batch->glyphs += run.glyphs;
        for (const QPointF& p : run.positions) {
            const double along = p.x() * factor;
            const double below = p.y() * factor;
            // Each batch is drawn in a frame turned by its rotation: upward text in a frame
            // turned by -90 degrees, where a page point (x, y) is (-y, x); downward text in one
            // turned by 90 degrees, where it is (y, -x).
            if (rotation == 90)
                batch->positions.append(QPointF(along - origin.y(), origin.x() + below));
            else if (rotation == -90)
                batch->positions.append(QPointF(origin.y() + along, below - origin.x()));
            else
                batch->positions.append(QPointF(origin.x() + along, origin.y() + below));
        }
    }
}

void GlyphBatches::drawBatch(QPainter& painter, const Batch& batch) const
{
    if (batch.glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_shaper.rawFont(batch.font));
    run.setGlyphIndexes(batch.glyphs);
    run.setPositions(batch.positions);
    painter.setPen(QColor::fromRgba(batch.color));
    const bool turned = batch.rotation != 0 || !batch.clip.isNull();
    if (turned) {
        painter.save();
        if (!batch.clip.isNull())
            painter.setClipRect(batch.clip, Qt::IntersectClip);
        if (batch.rotation != 0)
            painter.rotate(-batch.rotation);
    }
    painter.drawGlyphRun(QPointF(0.0, 0.0), run);
    if (turned)
        painter.restore();
}

void GlyphBatches::draw(QPainter& painter)
{
    for (const Batch& batch : m_batches)
        drawBatch(painter, batch);
    for (const Batch& batch : m_clipped)
        drawBatch(painter, batch);
    m_batches.clear();
    m_index.clear();
    m_clipped.clear();
}

} // namespace render
