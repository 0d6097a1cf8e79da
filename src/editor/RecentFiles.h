// The layouts opened or saved last, newest first, kept in the user's settings and told to the
// desktop's list of recently used files, which file managers and file dialogs show.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QSettings;

namespace editor {

class RecentFiles {
public:
    static constexpr int Limit = 8;

    // Reads and writes the list under one key of these settings.
    explicit RecentFiles(QSettings& settings);

    // The paths, newest first, at most Limit of them.
    QStringList paths() const;
    // Puts a path at the front (moving it there when it was already listed) and drops what is
    // beyond the limit. The path is made absolute; the file need not exist any more.
    void add(const QString& path);
    void remove(const QString& path);

private:
    void store(const QStringList& paths);

    QSettings& m_settings;
};

// The desktop's list of recently used files: $XDG_DATA_HOME/recently-used.xbel.
QString recentlyUsedListPath();

// Adds a file to a recently-used list (XBEL, as the desktop's toolkits keep it), or brings its
// entry up to date: the other entries stay byte for byte as they were. A list that cannot be read
// as XML is left alone. Written atomically. False with the reason when nothing was written.
bool addToRecentlyUsed(const QString& listPath, const QString& file, const QString& mimeType,
                       const QString& applicationName, const QString& exec, const QDateTime& when,
                       QString* error = nullptr);

} // namespace editor
