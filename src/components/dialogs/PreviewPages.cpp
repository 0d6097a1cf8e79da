// The preview's column of pages, painted page by page as they come into view.
#include "PreviewPages.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dialogs {

namespace {

// What the kept page images may take: a dozen pages at a full screen's width.
constexpr qsizetype KeptBytes = qsizetype(96) * 1024 * 1024;
// A page larger than this at the zoom shown (a page of A4 is 57 MB at 400 %) is painted straight
// into the window, the part in view only, and not kept.
constexpr qsizetype LargestImageBytes = qsizetype(24) * 1024 * 1024;

const QColor Ground(0x80, 0x80, 0x80);
const QColor Shadow(0x40, 0x40, 0x40);

} // namespace

PreviewPages::PreviewPages(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPages::setPages(int count, const PagePainter& paint)
{
    m_count = std::max(0, count);
    m_paint = paint;
    dropImages();
}

void PreviewPages::setPaper(const QSizeF& paper)
{
    if (paper == m_paper)
        return;
    m_paper = paper;
    dropImages();
}

void PreviewPages::setZoom(double pixelsPerPoint, int width)
{
    if (pixelsPerPoint != m_zoom)
        dropImages();
    m_zoom = pixelsPerPoint;
    const QSize page = pageRect(0).size();
    const int height = m_count * (page.height() + Gap) + Gap;
    resize(std::max(width, page.width() + 2 * Gap), std::max(height, 2 * Gap));
    update();
}

QRect PreviewPages::pageRect(int page) const
{
    const int w = std::max(1, int(std::lround(m_paper.width() * m_zoom)));
    const int h = std::max(1, int(std::lround(m_paper.height() * m_zoom)));
    const int x = std::max(Gap, (width() - w) / 2);
    return QRect(x, Gap + page * (h + Gap), w, h);
}

int PreviewPages::pageAt(int y) const
{
    const int step = pageRect(0).height() + Gap;
    return std::clamp((y - Gap / 2) / step, 0, std::max(0, m_count - 1));
}

void PreviewPages::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Ground);
    if (m_count == 0)
        return;
    const int first = pageAt(area.top());
    const int last = pageAt(area.bottom());
    for (int page = first; page <= last; ++page) {
        const QRect r = pageRect(page);
        painter.fillRect(r.translated(2, 2).intersected(area), Shadow);
        // A page whose shadow alone is in view is not painted.
        if (!r.intersects(area))
            continue;
        const QSizeF pixels = QSizeF(r.size()) * devicePixelRatioF();
        if (pixels.width() * pixels.height() * 4 <= double(LargestImageBytes)) {
            painter.drawImage(r.topLeft(), imageOf(page));
            continue;
        }
        painter.save();
        painter.setClipRect(r.intersected(area));
        painter.fillRect(r.intersected(area), Qt::white);
        painter.translate(r.topLeft());
        paintPage(painter, page, r.size());
        painter.restore();
    }
    // Let go of the images seen longest ago, never those just drawn.
    qsizetype bytes = 0;
    int kept = 0;
    const int shown = last - first + 1;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        bytes += it->image.sizeInBytes();
        if (++kept > shown && bytes > KeptBytes)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

const QImage& PreviewPages::imageOf(int page)
{
    const auto found = std::find_if(m_cache.begin(), m_cache.end(),
                                    [page](const Cached& c) { return c.page == page; });
    if (found != m_cache.end()) {
        m_cache.splice(m_cache.begin(), m_cache, found);
        return m_cache.front().image;
    }
    const double ratio = devicePixelRatioF();
    const QSize size = pageRect(page).size();
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, page, size);
    }
    m_cache.push_front({page, std::move(image)});
    return m_cache.front().image;
}

// Paints the page on a painter whose origin is the page's corner, `size` pixels large.
void PreviewPages::paintPage(QPainter& painter, int page, const QSize& size)
{
    m_painted.push_back(page);
    if (!m_paint)
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Points to pixels: the paper's width in points fills the page's width.
    painter.scale(size.width() / m_paper.width(), size.height() / m_paper.height());
    m_paint(painter, page, m_paper);
}

void PreviewPages::dropImages()
{
    m_cache.clear();
    update();
}

} // namespace dialogs
