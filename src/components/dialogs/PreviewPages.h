// The pages of a print preview, one under the other on a grey ground: each page is painted
// into an image only when it first comes into view, at the zoom shown, and the images of the
// pages seen last are kept, so a long document opens at once and scrolls without a wait. A page
// too large for an image at a high zoom is painted into the window, the part in view.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <list>
#include <vector>

class QPainter;

namespace dialogs {

class PreviewPages : public QWidget {
    Q_OBJECT
public:
    // Paints one page (from 0) on a painter in points from the paper's top-left corner.
    using PagePainter = std::function<void(QPainter& painter, int page, const QSizeF& paper)>;

    static constexpr int Gap = 12; // pixels around and between the pages

    explicit PreviewPages(QWidget* parent = nullptr);

    void setPages(int count, const PagePainter& paint);
    // The paper in points; a new paper (turned, or another size) paints the pages again.
    void setPaper(const QSizeF& paper);
    QSizeF paper() const { return m_paper; }
    // Pixels per point. The widget takes the height of the column of pages and at least the
    // width `width`, the pages centred across it.
    void setZoom(double pixelsPerPoint, int width);
    double zoom() const { return m_zoom; }

    int pageCount() const { return m_count; }
    // Where page `page` (from 0) lies in the widget.
    QRect pageRect(int page) const;
    // The page at height y of the widget, the nearest one in the gaps.
    int pageAt(int y) const;
    // The pages painted from the document so far, in the order they were painted (a page
    // again when its image had been let go or the zoom or paper changed).
    const std::vector<int>& paintedPages() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& imageOf(int page);
    void paintPage(QPainter& painter, int page, const QSize& size);
    void dropImages();

    struct Cached {
        int page;
        QImage image;
    };

    PagePainter m_paint;
    int m_count = 0;
    QSizeF m_paper{842, 595};
    double m_zoom = 1.0;
    std::list<Cached> m_cache; // the page seen last first
    std::vector<int> m_painted;
};

} // namespace dialogs
