// A common file dialog that answers from a script, for tests: each show takes the next scripted
// answer (a file, a cancel or an error) and records the settings it was shown with. A file
// answer holding '*' or '?' is typed as a pattern: the dialog lists the matching files and stays
// open for the next answer.
#pragma once

#include "CommonDialog.h"

#include <deque>
#include <vector>

namespace dialogs {

class ScriptedCommonDialog : public CommonDialog {
public:
    struct Shown {
        Mode mode;
        QString fileName;
        QString filter;
        int filterIndex;
        unsigned flags;
        bool cancelError;
        QString dialogTitle;
        QString defaultExt;
    };

    // What a pattern typed listed: the folder (as the pattern or the preset named it, else the
    // current folder), the patterns and the names of the files in it that match, sorted.
    struct Listing {
        QString folder;
        QStringList patterns;
        QStringList files;
    };

    // The next show closes with this file (and, if not 0, this filter entry chosen); a pattern
    // is typed into the dialog, which stays open.
    void answerFile(const QString& path, int filterIndex = 0);
    // The next show is cancelled. A show with no answer left is cancelled as well.
    void answerCancel();
    // The next show fails: it throws qx::Error(description) while the dialog is up.
    void answerError(const QString& description);

    const std::vector<Shown>& shown() const { return m_shown; }
    const std::vector<Listing>& listings() const { return m_listings; }
    // Every setting and show in order, as "name=value", "showOpen" or "showSave".
    const QStringList& calls() const { return m_calls; }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void clearRecord();

protected:
    std::optional<Choice> run(Mode mode) override;
    void settingMade(const QString& name, const QString& value) override;

private:
    struct Answer {
        enum Kind { File, Cancel, Error } kind;
        QString text;
        int filterIndex = 0;
    };
    std::deque<Answer> m_answers;
    void list(const QString& pattern);

    std::vector<Shown> m_shown;
    std::vector<Listing> m_listings;
    QStringList m_calls;
};

} // namespace dialogs
