// The system clipboard for the grid's copy, cut and paste.
#include "SystemClipboard.h"

#include "TabText.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>

namespace grid {

namespace {
const QString kCellsMime = QStringLiteral("application/x-quixa-grid-cells");
}

void SystemClipboard::setCells(const std::vector<QStringList>& rows)
{
    if (!qGuiApp)
        return;
    // Our own type carries the texts exactly, whatever characters they hold.
    QByteArray exact;
    {
        QDataStream out(&exact, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(rows.size());
        for (const QStringList& row : rows)
            out << row;
    }
    auto* mime = new QMimeData;
    mime->setData(kCellsMime, exact);
    mime->setText(toTabText(rows));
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
        const QByteArray exact = mime->data(kCellsMime);
        QDataStream in(exact);
        in.setVersion(QDataStream::Qt_6_0);
        quint32 count = 0;
        in >> count;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QStringList row;
            in >> row;
            rows.push_back(row);
        }
        if (in.status() == QDataStream::Ok)
            return rows;
        rows.clear(); // a damaged block: fall back on the plain text, if any
    }
    if (mime->hasText())
        rows = fromTabText(mime->text());
    return rows;
}

} // namespace grid
