// The common file dialog's settings, filter lists and the cancel rule shared by every subclass.
#include "CommonDialog.h"

#include "QxError.h"

#include <QDir>

namespace dialogs {

QString cancelErrorDescription()
{
    return QStringLiteral("キャンセルが選択されました。");
}

QList<FilterEntry> parseFilterList(const QString& filter)
{
    QList<FilterEntry> entries;
    if (filter.isEmpty())
        return entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = p.trimmed();
            if (!trimmed.isEmpty())
                patterns.append(trimmed);
        }
        entries.append({parts[i], patterns});
    }
    return entries;
}

bool isNamePattern(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

NamePattern splitNamePattern(const QString& typed)
{
    const QString path = QDir::fromNativeSeparators(typed);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    NamePattern result;
    if (slash >= 0)
        result.folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    for (const QString& p : path.mid(slash + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            result.patterns.append(p.trimmed());
    return result;
}

QStringList qtNameFilters(const QString& filter)
{
    QStringList result;
    for (const FilterEntry& e : parseFilterList(filter)) {
        const QString patterns =
            e.patterns.isEmpty() ? QStringLiteral("*") : e.patterns.join(QLatin1Char(' '));
        const QString group = QLatin1Char('(') + patterns + QLatin1Char(')');
        // Qt takes the patterns from the parentheses at the end of the text.
        if (e.text.trimmed().endsWith(group))
            result.append(e.text);
        else
            result.append(e.text + QLatin1Char(' ') + group);
    }
    return result;
}

CommonDialog::~CommonDialog() = default;

void CommonDialog::setFileName(const QString& name)
{
    m_fileName = name;
    settingMade(QStringLiteral("fileName"), name);
}

void CommonDialog::setFilter(const QString& filter)
{
    m_filter = filter;
    settingMade(QStringLiteral("filter"), filter);
}

void CommonDialog::setFilterIndex(int index)
{
    m_filterIndex = index;
    settingMade(QStringLiteral("filterIndex"), QString::number(index));
}

void CommonDialog::setFlags(unsigned flags)
{
    m_flags = flags;
    settingMade(QStringLiteral("flags"), QStringLiteral("0x") + QString::number(flags, 16));
}

void CommonDialog::setCancelError(bool on)
{
    m_cancelError = on;
    settingMade(QStringLiteral("cancelError"),
                on ? QStringLiteral("true") : QStringLiteral("false"));
}

void CommonDialog::setDialogTitle(const QString& title)
{
    m_dialogTitle = title;
    settingMade(QStringLiteral("dialogTitle"), title);
}

void CommonDialog::setDefaultExt(const QString& extension)
{
    m_defaultExt = extension;
    settingMade(QStringLiteral("defaultExt"), extension);
}

QString CommonDialog::chosenFile() const
{
    if (isNamePattern(m_fileName))
        return {};
    return m_fileName;
}

void CommonDialog::settingMade(const QString& name, const QString& value)
{
    Q_UNUSED(name);
    Q_UNUSED(value);
}

void CommonDialog::show(Mode mode)
{
    const std::optional<Choice> choice = run(mode);
    if (!choice || isNamePattern(choice->fileName)) {
        if (m_cancelError)
            throw qx::Error(cancelErrorDescription());
        return;
    }
    m_fileName = choice->fileName;
    if (choice->filterIndex > 0)
        m_filterIndex = choice->filterIndex;
}

} // namespace dialogs
