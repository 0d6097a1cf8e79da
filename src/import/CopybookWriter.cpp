// Writing a layout as a fixed-form COBOL copybook.
#include "CopybookWriter.h"

#include "Converter.h"
#include "DerivedRepresentation.h"
#include "QxError.h"
#include "SaveFile.h"

#include <QRegularExpression>

#include <vector>

namespace importer {

namespace {

constexpr int kLastColumn = 72; // area B ends here; 73 to 80 is the identification area
constexpr int kMaxProblems = 5;

// One data description entry: an elementary item (clause set) or a group, with the subscript
// that numbers it among its repeats (0: none) and its entries.
struct Entry {
    QString name;    // data name without subscripts; FILLER when empty
    QString comment; // フィールド名, or a group name that is no COBOL word
    QString clause;  // PIC ... for an item; empty for a group
    int subscript = 0;
    std::vector<int> groupSubscripts; // a group's own, all of them
    std::vector<Entry> entries;
    bool sameShape(const Entry& o) const
    {
        return name == o.name && comment == o.comment && clause == o.clause &&
               entries.size() == o.entries.size() &&
               std::equal(entries.begin(), entries.end(), o.entries.begin(),
                          [](const Entry& a, const Entry& b) {
                              return a.subscript == b.subscript && a.sameShape(b);
                          });
    }
};

// A COBOL word: letters, digits, hyphens and underscores, a letter among them, no hyphen or
// underscore at either end, at most 30 characters.
bool isCobolWord(const QString& s)
{
    static const QRegularExpression word(
        QStringLiteral("^(?=.*[A-Za-z])[A-Za-z0-9](?:[A-Za-z0-9_-]{0,28}[A-Za-z0-9])?$"));
    return word.match(s).hasMatch();
}

// "NAME(1,3)" into NAME and its subscripts; a name without them stays whole.
std::pair<QString, std::vector<int>> splitSubscripts(const QString& s)
{
    static const QRegularExpression re(
        QStringLiteral("^(.*)\\(\\s*(\\d{1,4}(?:\\s*,\\s*\\d{1,4})*)\\s*\\)$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return {s, {}};
    std::vector<int> subscripts;
    for (const QString& part : m.captured(2).split(QLatin1Char(',')))
        subscripts.push_back(part.trimmed().toInt());
    return {m.captured(1), subscripts};
}

bool isPrefix(const std::vector<int>& prefix, const std::vector<int>& of)
{
    return prefix.size() <= of.size() && std::equal(prefix.begin(), prefix.end(), of.begin());
}

// A comment on one line: line breaks, tabs and other control characters become blanks.
QString commentText(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return out.simplified();
}

QString recordName(const QString& fileId)
{
    QString name = fileId.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    name.replace(QRegularExpression(QStringLiteral("^[-_]+|[-_]+$")), QString());
    name.truncate(30);
    while (name.endsWith(QLatin1Char('-')) || name.endsWith(QLatin1Char('_')))
        name.chop(1);
    // RECORD itself is a reserved word.
    return isCobolWord(name) ? name : QStringLiteral("LAYOUT-RECORD");
}

// The picture and usage of a row, or the reason it has none.
QString clauseOf(int row, const QString& form, const QString& type, qint64 size, QString* problem)
{
    const repr::FieldCheck check = repr::checkField(row, form, type, size);
    if (!check.ok()) {
        *problem = check.message;
        return {};
    }
    return check.value.copybookText();
}

// The entries of the field rows: a group for each グループ (numbered groups nested by their
// subscripts, as the import names the groups of OCCURS within OCCURS), items under them.
class EntryTree {
public:
    explicit EntryTree(const QString& record) { m_root.name = record; }

    void addRow(int row, const grid::GridModel& g, qint64 size)
    {
        Entry item;
        const QString id = g.cellText(row, doc::ColId).trimmed();
        std::vector<int> subscripts;
        std::tie(item.name, subscripts) = splitSubscripts(id);
        if (item.name.isEmpty())
            item.name = QStringLiteral("FILLER");
        else if (!isCobolWord(item.name))
            problem(QStringLiteral("行 %1: フィールドID「%2」は COBOL のデータ名になりません")
                        .arg(row)
                        .arg(id));
        const QString name = commentText(g.cellText(row, doc::ColName));
        if (!name.isEmpty() && name.compare(item.name, Qt::CaseInsensitive) != 0)
            item.comment = name;
        QString why;
        item.clause =
            clauseOf(row, g.cellText(row, doc::ColForm), g.cellText(row, doc::ColType), size, &why);
        if (!why.isEmpty())
            problem(why);
        Entry& group = groupOf(g.cellText(row, doc::ColGroup).trimmed());
        // The item's own subscript is the one after its group's.
        const std::vector<int>& outer = group.groupSubscripts;
        if (subscripts.size() == outer.size() + 1 && isPrefix(outer, subscripts))
            item.subscript = subscripts.back();
        else if (!subscripts.empty() && !isPrefix(subscripts, outer))
            problem(QStringLiteral("行 %1: フィールドID「%2」の添字がグループと合いません")
                        .arg(row)
                        .arg(id));
        group.entries.push_back(std::move(item));
    }
    void problem(const QString& text)
    {
        if (++m_problems <= kMaxProblems)
            m_messages << text;
    }
    Entry take()
    {
        if (m_problems > 0) {
            QString message = QStringLiteral("コピーブックに書けない行があります。\n") +
                              m_messages.join(QLatin1Char('\n'));
            if (m_problems > kMaxProblems)
                message += QStringLiteral("\nほか %1 件").arg(m_problems - kMaxProblems);
            throw qx::Error(message);
        }
        return std::move(m_root);
    }

private:
    // The group entry of a グループ: the one still open, a new one inside the open group whose
    // subscripts it extends by one, or a new one in the record.
    Entry& groupOf(const QString& label)
    {
        if (label.isEmpty()) {
            m_open.clear();
            m_labels.clear();
            return m_root;
        }
        if (!m_open.empty() && m_labels.back() == label)
            return *m_open.back();
        auto [name, subscripts] = splitSubscripts(label);
        // Back out to the group it lies in (or to itself: rows after a nested group's).
        while (!m_open.empty() &&
               !(m_open.back()->groupSubscripts.size() + 1 == subscripts.size() &&
                 isPrefix(m_open.back()->groupSubscripts, subscripts))) {
            m_open.pop_back();
            m_labels.pop_back();
            if (!m_labels.isEmpty() && m_labels.back() == label)
                return *m_open.back();
        }
        Entry& parent = m_open.empty() ? m_root : *m_open.back();
        Entry group;
        group.subscript = subscripts.empty() ? 0 : subscripts.back();
        group.groupSubscripts = subscripts;
        group.name = isCobolWord(name) ? name : QStringLiteral("FILLER");
        if (!isCobolWord(name))
            group.comment = commentText(label);
        parent.entries.push_back(std::move(group));
        // Pointers into the tree stay valid: only the innermost open group grows.
        m_open.push_back(&parent.entries.back());
        m_labels.push_back(label);
        return *m_open.back();
    }

    Entry m_root;
    std::vector<Entry*> m_open;
    QStringList m_labels;
    QStringList m_messages;
    int m_problems = 0;
};

Entry readEntries(const doc::LayoutDocument& document)
{
    const grid::GridModel& g = document.fieldGrid();
    EntryTree tree(recordName(document.headerText(doc::HeaderFileId)));
    for (int r = 1; r <= doc::FieldRows; ++r) {
        const QString sizeText = g.cellText(r, doc::ColSize).trimmed();
        if (sizeText.isEmpty() || sizeText == QLatin1String("0"))
            break; // the list ends here, as on the sheet
        bool isNumber = false;
        const qint64 size = sizeText.toLongLong(&isNumber);
        if (!isNumber || size < 0)
            tree.problem(
                QStringLiteral("行 %1: サイズ「%2」は整数ではありません").arg(r).arg(sizeText));
        else
            tree.addRow(r, g, size);
    }
    return tree.take();
}

// Lines of fixed form, each within column 72 in the bytes of the copybook's encoding.
class FixedForm {
public:
    explicit FixedForm(CopybookEncoding encoding) : m_encoding(encoding) {}

    qsizetype width(const QString& s) const
    {
        if (m_encoding == CopybookEncoding::Utf8)
            return s.toUtf8().size();
        qsizetype w = 0;
        for (QChar c : s)
            w += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
        return w;
    }

    // An entry at its level's indent; its clause on a line of its own when the line would be
    // too long; the name as a comment, carried onto comment lines when it does not fit.
    void entry(int depth, const QString& head, const QString& clause, const QString& comment)
    {
        const QString indent(7 + 4 * depth, QLatin1Char(' '));
        QString line = indent + head;
        if (!clause.isEmpty()) {
            if (width(line) + 1 + width(clause) + 1 > kLastColumn) {
                m_out += line + QLatin1Char('\n');
                line = indent + QStringLiteral("    ") + clause;
            } else {
                line += QLatin1Char(' ') + clause;
            }
        }
        line += QLatin1Char('.');
        if (!comment.isEmpty())
            line = addComment(line, comment);
        m_out += line + QLatin1Char('\n');
    }
    QString text() const { return m_out; }

private:
    QString addComment(QString line, const QString& comment)
    {
        QString rest = comment;
        line += QStringLiteral(" *> ");
        for (;;) {
            qsizetype n = 0;
            while (n < rest.size() && width(line + rest.left(n + 1)) <= kLastColumn)
                ++n;
            if (n > 0 && n < rest.size() && rest[n - 1].isHighSurrogate())
                --n;
            if (n == rest.size())
                return line + rest;
            m_out += line + rest.left(n) + QLatin1Char('\n');
            rest = rest.mid(n);
            line = QStringLiteral("      * ");
            if (n == 0) // nothing fits even on a comment line: give up on the rest
                return line.trimmed();
        }
    }

    CopybookEncoding m_encoding;
    QString m_out;
};

// The entries numbered 1, 2, ... n that repeat the first: one entry with OCCURS n. An entry
// numbered otherwise keeps its number in its name.
void writeEntries(FixedForm& form, const std::vector<Entry>& entries, int depth)
{
    for (size_t i = 0; i < entries.size();) {
        const Entry& e = entries[i];
        size_t n = 1;
        if (e.subscript == 1)
            while (i + n < entries.size() && entries[i + n].subscript == int(n + 1) &&
                   entries[i + n].sameShape(e))
                ++n;
        QString head = QStringLiteral("%1  %2").arg(5 * depth, 2, 10, QLatin1Char('0')).arg(e.name);
        if (e.subscript == 1)
            head += QStringLiteral(" OCCURS %1 TIMES").arg(n);
        else if (e.subscript > 1)
            head += QStringLiteral("-%1").arg(e.subscript);
        form.entry(depth, head, e.clause, e.comment);
        writeEntries(form, e.entries, depth + 1);
        i += n;
    }
}

} // namespace

QString copybookText(const doc::LayoutDocument& document, CopybookEncoding encoding)
{
    const Entry record = readEntries(document);
    FixedForm form(encoding);
    form.entry(0, QStringLiteral("01  %1").arg(record.name), QString(), QString());
    writeEntries(form, record.entries, 1);
    return form.text();
}

QByteArray writeCopybook(const doc::LayoutDocument& document, CopybookEncoding encoding)
{
    const QString text = copybookText(document, encoding);
    if (encoding == CopybookEncoding::Utf8)
        return text.toUtf8();
    cp::Converter converter(cp::CodePage::ShiftJis);
    std::vector<cp::Problem> problems;
    QByteArray bytes = converter.encode(text, &problems);
    if (!problems.empty()) {
        // The line of the first character Shift_JIS has not, as the user wrote it.
        const qsizetype at = problems.front().offset;
        const qsizetype from = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
        throw qx::Error(
            QStringLiteral("Shift_JIS にない文字「%1」があるため書けません（%2）。")
                .arg(QString::fromUcs4(&problems.front().character, 1),
                     text.mid(from, text.indexOf(QLatin1Char('\n'), at) - from).trimmed()));
    }
    return bytes;
}

QString copybookSaveFailedText()
{
    return QStringLiteral("コピーブックを保存できませんでした。");
}

bool saveCopybook(const doc::LayoutDocument& document, const QString& path,
                  CopybookEncoding encoding, QString* failure)
{
    try {
        savefile::writeAtomically(path, writeCopybook(document, encoding));
    } catch (const savefile::SaveError& e) {
        if (failure)
            *failure = e.description();
        return false;
    } catch (const qx::Error& e) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(path, e.description());
        return false;
    }
    return true;
}

} // namespace importer
