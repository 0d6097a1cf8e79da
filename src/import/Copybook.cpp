// Copybooks: the sizes and types of their entries, and the field rows of a record.
#include "Copybook.h"

#include "CopybookEntries.h"
#include "FieldCells.h"
#include "QxError.h"
#include "RecordGeometry.h"
#include "SheetBasics.h"

#include <QSet>

#include <algorithm>

namespace importer {

namespace {

// The type cell of an item (the type table): numbers by their digits and decimal positions,
// everything else Text.
QString typeName(bool numeric, qint64 digits, bool decimals)
{
    if (!numeric)
        return QStringLiteral("Text");
    if (decimals || digits >= 10)
        return QStringLiteral("Double");
    return digits <= 4 ? QStringLiteral("Integer") : QStringLiteral("Long");
}

QString usageName(const CopybookEntry& e, Usage usage)
{
    if (!e.usageWord.isEmpty())
        return e.usageWord.toUpper();
    switch (usage) { // as the group says
    case Usage::Packed:
        return QStringLiteral("COMP-3");
    case Usage::Binary:
        return QStringLiteral("COMP");
    case Usage::Comp1:
        return QStringLiteral("COMP-1");
    case Usage::Comp2:
        return QStringLiteral("COMP-2");
    case Usage::National:
        return QStringLiteral("NATIONAL");
    case Usage::Display1:
        return QStringLiteral("DISPLAY-1");
    case Usage::Display:
    case Usage::Inherit:
        break;
    }
    return QStringLiteral("DISPLAY");
}

void measure(CopybookData& d, int index, Usage groupUsage, int groupSign, bool groupSeparate);

// A redefinition may not need more bytes than the item it redefines: the nearest item before it
// that redefines nothing.
void checkRedefinitions(const CopybookData& d, const CopybookEntry& group)
{
    const CopybookEntry* target = nullptr;
    for (int c : group.children) {
        const CopybookEntry& child = d.entries[size_t(c)];
        if (child.redefines.isEmpty()) {
            target = &child;
            continue;
        }
        if (!target)
            continue;
        const qint64 need = mulCapped(child.size, child.occursMax);
        const qint64 have = mulCapped(target->size, target->occursMax);
        if (need > have)
            refuse(child.line, QStringLiteral("REDEFINES の「%1」（%2 バイト）は「%3」（%4 "
                                              "バイト）より大きく、読めません。")
                                   .arg(child.label())
                                   .arg(need)
                                   .arg(target->label())
                                   .arg(have));
    }
}

// A group: the bytes and field rows of its children, redefinitions left out.
void measureGroup(CopybookData& d, int index, Usage usage, int sign, bool separate)
{
    qint64 size = 0, fields = 0;
    for (int c : d.entries[size_t(index)].children) {
        measure(d, c, usage, sign, separate);
        const CopybookEntry& child = d.entries[size_t(c)];
        if (!child.redefines.isEmpty())
            continue;
        size = addCapped(size, mulCapped(child.size, child.occursMax));
        fields = addCapped(fields, mulCapped(child.fields, child.occursMax));
    }
    CopybookEntry& e = d.entries[size_t(index)];
    checkRedefinitions(d, e);
    e.size = size;
    e.fields = fields;
}

// The bytes of an elementary item with a PICTURE in its usage; `sign` and `separate` are the
// SIGN clause in force (its own or its group's).
qint64 pictureSize(const CopybookEntry& e, Usage usage, int sign, bool separate)
{
    const repr::Picture& p = *e.picture;
    const bool numeric = p.cls == repr::Picture::Numeric;
    const qint64 digits = p.count('9');
    const auto needNumeric = [&] {
        if (!numeric)
            refuse(e.line,
                   QStringLiteral("USAGE %1 の「%2」の PICTURE「%3」は 9, S, V, P だけで書きます。")
                       .arg(usageName(e, usage), e.label(), e.pictureText));
    };
    switch (usage) {
    case Usage::Packed:
        needNumeric();
        if (digits > 31)
            refuse(e.line, QStringLiteral("「%1」の桁数 %2 は 31 を超えています。")
                               .arg(e.label())
                               .arg(digits));
        return digits / 2 + 1;
    case Usage::Binary:
        needNumeric();
        if (digits > 18)
            refuse(e.line, QStringLiteral("USAGE %1 の「%2」の桁数 %3 は 18 を超えています。")
                               .arg(usageName(e, usage), e.label())
                               .arg(digits));
        return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
    case Usage::National:
    case Usage::Display1:
        if (!p.national())
            refuse(e.line,
                   QStringLiteral("USAGE %1 の「%2」は PIC %3 で書きます。")
                       .arg(usageName(e, usage), e.label(),
                            usage == Usage::National ? QStringLiteral("N") : QStringLiteral("G")));
        return mulCapped(p.positions, 2);
    default: // DISPLAY
        if (numeric && digits > 31)
            refuse(e.line, QStringLiteral("「%1」の桁数 %2 は 31 を超えています。")
                               .arg(e.label())
                               .arg(digits));
        if (p.national())
            return mulCapped(p.positions, 2); // N and G imply USAGE NATIONAL and DISPLAY-1
        return numeric ? digits + (p.sign && separate && sign != 0 ? 1 : 0) : p.positions;
    }
}

// Works out sizes, field counts and types, from the leaves up.
void measure(CopybookData& d, int index, Usage groupUsage, int groupSign, bool groupSeparate)
{
    CopybookEntry& e = d.entries[size_t(index)];
    const Usage usage = e.usage != Usage::Inherit ? e.usage : groupUsage;
    const int sign = e.sign != 0 ? e.sign : groupSign;
    const bool separate = e.sign != 0 ? e.signSeparate : groupSeparate;
    if (!e.children.empty())
        measureGroup(d, index, usage, sign, separate);
    else
        measureElementary(e, usage, sign, separate);
}

QString bytesText(qint64 bytes)
{
    return bytes >= kHuge ? QStringLiteral("1 兆バイト以上")
                          : QStringLiteral("%1 バイト").arg(bytes);
}

QString subscriptText(const std::vector<qint64>& subscripts)
{
    if (subscripts.empty())
        return {};
    QStringList parts;
    for (qint64 s : subscripts)
        parts << QString::number(s);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The field rows of one record, one per elementary item and occurrence, in order.
class RecordLayout {
public:
    RecordLayout(const CopybookData& data, int record) : d(data), m_record(record) {}

    ImportedLayout build()
    {
        const CopybookEntry& root = d.entries[size_t(m_record)];
        m_total = root.fields;
        walk(m_record, QString());
        if (m_layout.rows.empty())
            throw qx::Error(QStringLiteral("取り込める項目がありません。"));
        m_layout.recordSize = QString::number(root.size);
        m_layout.fileId = root.name;
        m_layout.summary =
            QStringLiteral("COBOL: %1 項目 / %2 バイト").arg(m_layout.rows.size()).arg(root.size);
        if (m_redefines > 0) {
            m_layout.summary += QStringLiteral("、REDEFINES %1 件は除外").arg(m_redefines);
            QString lines = m_redefinesLines.join(QStringLiteral("、")) + QStringLiteral(" 行目");
            if (m_redefines > m_redefinesLines.size())
                lines += QStringLiteral("ほか %1 件").arg(m_redefines - m_redefinesLines.size());
            m_layout.warnings.prepend(QStringLiteral("REDEFINES %1 件の項目は除外しました（%2）。")
                                          .arg(m_redefines)
                                          .arg(lines));
        }
        if (m_dependingOn > 0)
            m_layout.summary +=
                QStringLiteral("、OCCURS DEPENDING ON %1 件は最大回数").arg(m_dependingOn);
        return std::move(m_layout);
    }

private:
    void walk(int index, const QString& group)
    {
        const CopybookEntry& e = d.entries[size_t(index)];
        if (e.dependingOn)
            noteDependingOn(index);
        const qint64 times = e.occurs ? e.occursMax : 1;
        for (qint64 k = 1; k <= times; ++k) {
            if (e.occurs)
                m_subscripts.push_back(k);
            if (e.children.empty()) {
                addField(e, group);
            } else {
                // The group a field shows is the nearest named group item below the record.
                const QString inner = index == m_record || e.name.isEmpty()
                                          ? group
                                          : e.name + subscriptText(m_subscripts);
                for (int c : e.children) {
                    const CopybookEntry& child = d.entries[size_t(c)];
                    if (!child.redefines.isEmpty()) {
                        noteRedefines(c);
                        continue;
                    }
                    walk(c, inner);
                }
            }
            if (e.occurs)
                m_subscripts.pop_back();
        }
    }

    // Each REDEFINES entry and each OCCURS DEPENDING ON is told once, not once per occurrence;
    // of the REDEFINES, the first few lines are named and the rest counted.
    void noteRedefines(int index)
    {
        if (m_noted.contains(index))
            return;
        m_noted.insert(index);
        if (++m_redefines <= kNamedLines)
            m_redefinesLines << QString::number(d.entries[size_t(index)].line);
    }
    void noteDependingOn(int index)
    {
        if (m_noted.contains(index))
            return;
        m_noted.insert(index);
        ++m_dependingOn;
        const CopybookEntry& e = d.entries[size_t(index)];
        m_layout.warnings
            << QStringLiteral(
                   "%1 行目: 「%2」の OCCURS DEPENDING ON は最大の %3 回で取り込みました。")
                   .arg(e.line)
                   .arg(e.label())
                   .arg(e.occursMax);
    }

    void addField(const CopybookEntry& e, const QString& group)
    {
        if (qsizetype(m_layout.rows.size()) == doc::FieldRows)
            refuse(e.line, QStringLiteral("「%1」で項目が %2 を超えます（このレコードは %3）。")
                               .arg(e.label())
                               .arg(doc::FieldRows)
                               .arg(m_total >= kHuge ? QStringLiteral("1 兆項目以上")
                                                     : QStringLiteral("%1 項目").arg(m_total)));
        if (e.size > doc::SizeMax)
            refuse(e.line, QStringLiteral("「%1」のサイズ %2は %3 を超えています。")
                               .arg(e.label(), bytesText(e.size))
                               .arg(doc::SizeMax));
        FieldRow row{group,
                     QStringLiteral("0"),
                     e.comment.isEmpty() ? e.label() : e.comment,
                     e.label() + subscriptText(m_subscripts),
                     e.type,
                     QString::number(e.size),
                     e.form};
        m_offset += e.size;
        if (m_offset > geo::MaxRecordLength)
            refuse(e.line,
                   QStringLiteral("「%1」でレコード長が %2 バイトを超えます（このレコードは "
                                  "%3）。")
                       .arg(row[size_t(doc::ColId - 1)])
                       .arg(geo::MaxRecordLength)
                       .arg(bytesText(d.entries[size_t(m_record)].size)));
        for (int c : {doc::ColGroup, doc::ColName, doc::ColId})
            if (row[size_t(c - 1)].size() > fx::MaxCellText)
                refuse(e.line, tooLongText(doc::fieldHeads()[c - 1], row[size_t(c - 1)].size()));
        m_layout.rows.push_back(std::move(row));
    }

    const CopybookData& d;
    int m_record;
    qint64 m_total = 0;
    qint64 m_offset = 0; // the bytes of the fields so far
    std::vector<qint64> m_subscripts;
    ImportedLayout m_layout;
    static constexpr int kNamedLines = 5;
    int m_redefines = 0;
    QStringList m_redefinesLines;
    QSet<int> m_noted; // entries already told of
    int m_dependingOn = 0;
};

} // namespace

void measureElementary(CopybookEntry& e, Usage usage, int sign, bool separate)
{
    e.fields = 1;
    // A sign of its own is placed in a digit or a byte of a DISPLAY item; other usages hold
    // theirs in their own way (a group's SIGN passes them over).
    if (e.sign != 0 && usage != Usage::Display && usage != Usage::National)
        refuse(e.line, QStringLiteral("USAGE %1 の「%2」に SIGN は書けません（SIGN は USAGE "
                                      "DISPLAY の項目に書きます）。")
                           .arg(usageName(e, usage), e.label()));
    if (usage == Usage::Comp1 || usage == Usage::Comp2) {
        if (e.picture)
            refuse(e.line, QStringLiteral("%1 の「%2」に PICTURE は書けません。")
                               .arg(usage == Usage::Comp1 ? QStringLiteral("COMP-1")
                                                          : QStringLiteral("COMP-2"),
                                    e.label()));
        e.size = usage == Usage::Comp1 ? 4 : 8;
        e.type = usage == Usage::Comp1 ? QStringLiteral("Single") : QStringLiteral("Double");
        return;
    }
    if (!e.picture)
        refuse(e.line, QStringLiteral("「%1」に PICTURE がありません。").arg(e.label()));
    const repr::Picture& p = *e.picture;
    const bool numeric = p.cls == repr::Picture::Numeric;
    // A SIGN clause of the item itself needs an S to place (the + - CR DB of an edited picture
    // are characters of its own); one written on a group applies to the signed items under it
    // only.
    if (e.sign != 0 && !(numeric && p.sign))
        refuse(e.line, QStringLiteral("SIGN の「%1」の PICTURE「%2」に S がありません。")
                           .arg(e.label(), e.pictureText));
    e.size = pictureSize(e, usage, sign, separate);
    e.type = typeName(numeric, p.count('9'), p.count('V') + p.count('P') > 0);
}

Copybook::Copybook(std::unique_ptr<CopybookData> data) : m_data(std::move(data)) {}
Copybook::Copybook(Copybook&&) noexcept = default;
Copybook& Copybook::operator=(Copybook&&) noexcept = default;
Copybook::~Copybook() = default;

Copybook Copybook::read(const QByteArray& bytes)
{
    return read(decodeSource(bytes));
}

Copybook Copybook::read(const SourceText& source)
{
    CopybookTokens tokens(source);
    auto data = std::make_unique<CopybookData>(readEntries(tokens));
    if (data->records.empty())
        throw qx::Error(QStringLiteral(
            "取り込める項目がありません（レベル番号 01〜49 か 77 の項目がありません）。"));
    for (int r : data->records) {
        measure(*data, r, Usage::Display, 0, false);
        assignForms(*data, r, QString(), 0, false);
        if (const auto dropped = data->dropped.constFind(r); dropped != data->dropped.cend()) {
            CopybookEntry& record = data->entries[size_t(r)];
            record.size = addCapped(record.size, dropped->size);
            record.fields = addCapped(record.fields, dropped->fields);
        }
    }
    return Copybook(std::move(data));
}

QStringList Copybook::recordNames() const
{
    QStringList names;
    for (int r : m_data->records)
        names << m_data->entries[size_t(r)].name;
    return names;
}

std::vector<CopybookRecord> Copybook::records() const
{
    std::vector<CopybookRecord> records;
    for (int r : m_data->records) {
        const CopybookEntry& e = m_data->entries[size_t(r)];
        records.push_back({e.name, e.level, e.line, e.fields, e.size});
    }
    return records;
}

ImportedLayout Copybook::recordLayout(int index) const
{
    if (index < 0 || size_t(index) >= m_data->records.size())
        throw qx::Error(QStringLiteral("レコードがありません。"));
    return RecordLayout(*m_data, m_data->records[size_t(index)]).build();
}

ImportedLayout Copybook::layout(const QString& recordName) const
{
    // The first 01 record (or the segment without one); a lone 77 item only when there is none.
    const auto first = std::find_if(m_data->records.begin(), m_data->records.end(),
                                    [&](int r) { return m_data->entries[size_t(r)].level != 77; });
    int record = first != m_data->records.end() ? *first : m_data->records.front();
    if (!recordName.isEmpty()) {
        const auto found = std::find_if(m_data->records.begin(), m_data->records.end(), [&](int r) {
            return m_data->entries[size_t(r)].name.compare(recordName, Qt::CaseInsensitive) == 0;
        });
        if (found == m_data->records.end()) {
            QStringList names = recordNames();
            names.removeAll(QString());
            throw qx::Error(QStringLiteral("レコード「%1」はありません（あるレコード: %2）。")
                                .arg(recordName, names.join(QStringLiteral("、"))));
        }
        record = *found;
    }
    return RecordLayout(*m_data, record).build();
}

} // namespace importer
