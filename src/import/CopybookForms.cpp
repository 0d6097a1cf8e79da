// The 形式 of each elementary item of a copybook: its picture, usage and sign clause, the usage
// and sign of the groups around it written on the item itself, in the representation's one form.
#include "CopybookEntries.h"

#include "Representation.h"

#include <QHash>

namespace importer {

namespace {

QString signClause(int sign, bool separate)
{
    if (sign == 0)
        return {};
    return QStringLiteral(" SIGN %1%2")
        .arg(sign == 1 ? QStringLiteral("LEADING") : QStringLiteral("TRAILING"),
             separate ? QStringLiteral(" SEPARATE") : QString());
}

// Items of a copybook mostly repeat a few pictures: each text is parsed once a record.
using FormsOfTexts = QHash<QString, QString>;

void assignForms(CopybookData& d, int index, const QString& groupUsage, int groupSign,
                 bool groupSeparate, FormsOfTexts& forms)
{
    CopybookEntry& e = d.entries[size_t(index)];
    const QString usage = e.usage != Usage::Inherit ? e.usageWord : groupUsage;
    const int sign = e.sign != 0 ? e.sign : groupSign;
    const bool separate = e.sign != 0 ? e.signSeparate : groupSeparate;
    if (!e.children.empty()) {
        for (int c : e.children)
            assignForms(d, c, usage, sign, separate, forms);
        return;
    }
    QString text = e.picture ? QStringLiteral("PIC ") + e.pictureText : QString();
    if (!usage.isEmpty())
        text += QLatin1Char(' ') + usage;
    // A sign clause places the sign of a signed zoned-decimal picture only.
    const bool display =
        usage.isEmpty() || usage.compare(QLatin1String("DISPLAY"), Qt::CaseInsensitive) == 0;
    if (display && e.picture && e.picture->sign && e.picture->cls == repr::Picture::Numeric)
        text += signClause(sign, separate);
    auto known = forms.constFind(text);
    if (known == forms.cend()) {
        const repr::ParseResult parsed = repr::parse(text);
        known = forms.insert(text, parsed.ok ? parsed.value.normalised() : text.trimmed());
    }
    e.form = *known;
}

} // namespace

void assignForms(CopybookData& d, int index, const QString& groupUsage, int groupSign,
                 bool groupSeparate)
{
    FormsOfTexts forms;
    assignForms(d, index, groupUsage, groupSign, groupSeparate, forms);
}

} // namespace importer
