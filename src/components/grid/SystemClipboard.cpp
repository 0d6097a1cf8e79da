// The system clipboard for the grid's copy, cut and paste.
#include "SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace grid {

namespace {
const QString kCellsMime = QStringLiteral("application/x-quixa-grid-cells");
}

void SystemClipboard::setCells(const std::vector<QStringList>& rows)
{
    if (!qGuiApp)
        return;
    QJsonArray json;
    QStringList lines;
    for (const QStringList& row : rows) {
        json.append(QJsonArray::fromStringList(row));
        lines.append(row.join(QLatin1Char('\t')));
    }
    auto* mime = new QMimeData;
    mime->setData(kCellsMime, QJsonDocument(json).toJson(QJsonDocument::Compact));
    mime->setText(lines.join(QLatin1Char('\n')));
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::vector<QStringList> SystemClipboard::cells() const
{
    std::vector<QStringList> rows;
    if (!qGuiApp)
        return rows;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return rows;
    if (mime->hasFormat(kCellsMime)) {
        const QJsonDocument doc = QJsonDocument::fromJson(mime->data(kCellsMime));
        for (const QJsonValue& rowValue : doc.array()) {
            QStringList cells;
            for (const QJsonValue& v : rowValue.toArray())
                cells.append(v.toString());
            rows.push_back(cells);
        }
    } else if (mime->hasText()) {
        QString text = mime->text();
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        for (const QString& line : text.split(QLatin1Char('\n')))
            rows.push_back(line.split(QLatin1Char('\t')));
    }
    return rows;
}

} // namespace grid
