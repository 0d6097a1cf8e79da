// Reading the data description entries of a copybook: levels, names and clauses, and the
// structure of records and groups they form.
#include "CopybookEntries.h"

#include "CopybookPlacement.h"

#include "QxError.h"
#include "SheetBasics.h"

#include <QStringList>

namespace importer {

void refuse(int line, const QString& what)
{
    throw qx::Error(QStringLiteral("%1 行目: %2").arg(line).arg(what));
}

QString tooLongText(const QString& what, qsizetype length)
{
    return QStringLiteral("%1が %2 文字を超えています（%3 文字）。")
        .arg(what)
        .arg(fx::MaxCellText)
        .arg(length);
}

namespace {

using Token = CopybookToken;

QString upper(const Token& t)
{
    return t.kind == Token::Word ? t.text.toUpper() : QString();
}

bool isOneOf(const QString& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return word == QLatin1String(w); });
}

bool allDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Words that begin a clause of a data description entry. A VALUE clause is read up to the next
// of these, and a data name is none of them.
bool isClauseWord(const QString& w)
{
    static const QStringList words{
        QStringLiteral("REDEFINES"),
        QStringLiteral("PIC"),
        QStringLiteral("PICTURE"),
        QStringLiteral("USAGE"),
        QStringLiteral("DISPLAY"),
        QStringLiteral("DISPLAY-1"),
        QStringLiteral("NATIONAL"),
        QStringLiteral("COMP"),
        QStringLiteral("COMPUTATIONAL"),
        QStringLiteral("COMP-1"),
        QStringLiteral("COMPUTATIONAL-1"),
        QStringLiteral("COMP-2"),
        QStringLiteral("COMPUTATIONAL-2"),
        QStringLiteral("COMP-3"),
        QStringLiteral("COMPUTATIONAL-3"),
        QStringLiteral("COMP-4"),
        QStringLiteral("COMPUTATIONAL-4"),
        QStringLiteral("COMP-5"),
        QStringLiteral("COMPUTATIONAL-5"),
        QStringLiteral("BINARY"),
        QStringLiteral("PACKED-DECIMAL"),
        QStringLiteral("INDEX"),
        QStringLiteral("POINTER"),
        QStringLiteral("POINTER-32"),
        QStringLiteral("PROCEDURE-POINTER"),
        QStringLiteral("FUNCTION-POINTER"),
        QStringLiteral("OBJECT"),
        QStringLiteral("SIGN"),
        QStringLiteral("LEADING"),
        QStringLiteral("TRAILING"),
        QStringLiteral("OCCURS"),
        QStringLiteral("VALUE"),
        QStringLiteral("VALUES"),
        QStringLiteral("BLANK"),
        QStringLiteral("JUSTIFIED"),
        QStringLiteral("JUST"),
        QStringLiteral("EXTERNAL"),
        QStringLiteral("GLOBAL"),
        QStringLiteral("SYNCHRONIZED"),
        QStringLiteral("SYNC"),
        QStringLiteral("RENAMES"),
        QStringLiteral("GROUP-USAGE"),
        QStringLiteral("VOLATILE"),
        QStringLiteral("DYNAMIC"),
        QStringLiteral("BASED"),
        QStringLiteral("TYPEDEF"),
        QStringLiteral("CONSTANT"),
        QStringLiteral("DATE"),
    };
    return words.contains(w);
}

std::optional<Usage> usageOf(const QString& w)
{
    if (w == QLatin1String("DISPLAY"))
        return Usage::Display;
    if (w == QLatin1String("DISPLAY-1"))
        return Usage::Display1;
    if (w == QLatin1String("NATIONAL"))
        return Usage::National;
    if (isOneOf(w, {"COMP-1", "COMPUTATIONAL-1"}))
        return Usage::Comp1;
    if (isOneOf(w, {"COMP-2", "COMPUTATIONAL-2"}))
        return Usage::Comp2;
    if (isOneOf(w, {"COMP-3", "COMPUTATIONAL-3", "PACKED-DECIMAL"}))
        return Usage::Packed;
    if (isOneOf(w, {"COMP", "COMPUTATIONAL", "COMP-4", "COMPUTATIONAL-4", "COMP-5",
                    "COMPUTATIONAL-5", "BINARY"}))
        return Usage::Binary;
    return std::nullopt;
}

bool isDataName(const QString& s)
{
    if (s.isEmpty() || s.startsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('-')))
        return false;
    bool letter = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80)
            letter = true;
        else if (!((u >= '0' && u <= '9') || u == '-' || u == '_'))
            return false;
    }
    return letter;
}

int levelOf(const Token& t)
{
    if (t.kind != Token::Word || t.text.size() > 2 || !allDigits(t.text))
        return 0;
    return t.text.toInt();
}

// The picture string of a PICTURE clause, read by the one grammar of a picture.
repr::Picture readPicture(const QString& written, int line)
{
    repr::Picture p;
    repr::PictureError error;
    if (!repr::readPicture(written, p, error))
        refuse(line, QStringLiteral("PICTURE「%1」は読めません（%2）。")
                         .arg(written, error.combination ? QStringLiteral("文字の組み合わせ")
                                                         : error.reason));
    return p;
}

// Reads the tokens into entries and records.
class EntryReader {
public:
    explicit EntryReader(CopybookTokens& tokens) : t(tokens) {}

    CopybookData run()
    {
        while (t.has(pos) && !m_stopped) {
            t.release(pos); // the entries before are read
            if (levelOf(t[pos]) != 0)
                readEntry();
            else
                readOther();
        }
        m_placer.closeAll();
        return std::move(d);
    }

private:
    const Token* at(size_t i) const { return t.has(i) ? &t[i] : nullptr; }
    QString word(size_t i) const { return t.has(i) ? upper(t[i]) : QString(); }
    int lineAt(size_t i) const { return t.has(i) ? t[i].line : t.lastLine(); }

    [[noreturn]] void notUnderstood(size_t i, const QString& hint = {}) const
    {
        const Token* tok = at(i);
        if (!tok)
            refuse(lineAt(i), QStringLiteral("途中で終わっています。"));
        const QString text =
            tok->kind == Token::Literal ? QStringLiteral("\"%1\"").arg(tok->text) : tok->text;
        refuse(tok->line, QStringLiteral("「%1」は読めません%2。").arg(text, hint));
    }

    void refuseCopy(size_t i) const
    {
        const QString w = word(i);
        if (w == QLatin1String("COPY"))
            refuse(t[i].line,
                   QStringLiteral("COPY 文は読めません（取り込みでほかのファイルは開きません）。"));
        if (w == QLatin1String("REPLACE"))
            refuse(t[i].line, QStringLiteral("REPLACE 文は読めません。"));
    }

    void skipPeriod()
    {
        if (t.has(pos) && t[pos].kind == Token::Period)
            ++pos;
    }

    // Everything that is not a data description entry: division and section headers, file
    // descriptions, listing statements, embedded SQL; COPY and REPLACE are refused.
    void readOther()
    {
        const QString w = word(pos);
        refuseCopy(pos);
        if (t[pos].kind != Token::Word)
            notUnderstood(pos);
        if (w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE")) {
            const int line = t[pos].line;
            for (size_t i = pos + 1; t.has(i); ++i) {
                if (word(i) == QLatin1String("INCLUDE") && i == pos + 2)
                    refuse(
                        t[i].line,
                        QStringLiteral("EXEC SQL INCLUDE "
                                       "は読めません（取り込みでほかのファイルは開きません）。"));
                if (word(i) == QLatin1String("END-EXEC")) {
                    pos = i + 1;
                    skipPeriod();
                    return;
                }
            }
            refuse(line, QStringLiteral("EXEC に対応する END-EXEC がありません。"));
        }
        if (isOneOf(w, {"EJECT", "SKIP1", "SKIP2", "SKIP3"})) {
            ++pos;
            skipPeriod();
            return;
        }
        if (w == QLatin1String("TITLE") && at(pos + 1) && t[pos + 1].kind == Token::Literal) {
            pos += 2;
            skipPeriod();
            return;
        }
        const QString next = word(pos + 1);
        if (next == QLatin1String("DIVISION")) {
            if (w == QLatin1String("PROCEDURE")) {
                m_stopped = true; // the program's statements follow; no data is described there
                return;
            }
            if (w == QLatin1String("DATA")) {
                pos += 2;
                skipPeriod();
                return;
            }
            if (isOneOf(w, {"IDENTIFICATION", "ID", "ENVIRONMENT"})) {
                for (pos += 2; t.has(pos); ++pos) {
                    refuseCopy(pos);
                    if (isOneOf(word(pos), {"DATA", "PROCEDURE"}) &&
                        word(pos + 1) == QLatin1String("DIVISION"))
                        return;
                }
                return;
            }
        }
        if (next == QLatin1String("SECTION")) {
            if (isOneOf(w, {"FILE", "WORKING-STORAGE", "LOCAL-STORAGE", "LINKAGE"})) {
                pos += 2;
                skipPeriod();
                m_placer.closeAll();
                return;
            }
            if (isOneOf(w, {"SCREEN", "REPORT", "COMMUNICATION"})) {
                m_stopped = true; // no record layouts follow
                return;
            }
        }
        if (isOneOf(w, {"FD", "SD", "RD", "CD"})) {
            for (++pos; t.has(pos) && t[pos].kind != Token::Period; ++pos)
                refuseCopy(pos);
            skipPeriod();
            m_placer.closeAll();
            return;
        }
        notUnderstood(pos, QStringLiteral("（データ記述の項目はレベル番号で始まります）"));
    }

    void readEntry()
    {
        const size_t start = pos;
        CopybookEntry e;
        e.line = t[pos].line;
        e.level = levelOf(t[pos]);
        if (!(e.level >= 1 && e.level <= 49) && e.level != 66 && e.level != 77 && e.level != 88)
            refuse(e.line, QStringLiteral("レベル番号 %1 は読めません。").arg(t[pos].text));
        ++pos;
        if (e.level == 66 || e.level == 88) {
            // Condition names and RENAMES describe no bytes of their own.
            while (t.has(pos) && t[pos].kind != Token::Period) {
                refuseCopy(pos);
                ++pos;
            }
            if (!t.has(pos))
                refuse(e.line, QStringLiteral("レベル %1 の項目の終わりのピリオドがありません。")
                                   .arg(e.level));
            ++pos;
            return;
        }
        if (const QString w = word(pos); !w.isEmpty() && !isClauseWord(w)) {
            if (w != QLatin1String("FILLER")) {
                if (!isDataName(t[pos].text))
                    notUnderstood(pos, QStringLiteral("（データ名ではありません）"));
                e.name = t[pos].text;
            }
            ++pos;
        }
        while (t.has(pos) && t[pos].kind != Token::Period)
            readClause(e);
        if (!t.has(pos))
            refuse(e.line,
                   QStringLiteral("項目「%1」の終わりのピリオドがありません。").arg(e.label()));
        for (size_t i = start; i <= pos && e.comment.isEmpty(); ++i)
            e.comment = t[i].comment;
        if (e.name.size() > fx::MaxCellText)
            refuse(e.line, tooLongText(QStringLiteral("データ名"), e.name.size()));
        if (e.comment.size() > fx::MaxCellText)
            refuse(e.line, tooLongText(QStringLiteral("コメント"), e.comment.size()));
        ++pos;
        m_placer.place(std::move(e));
    }

    void once(bool alreadySet, const char* clause) const
    {
        if (alreadySet)
            refuse(t[pos].line, QStringLiteral("%1 が二つあります。").arg(QLatin1String(clause)));
    }

    void skipNoise(std::initializer_list<const char*> words)
    {
        if (isOneOf(word(pos), words))
            ++pos;
    }

    // A data name, perhaps qualified (A OF B).
    void readName()
    {
        if (!t.has(pos) || t[pos].kind != Token::Word || !isDataName(t[pos].text) ||
            isClauseWord(word(pos)))
            notUnderstood(pos, QStringLiteral("（データ名がありません）"));
        ++pos;
        while (isOneOf(word(pos), {"OF", "IN"})) {
            ++pos;
            readName();
        }
    }

    qint64 readInteger()
    {
        const Token* tok = at(pos);
        if (!tok || tok->kind != Token::Word || !allDigits(tok->text) || tok->text.size() > 9)
            notUnderstood(pos, QStringLiteral("（回数がありません）"));
        ++pos;
        return tok->text.toLongLong();
    }

    void readClause(CopybookEntry& e)
    {
        refuseCopy(pos);
        const QString w = word(pos);
        const int line = t[pos].line;
        if (w == QLatin1String("REDEFINES")) {
            once(!e.redefines.isEmpty(), "REDEFINES");
            ++pos;
            const size_t name = pos;
            readName();
            e.redefines = t[name].text;
        } else if (w == QLatin1String("PIC") || w == QLatin1String("PICTURE")) {
            readPictureClause(e);
        } else if (w == QLatin1String("USAGE") || usageOf(w)) {
            readUsageClause(e, w);
        } else if (isOneOf(w, {"SIGN", "LEADING", "TRAILING"})) {
            readSignClause(e, w);
        } else if (w == QLatin1String("OCCURS")) {
            readOccursClause(e, line);
        } else if (w == QLatin1String("VALUE") || w == QLatin1String("VALUES")) {
            // Read past: literals (which may hold periods), figurative constants, THRU.
            ++pos;
            skipNoise({"IS", "ARE"});
            while (t.has(pos) && t[pos].kind != Token::Period && !isClauseWord(word(pos))) {
                refuseCopy(pos);
                ++pos;
            }
        } else if (w == QLatin1String("BLANK")) {
            ++pos;
            skipNoise({"WHEN"});
            if (!isOneOf(word(pos), {"ZERO", "ZEROS", "ZEROES"}))
                notUnderstood(pos);
            ++pos;
        } else if (w == QLatin1String("JUSTIFIED") || w == QLatin1String("JUST")) {
            ++pos;
            skipNoise({"RIGHT"});
        } else if (w == QLatin1String("EXTERNAL") || w == QLatin1String("GLOBAL")) {
            ++pos;
        } else if (w == QLatin1String("SYNCHRONIZED") || w == QLatin1String("SYNC")) {
            refuse(line,
                   QStringLiteral("%1 は読めません（境界合わせで入る詰め物のバイトは扱いません）。")
                       .arg(t[pos].text));
        } else if (levelOf(t[pos]) != 0) {
            notUnderstood(pos, QStringLiteral("（前の項目の終わりにピリオドがありません）"));
        } else {
            notUnderstood(pos);
        }
    }

    void readPictureClause(CopybookEntry& e)
    {
        once(e.picture.has_value(), "PICTURE");
        ++pos;
        skipNoise({"IS"});
        if (!t.has(pos) || t[pos].kind != Token::Word)
            notUnderstood(pos, QStringLiteral("（PICTURE の文字列がありません）"));
        e.pictureText = t[pos].text;
        e.picture = readPicture(t[pos].text, t[pos].line);
        ++pos;
    }

    // USAGE IS COMP-3, or the usage word alone. This reader and those of SIGN and OCCURS stay
    // out of line: readClause, which every clause passes, then stays small enough to be inlined
    // where entries are read (measured: a copybook of 500 fields reads in fewer instructions).
    [[gnu::noinline]] void readUsageClause(CopybookEntry& e, const QString& w)
    {
        once(e.usage != Usage::Inherit, "USAGE");
        if (w == QLatin1String("USAGE")) {
            ++pos;
            skipNoise({"IS"});
        }
        const std::optional<Usage> usage = usageOf(word(pos));
        if (!usage) {
            if (isClauseWord(word(pos)))
                refuse(t[pos].line, QStringLiteral("USAGE %1 は読めません。").arg(t[pos].text));
            notUnderstood(pos, QStringLiteral("（USAGE の種類ではありません）"));
        }
        e.usage = *usage;
        e.usageWord = t[pos].text;
        ++pos;
    }

    // SIGN IS LEADING SEPARATE CHARACTER, or LEADING / TRAILING alone.
    [[gnu::noinline]] void readSignClause(CopybookEntry& e, const QString& w)
    {
        once(e.sign != 0, "SIGN");
        if (w == QLatin1String("SIGN")) {
            ++pos;
            skipNoise({"IS"});
        }
        if (word(pos) == QLatin1String("LEADING"))
            e.sign = 1;
        else if (word(pos) == QLatin1String("TRAILING"))
            e.sign = 2;
        else
            notUnderstood(pos, QStringLiteral("（LEADING か TRAILING を書きます）"));
        ++pos;
        if (word(pos) == QLatin1String("SEPARATE")) {
            e.signSeparate = true;
            ++pos;
            skipNoise({"CHARACTER"});
        }
    }

    // OCCURS n [TO m] TIMES [DEPENDING ON name] [ASCENDING/DESCENDING KEY, INDEXED BY names].
    [[gnu::noinline]] void readOccursClause(CopybookEntry& e, int line)
    {
        once(e.occurs, "OCCURS");
        ++pos;
        e.occurs = true;
        e.occursMax = readInteger();
        if (word(pos) == QLatin1String("TO")) {
            ++pos;
            const qint64 low = e.occursMax;
            e.occursMax = readInteger();
            if (low > e.occursMax)
                refuse(
                    line,
                    QStringLiteral("OCCURS %1 TO %2 の回数が逆です。").arg(low).arg(e.occursMax));
        }
        skipNoise({"TIMES"});
        if (word(pos) == QLatin1String("DEPENDING")) {
            ++pos;
            skipNoise({"ON"});
            readName();
            e.dependingOn = true;
        }
        if (e.occursMax < 1)
            refuse(line, QStringLiteral("OCCURS の回数は 1 以上です。"));
        while (isOneOf(word(pos), {"ASCENDING", "DESCENDING", "INDEXED"})) {
            const bool indexed = word(pos) == QLatin1String("INDEXED");
            ++pos;
            skipNoise(indexed ? std::initializer_list<const char*>{"BY"}
                              : std::initializer_list<const char*>{"KEY"});
            skipNoise({"IS"});
            readName();
            while (t.has(pos) && t[pos].kind == Token::Word && isDataName(t[pos].text) &&
                   !isClauseWord(word(pos)) &&
                   !isOneOf(word(pos), {"ASCENDING", "DESCENDING", "INDEXED"}))
                readName();
        }
    }

    CopybookTokens& t;
    size_t pos = 0;
    bool m_stopped = false;
    CopybookData d;
    EntryPlacer m_placer{d};
};

} // namespace

CopybookData readEntries(CopybookTokens& tokens)
{
    return EntryReader(tokens).run();
}

} // namespace importer
