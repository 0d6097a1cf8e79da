// The bytes of the current record: offset, hex and characters, sixteen bytes a line, each
// field's bytes framed and the current field's highlighted. A click on a byte selects its field.
#pragma once

#include "CodePage.h"

#include <QAbstractScrollArea>
#include <QByteArray>

#include <array>
#include <memory>
#include <vector>

namespace cp {
class Converter;
}

namespace data {

class BytePane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BytePane(QWidget* parent = nullptr);
    ~BytePane() override;

    // The record's bytes; fieldStarts are the fields' first bytes (ascending), fieldEnds one
    // past their last; faulty marks the fields with a fault. recordLength counts the bytes the
    // record should have (more than bytes when the file ends early).
    void setRecord(const QByteArray& bytes, qint64 recordLength, std::vector<qint64> fieldStarts,
                   std::vector<qint64> fieldEnds, std::vector<bool> faulty);
    void setCodePage(cp::CodePage page);
    const QByteArray& bytes() const { return m_bytes; }
    void setCurrentField(int field);
    int currentField() const { return m_current; }
    // The field holding a byte of the record, or -1.
    int fieldAt(qint64 byte) const;
    // The byte under a point of the viewport, or -1.
    qint64 byteAt(QPoint point) const;
    QSize sizeHint() const override;

    static constexpr int BytesPerLine = 16;

signals:
    void fieldClicked(int field);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Metrics {
        int charWidth, lineHeight, hexLeft, textLeft;
    };
    Metrics metrics() const;
    void updateScrollBar();
    QRect byteRect(qint64 byte, bool text) const;
    void paintLine(QPainter& painter, int line, int y) const;
    // The characters column: a character of several bytes at its first byte, blank at the
    // others; shift-out and shift-in as SO and SI; a byte that reads as nothing as a dot.
    void readCharacters();
    int characterBytes(qint64 at, qint64 end, bool doubleBytes) const;

    QByteArray m_bytes;
    qint64 m_length = 0;
    std::vector<qint64> m_starts, m_ends;
    std::vector<bool> m_faulty;
    int m_current = -1;
    std::array<QChar, 256> m_glyphs{};
    std::unique_ptr<cp::Converter> m_converter;
    cp::CodePage m_page = cp::DefaultCodePage;
    std::vector<QString> m_characters; // one a byte held
};

} // namespace data
