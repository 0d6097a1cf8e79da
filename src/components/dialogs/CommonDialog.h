// The common file dialog: the settings a command makes (file name, filter list, filter index,
// flags, cancel-raises-error, title, default extension) and showing it as an Open or a Save dialog.
// Subclasses only put the dialog on the screen (QtCommonDialog) or answer from a script
// (ScriptedCommonDialog).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dialogs {

// Flag values as callers pass them (the Windows file dialog's bit values). All are kept as set;
// the Qt dialog acts on FlagOverwritePrompt and FlagFileMustExist, the others do not apply to it.
enum FileDialogFlag : unsigned {
    FlagReadOnly = 0x1,
    FlagOverwritePrompt = 0x2,
    FlagHideReadOnly = 0x4,
    FlagNoChangeDir = 0x8,
    FlagPathMustExist = 0x800,
    FlagFileMustExist = 0x1000,
    FlagExplorer = 0x80000,
};

// The description of the error that a cancel raises when cancelError() is on.
QString cancelErrorDescription();

// One entry of a filter list: the text shown and the patterns it stands for.
struct FilterEntry {
    QString text;
    QStringList patterns;
    bool operator==(const FilterEntry&) const = default;
};

// Splits a filter list "text|pattern|text|pattern" (patterns within one entry separated by ';')
// into its entries. An unpaired trailing text is ignored.
QList<FilterEntry> parseFilterList(const QString& filter);

// Whether a typed name holds '*' or '?': a pattern that lists the matching files, never the name
// of a file to read or write (on Linux such a name is legal, so taking it would read or create
// a file called "*.xls").
bool isNamePattern(const QString& name);

// A typed pattern split into the folder it names (empty: the folder shown) and the patterns of
// its last part, several separated by ';' ("out/*.xls;*.xlsx").
struct NamePattern {
    QString folder;
    QStringList patterns;
};
NamePattern splitNamePattern(const QString& typed);

// The same entries as Qt name filters ("text (p1 p2)"). A text that already ends with its own
// patterns in parentheses, as "QXﾌｧｲﾙ (*.qxf)" does, is used as it stands.
QStringList qtNameFilters(const QString& filter);

class CommonDialog {
public:
    enum class Mode { Open, Save };

    virtual ~CommonDialog();

    // The file name: the preset before showing, the chosen path after. A cancel leaves it as it
    // was.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name);
    // The file name when it names a file, else empty. A pattern is what a cancel leaves when the
    // preset was one ("*.qxf") and the dialog was not asked to report a cancel.
    QString chosenFile() const;
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    // 1 is the first filter entry. After the dialog closes with a file, the entry the user chose.
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index);
    unsigned flags() const { return m_flags; }
    void setFlags(unsigned flags);
    // When on, a cancel throws qx::Error(cancelErrorDescription()) after the dialog closed.
    bool cancelError() const { return m_cancelError; }
    void setCancelError(bool on);
    // Empty: the dialog's own title.
    QString dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& title);
    // Added, after a dot, to a chosen name that has no extension ("csv"); empty: nothing added.
    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& extension);

    // Show the dialog and return when it is closed. Every setting stays for the next show. A name
    // typed with '*' or '?' lists the matching files and the dialog stays open, as the dialogs of
    // the system the program came from do: a show never ends with a pattern chosen.
    void showOpen() { show(Mode::Open); }
    void showSave() { show(Mode::Save); }

protected:
    struct Choice {
        QString fileName;
        int filterIndex = 0; // 0: keep the current index
    };
    // Shows the dialog with the current settings; no value means the user cancelled. A pattern
    // typed is the subclass's to list; one returned all the same counts as a cancel.
    virtual std::optional<Choice> run(Mode mode) = 0;
    // Called after each setting is made, with its name and new value (for scripted recording).
    virtual void settingMade(const QString& name, const QString& value);

private:
    void show(Mode mode);

    QString m_fileName;
    QString m_filter;
    int m_filterIndex = 0;
    unsigned m_flags = 0;
    bool m_cancelError = false;
    QString m_dialogTitle;
    QString m_defaultExt;
};

} // namespace dialogs
