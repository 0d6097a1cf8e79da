// From the layout's field rows, 形式 texts and data settings to the decoder's field list.
#include "LayoutRecord.h"

#include "DerivedRepresentation.h"
#include "LayoutFields.h"

#include <QSet>

namespace rec {

namespace {

inline constexpr int SettingsRow = 2;
inline constexpr int FormColumn = 7;
inline constexpr int StagingFieldRowOffset = 100; // field row r is staging row 100 + r

// The column name of a field: unique among the fields and the output's own names.
QString columnName(const sheet::LayoutField& f, QSet<QString>& taken)
{
    QString base = f.id.trimmed();
    if (base.isEmpty())
        base = f.name.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("FILLER");
    QString name = base;
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("%1#%2").arg(base).arg(n);
    taken.insert(name);
    return name;
}

QString formText(const doc::LayoutDocument& document, const grid::GridModel* staging, int row)
{
    if (staging)
        return staging->cellText(StagingFieldRowOffset + row, FormColumn);
    const grid::GridModel& grid = document.fieldGrid();
    return grid.maxCols() >= FormColumn ? grid.cellText(row, FormColumn) : QString();
}

} // namespace

QString LayoutRecord::lengthText() const
{
    return QStringLiteral("%1 バイト（%2）")
        .arg(length)
        .arg(fromRecordSize ? QStringLiteral("レコードサイズ")
                            : QStringLiteral("フィールドの合計"));
}

bool readDataSettings(const grid::GridModel& staging, DataSettings& settings, QString* problem)
{
    // The texts as the layout file keeps them, read by the one reader of them; a text it does not
    // know is named rather than read as the default.
    std::array<QString, repr::DataSettings::TextCount> texts;
    for (int c = 1; c <= repr::DataSettings::TextCount; ++c)
        texts[size_t(c - 1)] = staging.cellText(SettingsRow, c);
    QList<int> unknown;
    const repr::DataSettings layout = repr::DataSettings::fromTexts(texts, &unknown);
    if (!unknown.isEmpty()) {
        if (problem)
            *problem = repr::DataSettings::unknownText(texts, unknown.first()) +
                       QStringLiteral("は読めません。");
        return false;
    }
    settings = layout;
    return true;
}

LayoutRecord readLayoutRecord(const doc::LayoutDocument& document, const grid::GridModel* staging)
{
    LayoutRecord out;
    if (staging && !readDataSettings(*staging, out.settings, &out.error))
        return out;
    const sheet::LayoutFieldList list = sheet::readLayoutFields(document.fieldGrid());
    if (list.error) {
        out.error = list.error->message;
        return out;
    }
    if (list.fields.empty()) {
        out.error = QStringLiteral("フィールドがありません（%1）。")
                        .arg(list.end ? sheet::endReason(*list.end) : QString());
        return out;
    }
    QSet<QString> taken{QStringLiteral("record"), QStringLiteral("_faults")};
    for (const sheet::LayoutField& f : list.fields) {
        const repr::FieldCheck check =
            repr::checkField(f.row, formText(document, staging, f.row), f.type, f.size);
        if (!check.message.isEmpty())
            out.warnings.append(check.message);
        repr::Representation r = check.value;
        if (check.status == repr::FieldCheck::NotUnderstood)
            r = repr::parse(QStringLiteral("X(%1)").arg(f.size)).value;
        out.fields.push_back({columnName(f, taken), qint64(f.first) - 1, std::move(r)});
        out.rows.push_back(f.row);
    }
    out.fieldsLength = list.Rec_Total;
    out.length = out.fieldsLength;
    bool whole = false;
    const qint64 recordSize = document.headerText(doc::HeaderRecSize).trimmed().toLongLong(&whole);
    if (whole && recordSize > out.length) {
        out.length = recordSize;
        out.fromRecordSize = true;
    }
    return out;
}

} // namespace rec
