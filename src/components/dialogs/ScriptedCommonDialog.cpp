// The scripted common file dialog used by tests.
#include "ScriptedCommonDialog.h"

#include "QxError.h"

#include <QDir>

namespace dialogs {

void ScriptedCommonDialog::answerFile(const QString& path, int filterIndex)
{
    m_answers.push_back({Answer::File, path, filterIndex});
}

void ScriptedCommonDialog::answerCancel()
{
    m_answers.push_back({Answer::Cancel, {}, 0});
}

void ScriptedCommonDialog::answerError(const QString& description)
{
    m_answers.push_back({Answer::Error, description, 0});
}

void ScriptedCommonDialog::clearRecord()
{
    m_shown.clear();
    m_listings.clear();
    m_calls.clear();
}

std::optional<CommonDialog::Choice> ScriptedCommonDialog::run(Mode mode)
{
    m_shown.push_back({mode, fileName(), filter(), filterIndex(), flags(), cancelError(),
                       dialogTitle(), defaultExt()});
    m_calls.append(mode == Mode::Open ? QStringLiteral("showOpen") : QStringLiteral("showSave"));
    while (!m_answers.empty() && m_answers.front().kind == Answer::File &&
           isNamePattern(m_answers.front().text)) {
        list(m_answers.front().text);
        m_answers.pop_front();
    }
    if (m_answers.empty())
        return std::nullopt;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    switch (answer.kind) {
    case Answer::File:
        return Choice{answer.text, answer.filterIndex};
    case Answer::Error:
        throw qx::Error(answer.text);
    case Answer::Cancel:
        break;
    }
    return std::nullopt;
}

void ScriptedCommonDialog::list(const QString& pattern)
{
    const NamePattern typed = splitNamePattern(pattern);
    QString folder = typed.folder;
    if (folder.isEmpty())
        folder = splitNamePattern(fileName()).folder;
    if (folder.isEmpty())
        folder = QDir::currentPath();
    m_listings.push_back(
        {folder, typed.patterns, QDir(folder).entryList(typed.patterns, QDir::Files, QDir::Name)});
}

void ScriptedCommonDialog::settingMade(const QString& name, const QString& value)
{
    m_calls.append(name + QLatin1Char('=') + value);
}

} // namespace dialogs
