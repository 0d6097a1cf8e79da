// The recent layouts in the settings, and the entry of one file in the desktop's XBEL list.
#include "RecentFiles.h"

#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace editor {

namespace {

// Each RecentFiles object reads and writes the whole list under this one key, so the settings hold
// the only state and nothing is cached.
const QString SettingsKey = QStringLiteral("recentFiles");
// The new entry is written with the literal prefixes bookmark: and mime:, so an existing list must
// bind exactly these to these two namespaces.
const QString BookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString MimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
constexpr qint64 ListSizeLimit = qint64(16) * 1024 * 1024; // a list this large is none we can mend

// Relative paths resolve against the current directory, and "." and ".." are folded as text, so
// "/a/../b" and "/b" become one entry. Symbolic links are not followed.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The time stamps the toolkits write: UTC, with microseconds.
QString stamp(const QDateTime& when)
{
    // zzz gives three digits and the literal 000 pads them to microseconds: .250 becomes .250000Z.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

// The apostrophe is replaced last; done first, the ampersand of its entity would be escaped again.
QString attribute(const QString& value)
{
    QString out = value.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}

// What an existing list holds that the new entry needs: where our file's entry and the end of
// the list are, and what the entry says that is kept.
struct ListScan {
    // Offsets count QString characters, not bytes of the file. The end is exclusive, and -1 means
    // not found.
    qsizetype entryFrom = -1, entryTo = -1; // our file's <bookmark> element, if listed
    qsizetype listEnd = -1;                 // where </xbel> begins
    QString added;                          // when the file was first listed
    int count = 0;                          // how often this program used it
    QStringList otherApplications;          // the entries of other programs, as written
};

bool declaresOurPrefixes(const QXmlStreamReader& xml)
{
    bool bookmark = false, mime = false;
    for (const QXmlStreamNamespaceDeclaration& d : xml.namespaceDeclarations()) {
        bookmark |= d.prefix() == u"bookmark" && d.namespaceUri() == BookmarkNs;
        mime |= d.prefix() == u"mime" && d.namespaceUri() == MimeNs;
    }
    return bookmark && mime;
}

// One pass over the list. On false the scan may be partly filled and must not be used; each
// failure also sets error.
bool scanList(const QString& text, const QString& href, const QString& application, ListScan& scan,
              QString& error)
{
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inEntry = false;
    qsizetype applicationFrom = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        // The reader's offset is where it stopped, just after a tag's '>'; the tag began at the
        // last '<' before it ('<' cannot stand inside a tag).
        const qsizetype tokenEnd = xml.characterOffset();
        const qsizetype tokenStart = text.lastIndexOf(u'<', tokenEnd - 1);
        if (xml.isStartElement()) {
            if (depth == 0 && (xml.name() != u"xbel" || !declaresOurPrefixes(xml))) {
                error = QStringLiteral("最近使ったファイルの一覧の形式が違います。");
                return false;
            }
            // Depth 1 means a direct child of the root, so a bookmark nested deeper is not
            // matched. Attribute values arrive with entities resolved, hence the comparison with
            // the unescaped href.
            if (depth == 1 && xml.name() == u"bookmark" &&
                xml.attributes().value(QStringLiteral("href")) == href) {
                inEntry = true;
                scan.entryFrom = tokenStart;
                scan.added = xml.attributes().value(QStringLiteral("added")).toString();
            }
            // Our own application element gives up only its count, since it is written afresh; a
            // missing or non-numeric count reads as 0. For another program's element the start is
            // remembered until its end tag.
            if (inEntry && xml.namespaceUri() == BookmarkNs && xml.name() == u"application") {
                if (xml.attributes().value(QStringLiteral("name")) == application)
                    scan.count = xml.attributes().value(QStringLiteral("count")).toInt();
                else
                    applicationFrom = tokenStart;
            }
            // Raised only after the checks above, so they see the depth of the parent: 0 for the
            // root, 1 for its children.
            ++depth;
        } else if (xml.isEndElement()) {
            --depth;
            if (applicationFrom >= 0 && xml.name() == u"application") {
                // Copied as raw text, escapes included, so it can go into the new entry without
                // being escaped again.
                scan.otherApplications << text.mid(applicationFrom, tokenEnd - applicationFrom);
                applicationFrom = -1;
            }
            // Back at depth 1, this end tag is the bookmark's own and not that of an element
            // inside it.
            if (inEntry && depth == 1) {
                scan.entryTo = tokenEnd;
                inEntry = false;
            }
            if (depth == 0)
                scan.listEnd = tokenStart;
        }
    }
    if (xml.hasError() || scan.listEnd < 0) {
        error = QStringLiteral("最近使ったファイルの一覧を XML として読めません（%1）。")
                    .arg(xml.errorString());
        return false;
    }
    return true;
}

// Widens a removed element to its whole line when nothing else stands on that line.
void widenToLine(const QString& text, qsizetype& from, qsizetype& to)
{
    qsizetype start = from;
    while (start > 0 && (text[start - 1] == u' ' || text[start - 1] == u'\t'))
        --start;
    qsizetype end = to;
    while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
        ++end;
    // Both sides must be blank, otherwise only the element itself goes and its neighbours on the
    // line stay. The newline after it is taken and the one before it kept, so no empty line
    // remains.
    if ((start == 0 || text[start - 1] == u'\n') && end < text.size() && text[end] == u'\n') {
        from = start;
        to = end + 1;
    }
}

// Builds the entry anew, so any further detail that should survive an update has to be carried
// through ListScan.
QString entryText(const QString& href, const QString& added, const QString& now,
                  const QString& mimeType, const QString& application, const QString& exec,
                  int count, const QStringList& otherApplications)
{
    // The four values go in through one arg call, which does not search inserted text again. With
    // chained calls, an escape such as %3F in the href could be taken for placeholder %3.
    QString out = QStringLiteral("  <bookmark href=\"%1\" added=\"%2\" modified=\"%3\" "
                                 "visited=\"%3\">\n"
                                 "    <info>\n"
                                 "      <metadata owner=\"http://freedesktop.org\">\n"
                                 "        <mime:mime-type type=\"%4\"/>\n"
                                 "        <bookmark:applications>\n")
                      .arg(attribute(href), attribute(added), attribute(now), attribute(mimeType));
    for (const QString& other : otherApplications)
        out += QStringLiteral("          ") + other + QLatin1Char('\n');
    out += QStringLiteral("          <bookmark:application name=\"%1\" exec=\"%2\" "
                          "modified=\"%3\" count=\"%4\"/>\n"
                          "        </bookmark:applications>\n"
                          "      </metadata>\n"
                          "    </info>\n"
                          "  </bookmark>\n")
               .arg(attribute(application), attribute(exec), attribute(now))
               .arg(count);
    return out;
}

} // namespace

RecentFiles::RecentFiles(QSettings& settings) : m_settings(settings) {}

QStringList RecentFiles::paths() const
{
    QStringList list = m_settings.value(SettingsKey).toStringList();
    // Limit is applied on reading too, so a longer stored list is cut before callers see it.
    list.removeAll(QString());
    if (list.size() > Limit)
        list.resize(Limit);
    return list;
}

void RecentFiles::add(const QString& path)
{
    const QString file = absolute(path);
    QStringList list = paths();
    // Removing before prepending keeps each path single. With eight others listed, a new path
    // makes nine and the oldest drops out.
    list.removeAll(file);
    list.prepend(file);
    if (list.size() > Limit)
        list.resize(Limit);
    store(list);
}

void RecentFiles::remove(const QString& path)
{
    QStringList list = paths();
    // The path is tried as given too, which catches a stored entry that is not in absolute form.
    list.removeAll(path);
    list.removeAll(absolute(path));
    store(list);
}

void RecentFiles::store(const QStringList& paths)
{
    m_settings.setValue(SettingsKey, paths);
    m_settings.sync();
}

QString recentlyUsedListPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("recently-used.xbel"));
}

bool addToRecentlyUsed(const QString& listPath, const QString& file, const QString& mimeType,
                       const QString& applicationName, const QString& exec, const QDateTime& when,
                       QString* error)
{
    QString reason;
    const QString href = QString::fromLatin1(QUrl::fromLocalFile(absolute(file)).toEncoded());
    const QString now = stamp(when);
    QString text;
    ListScan scan;
    QFile existing(listPath);
    if (existing.exists()) {
        // The size is tested first, so an oversized list is never loaded.
        if (existing.size() > ListSizeLimit || !existing.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("最近使ったファイルの一覧を読めません。");
        } else {
            text = QString::fromUtf8(existing.readAll());
            scanList(text, href, applicationName, scan, reason);
        }
        // scanList's result is not needed, as a failure leaves its message in reason. Returning
        // here, before any write, leaves the existing list untouched.
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return false;
        }
    } else {
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<xbel version=\"1.0\"\n"
                              "      xmlns:bookmark=\"%1\"\n"
                              "      xmlns:mime=\"%2\"\n"
                              ">\n</xbel>\n")
                   .arg(BookmarkNs, MimeNs);
        // The fresh list gets the same insertion point a scan would find, so the steps below serve
        // both cases.
        scan.listEnd = text.lastIndexOf(QStringLiteral("</xbel>"));
    }

    // A file listed before keeps its first date and its count goes up by one; a new one starts
    // with now and 1.
    const QString entry = entryText(href, scan.added.isEmpty() ? now : scan.added, now, mimeType,
                                    applicationName, exec, scan.count + 1, scan.otherApplications);
    qsizetype insertAt = scan.listEnd;
    if (scan.entryFrom >= 0) {
        qsizetype from = scan.entryFrom, to = scan.entryTo;
        widenToLine(text, from, to);
        text.remove(from, to - from);
        // The old entry stood before the end tag, so that offset moves back by the widened length:
        // end tag at 900, entry 300 to 500, insertion at 700.
        insertAt -= to - from;
    }
    // </xbel> on a line of its own after the new entry.
    if (insertAt > 0 && text[insertAt - 1] != u'\n')
        text.insert(insertAt++, QLatin1Char('\n'));
    // An updated entry thus moves to the end of the list, while the others keep their order.
    text.insert(insertAt, entry);
    try {
        QDir().mkpath(QFileInfo(listPath).absolutePath());
        savefile::writeAtomically(listPath, text.toUtf8());
    } catch (const savefile::SaveError& e) {
        if (error)
            *error = e.description();
        return false;
    }
    return true;
}

} // namespace editor
