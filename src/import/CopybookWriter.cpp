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

struct Item {
    int row = 0;
    QString group;
    QString name;      // フィールド名
    QString id;        // data name without its subscript
    int subscript = 0; // (k) of the ID, 0 without one
    QString clause;    // PIC ... USAGE ..., or COMP-1 / COMP-2 alone
    bool sameAs(const Item& o) const { return id == o.id && clause == o.clause && name == o.name; }
};

// A COBOL word: letters, digits, hyphens and underscores, a letter among them, no hyphen or
// underscore at either end, at most 30 characters.
bool isCobolWord(const QString& s)
{
    static const QRegularExpression word(
        QStringLiteral("^(?=.*[A-Za-z])[A-Za-z0-9](?:[A-Za-z0-9_-]{0,28}[A-Za-z0-9])?$"));
    return word.match(s).hasMatch();
}

// "NAME(3)" into NAME and 3; a name without a single subscript stays whole with 0.
std::pair<QString, int> splitSubscript(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^(.*)\\((\\d{1,4})\\)$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return {s, 0};
    return {m.captured(1), m.captured(2).toInt()};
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

std::vector<Item> readItems(const doc::LayoutDocument& document)
{
    const grid::GridModel& g = document.fieldGrid();
    std::vector<Item> items;
    QStringList problems;
    int count = 0;
    const auto problem = [&](const QString& text) {
        if (++count <= kMaxProblems)
            problems << text;
    };
    for (int r = 1; r <= doc::FieldRows; ++r) {
        const QString sizeText = g.cellText(r, doc::ColSize).trimmed();
        if (sizeText.isEmpty() || sizeText == QLatin1String("0"))
            break; // the list ends here, as on the sheet
        bool isNumber = false;
        const qint64 size = sizeText.toLongLong(&isNumber);
        if (!isNumber || size < 0) {
            problem(QStringLiteral("行 %1: サイズ「%2」は整数ではありません").arg(r).arg(sizeText));
            continue;
        }
        Item item;
        item.row = r;
        item.group = g.cellText(r, doc::ColGroup).trimmed();
        item.name = g.cellText(r, doc::ColName).trimmed();
        const QString id = g.cellText(r, doc::ColId).trimmed();
        std::tie(item.id, item.subscript) = splitSubscript(id);
        if (item.id.isEmpty())
            item.id = QStringLiteral("FILLER");
        else if (!isCobolWord(item.id))
            problem(QStringLiteral("行 %1: フィールドID「%2」は COBOL のデータ名になりません")
                        .arg(r)
                        .arg(id));
        QString why;
        item.clause =
            clauseOf(r, g.cellText(r, doc::ColForm), g.cellText(r, doc::ColType), size, &why);
        if (!why.isEmpty())
            problem(why);
        items.push_back(std::move(item));
    }
    if (count > 0) {
        QString message = QStringLiteral("コピーブックに書けない行があります。\n") +
                          problems.join(QLatin1Char('\n'));
        if (count > kMaxProblems)
            message += QStringLiteral("\nほか %1 件").arg(count - kMaxProblems);
        throw qx::Error(message);
    }
    return items;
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

// Consecutive items (or runs of them) numbered 1..n that repeat the first: n, else 1.
template <typename Run, typename Same>
int repeats(const std::vector<Run>& runs, size_t at, Same same)
{
    int n = 1;
    while (at + size_t(n) < runs.size() && same(runs[at + size_t(n)], runs[at], n + 1))
        ++n;
    return n;
}

void writeItems(FixedForm& form, const std::vector<Item>& items, int depth)
{
    for (size_t i = 0; i < items.size();) {
        const Item& it = items[i];
        const int level = 5 * depth;
        int n = 1;
        if (it.subscript == 1)
            n = repeats(items, i, [](const Item& a, const Item& first, int k) {
                return a.subscript == k && a.id == first.id && a.clause == first.clause &&
                       a.name == first.name;
            });
        QString head = QStringLiteral("%1  %2").arg(level, 2, 10, QLatin1Char('0')).arg(it.id);
        if (n > 1 || it.subscript == 1)
            head += QStringLiteral(" OCCURS %1 TIMES").arg(n);
        else if (it.subscript > 0) // a subscript that does not start a run: keep it apart
            head = QStringLiteral("%1  %2-%3")
                       .arg(level, 2, 10, QLatin1Char('0'))
                       .arg(it.id)
                       .arg(it.subscript);
        const bool named = !it.name.isEmpty() && it.name.compare(it.id, Qt::CaseInsensitive) != 0;
        form.entry(depth, head, it.clause, named ? it.name : QString());
        i += size_t(n);
    }
}

struct GroupRun {
    QString group; // without its subscript
    int subscript = 0;
    std::vector<Item> items;
};

} // namespace

QString copybookText(const doc::LayoutDocument& document, CopybookEncoding encoding)
{
    const std::vector<Item> items = readItems(document);
    // Consecutive rows of one グループ; rows without one stand alone.
    std::vector<GroupRun> runs;
    for (const Item& it : items) {
        if (it.group.isEmpty() || runs.empty() || runs.back().items.front().group != it.group) {
            GroupRun run;
            std::tie(run.group, run.subscript) = splitSubscript(it.group);
            runs.push_back(std::move(run));
        }
        runs.back().items.push_back(it);
    }
    FixedForm form(encoding);
    form.entry(0, QStringLiteral("01  %1").arg(recordName(document.headerText(doc::HeaderFileId))),
               QString(), QString());
    for (size_t i = 0; i < runs.size();) {
        const GroupRun& run = runs[i];
        if (run.items.front().group.isEmpty()) {
            writeItems(form, run.items, 1);
            ++i;
            continue;
        }
        int n = 1;
        if (run.subscript == 1)
            n = repeats(runs, i, [](const GroupRun& a, const GroupRun& first, int k) {
                return a.subscript == k && a.group == first.group &&
                       a.items.size() == first.items.size() &&
                       std::equal(a.items.begin(), a.items.end(), first.items.begin(),
                                  [](const Item& x, const Item& y) {
                                      return x.id == y.id && x.clause == y.clause &&
                                             x.name == y.name;
                                  });
            });
        const QString group = n > 1 || run.subscript == 1 ? run.group : run.items.front().group;
        // A group name that is no COBOL word (a Japanese one) is kept as the group's comment.
        const bool word = isCobolWord(group);
        QString head = QStringLiteral("05  %1").arg(word ? group : QStringLiteral("FILLER"));
        if (n > 1 || run.subscript == 1)
            head += QStringLiteral(" OCCURS %1 TIMES").arg(n);
        form.entry(1, head, QString(), word ? QString() : group);
        std::vector<Item> inner = run.items;
        if (n > 1 || run.subscript == 1)
            for (Item& it : inner)
                if (it.subscript == 1 || it.subscript == 0)
                    it.subscript = 0; // the group's subscript, not the item's own
        writeItems(form, inner, 2);
        i += size_t(n);
    }
    return form.text();
}

QByteArray writeCopybook(const doc::LayoutDocument& document, CopybookEncoding encoding)
{
    const QString text = copybookText(document, encoding);
    if (encoding == CopybookEncoding::Utf8)
        return text.toUtf8();
    cp::Converter converter(cp::CodePage::ShiftJis);
    return converter.encode(text);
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
