// Painting the byte pane. Fields alternate two faint tints so that their boundaries show
// between the hex pairs; the current field is filled blue, a faulty one red.
#include "BytePane.h"

#include "Converter.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace data {

BytePane::BytePane(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("BytePane"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    setCodePage(cp::DefaultCodePage);
}

BytePane::~BytePane() = default;

void BytePane::setCodePage(cp::CodePage page)
{
    m_page = page;
    // A byte's character as the code page reads it alone; a dot for the rest (control bytes,
    // lead bytes of double-byte characters).
    try {
        m_converter = std::make_unique<cp::Converter>(page);
        cp::Converter& converter = *m_converter;
        std::vector<cp::Problem> problems;
        QString text;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const bool plain = converter.decode(&byte, 1, text, problems) && problems.empty() &&
                               text.size() == 1 && text[0].isPrint();
            m_glyphs[size_t(b)] = plain ? text[0] : QLatin1Char('.');
        }
    } catch (...) {
        m_converter.reset();
        for (int b = 0; b < 256; ++b)
            m_glyphs[size_t(b)] = b >= 0x20 && b < 0x7F ? QChar(b) : QLatin1Char('.');
    }
    viewport()->update();
}

void BytePane::setRecord(const QByteArray& bytes, qint64 recordLength,
                         std::vector<qint64> fieldStarts, std::vector<qint64> fieldEnds,
                         std::vector<bool> faulty)
{
    m_bytes = bytes;
    m_length = std::max<qint64>(recordLength, bytes.size());
    m_starts = std::move(fieldStarts);
    m_ends = std::move(fieldEnds);
    m_faulty = std::move(faulty);
    readCharacters();
    updateScrollBar();
    viewport()->update();
}

void BytePane::setCurrentField(int field)
{
    if (field == m_current)
        return;
    m_current = field;
    if (field >= 0 && size_t(field) < m_starts.size()) {
        const int line = int(m_starts[size_t(field)] / BytesPerLine);
        QScrollBar* bar = verticalScrollBar();
        const int shown = std::max(1, viewport()->height() / metrics().lineHeight);
        if (line < bar->value() || line >= bar->value() + shown)
            bar->setValue(line);
    }
    viewport()->update();
}

int BytePane::characterBytes(qint64 at, qint64 end, bool doubleBytes) const
{
    const quint8 b = quint8(m_bytes[at]);
    qint64 n = 1;
    if (doubleBytes)
        n = 2;
    else if (m_page == cp::CodePage::ShiftJis)
        n = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    else if (m_page == cp::CodePage::EucJp)
        n = b == 0x8F ? 3 : (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) ? 2 : 1;
    else if (m_page == cp::CodePage::Utf8)
        n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return int(std::min(n, end - at));
}

void BytePane::readCharacters()
{
    const qint64 held = m_bytes.size();
    m_characters.assign(size_t(held), QString());
    for (qint64 b = 0; b < held; ++b)
        m_characters[size_t(b)] = m_glyphs[quint8(m_bytes[b])];
    const cp::Form form = cp::codePageInfo(m_page).form;
    if (!m_converter || form == cp::Form::SingleByte)
        return;
    // Field by field, as the decoder reads them: a double-byte run never crosses a field.
    QString text;
    std::vector<cp::Problem> problems;
    for (size_t f = 0; f < m_starts.size(); ++f) {
        const qint64 end = std::min(m_ends[f], held);
        bool doubleBytes = false;
        for (qint64 at = m_starts[f]; at < end;) {
            const char byte = m_bytes[at];
            if (form == cp::Form::Mixed && (byte == cp::ShiftOut || byte == cp::ShiftIn)) {
                doubleBytes = byte == cp::ShiftOut;
                m_characters[size_t(at++)] =
                    doubleBytes ? QStringLiteral("SO") : QStringLiteral("SI");
                continue;
            }
            const int n = characterBytes(at, end, doubleBytes);
            if (n > 1) {
                QByteArray bytes = m_bytes.mid(at, n);
                if (doubleBytes)
                    bytes = cp::ShiftOut + bytes + cp::ShiftIn;
                const bool read =
                    m_converter->decode(bytes.constData(), bytes.size(), text, problems);
                for (int i = 0; i < n; ++i)
                    m_characters[size_t(at + i)] = read && i == 0 ? text : QString();
                if (!read)
                    m_characters[size_t(at)] = QStringLiteral(".");
            }
            at += n;
        }
    }
}

int BytePane::fieldAt(qint64 byte) const
{
    for (size_t f = 0; f < m_starts.size(); ++f)
        if (byte >= m_starts[f] && byte < m_ends[f])
            return int(f);
    return -1;
}

BytePane::Metrics BytePane::metrics() const
{
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(QLatin1Char('0'));
    // offset (6 hex digits), a gap, 16 hex pairs with a space each, a gap, 16 characters
    return {w, fm.height() + 2, 8 * w, 8 * w + BytesPerLine * 3 * w + 2 * w};
}

QSize BytePane::sizeHint() const
{
    const Metrics m = metrics();
    return {m.textLeft + (BytesPerLine + 3) * m.charWidth * 2, m.lineHeight * 8};
}

void BytePane::updateScrollBar()
{
    const int lines = int((m_length + BytesPerLine - 1) / BytesPerLine);
    const int shown = std::max(1, viewport()->height() / metrics().lineHeight);
    verticalScrollBar()->setRange(0, std::max(0, lines - shown));
    verticalScrollBar()->setPageStep(shown);
}

void BytePane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

QRect BytePane::byteRect(qint64 byte, bool text) const
{
    const Metrics m = metrics();
    const int line = int(byte / BytesPerLine) - verticalScrollBar()->value();
    const int column = int(byte % BytesPerLine);
    // Text columns are two character cells wide, so that a full-width glyph fits.
    if (text)
        return {m.textLeft + column * 2 * m.charWidth, line * m.lineHeight, 2 * m.charWidth,
                m.lineHeight};
    return {m.hexLeft + column * 3 * m.charWidth, line * m.lineHeight, 3 * m.charWidth,
            m.lineHeight};
}

qint64 BytePane::byteAt(QPoint point) const
{
    const Metrics m = metrics();
    const qint64 line = point.y() / m.lineHeight + verticalScrollBar()->value();
    int column = -1;
    if (point.x() >= m.hexLeft && point.x() < m.hexLeft + BytesPerLine * 3 * m.charWidth)
        column = (point.x() - m.hexLeft) / (3 * m.charWidth);
    else if (point.x() >= m.textLeft && point.x() < m.textLeft + BytesPerLine * 2 * m.charWidth)
        column = (point.x() - m.textLeft) / (2 * m.charWidth);
    const qint64 byte = line * BytesPerLine + column;
    return column < 0 || byte >= m_length ? -1 : byte;
}

void BytePane::mousePressEvent(QMouseEvent* event)
{
    const int field = fieldAt(byteAt(event->position().toPoint()));
    if (field >= 0) {
        setCurrentField(field);
        emit fieldClicked(field);
    }
}

void BytePane::paintLine(QPainter& painter, int line, int y) const
{
    const Metrics m = metrics();
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::PlaceholderText));
    painter.drawText(
        QRect(0, y, m.hexLeft, m.lineHeight), Qt::AlignVCenter,
        QStringLiteral("%1").arg(qint64(line) * BytesPerLine, 6, 16, QLatin1Char('0')));
    for (int c = 0; c < BytesPerLine; ++c) {
        const qint64 byte = qint64(line) * BytesPerLine + c;
        if (byte >= m_length)
            break;
        const int field = fieldAt(byte);
        QColor fill = field < 0   ? QColor(0xEE, 0xEE, 0xEE)
                      : field % 2 ? QColor(0xE8, 0xF0, 0xFF)
                                  : QColor(0xFF, 0xFF, 0xFF);
        if (field >= 0 && size_t(field) < m_faulty.size() && m_faulty[size_t(field)])
            fill = QColor(0xFF, 0xDD, 0xDD);
        if (field == m_current && field >= 0)
            fill = pal.color(QPalette::Highlight);
        const QRect hex = byteRect(byte, false), text = byteRect(byte, true);
        painter.fillRect(hex, fill);
        painter.fillRect(text, fill);
        painter.setPen(field == m_current ? pal.color(QPalette::HighlightedText)
                                          : pal.color(QPalette::Text));
        const bool held = byte < m_bytes.size();
        const quint8 value = held ? quint8(m_bytes[byte]) : 0;
        painter.drawText(hex, Qt::AlignCenter,
                         held ? QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper()
                              : QStringLiteral("--"));
        painter.drawText(text, Qt::AlignCenter, held ? m_characters[size_t(byte)] : QString());
        // A field's first byte gets a line on its left: the boundary.
        if (field >= 0 && m_starts[size_t(field)] == byte) {
            painter.setPen(QPen(QColor(0x33, 0x55, 0x99), 2));
            painter.drawLine(hex.topLeft(), hex.bottomLeft());
            painter.drawLine(text.topLeft(), text.bottomLeft());
        }
    }
}

void BytePane::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int lineHeight = metrics().lineHeight;
    const int first = verticalScrollBar()->value();
    const int lines = int((m_length + BytesPerLine - 1) / BytesPerLine);
    for (int line = first, y = 0; line < lines && y < viewport()->height(); ++line, y += lineHeight)
        paintLine(painter, line, y);
}

} // namespace data
