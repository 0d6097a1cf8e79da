// Copybook source forms and tokens.
#include "CopybookLexer.h"

#include "QxError.h"

#include <QStringList>

#include <deque>

namespace importer {

namespace {

// Fixed form: columns 1-6 sequence area, 7 indicator, 8-72 areas A and B, 73 on ignored. Columns
// count bytes of the source's encoding; a tab moves to the next of every eighth column.
constexpr int kIndicatorColumn = 7;
constexpr int kFirstTextColumn = 8;
constexpr int kLastTextColumn = 72;
constexpr int kTabWidth = 8;

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ');
}

bool isQuote(QChar ch)
{
    return ch == QLatin1Char('"') || ch == QLatin1Char('\'');
}

// The letters that may open a literal right before its quote: X"C1", N"...", NX"...", and so on.
bool isLiteralPrefix(const QString& run)
{
    static const QStringList prefixes{
        QStringLiteral("X"), QStringLiteral("N"),  QStringLiteral("G"),  QStringLiteral("Z"),
        QStringLiteral("B"), QStringLiteral("BX"), QStringLiteral("NX"), QStringLiteral("U")};
    return prefixes.contains(run, Qt::CaseInsensitive);
}

struct FixedLine {
    QChar indicator = QLatin1Char(' ');
    bool indicatorReadable = true; // false when a wider character takes column 7
    QString text;                  // columns 8 to 72
    int textBytes = 0;             // the bytes those characters take in the source
};

FixedLine splitFixedLine(QStringView line, SourceEncoding encoding)
{
    FixedLine out;
    out.text.reserve(kLastTextColumn - kFirstTextColumn + 1);
    int column = 1;
    const auto place = [&](QStringView ch, int width) {
        const int last = column + width - 1;
        if (last < kIndicatorColumn)
            return; // sequence area
        if (column <= kIndicatorColumn) {
            out.indicator = ch.front();
            out.indicatorReadable = column == kIndicatorColumn && width == 1;
            return;
        }
        if (last <= kLastTextColumn) { // a character that runs past column 72 is cut off
            out.text.append(ch);
            out.textBytes += width;
        }
    };
    for (qsizetype i = 0; i < line.size() && column <= kLastTextColumn;) {
        if (line[i] == QLatin1Char('\t')) {
            const int next = ((column - 1) / kTabWidth + 1) * kTabWidth + 1;
            while (column < next) {
                place(u" ", 1);
                ++column;
            }
            ++i;
            continue;
        }
        const bool pair = line[i].isHighSurrogate() && i + 1 < line.size();
        const qsizetype length = pair ? 2 : 1;
        const QStringView ch = line.sliced(i, length);
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
        const int width = sourceByteWidth(codePoint, encoding);
        place(ch, width);
        column += width;
        i += length;
    }
    return out;
}

} // namespace

class CopybookLexer {
public:
    explicit CopybookLexer(const SourceText& source)
        : m_encoding(source.encoding), m_lines(QStringView(source.text))
    {
    }

    // Reads the next line's tokens into tokens; false when there is no line left.
    bool readNextLine()
    {
        QStringView line;
        int number = 0;
        if (!m_lines.next(line, number)) {
            if (m_inLiteral)
                throw unclosedLiteral();
            return false;
        }
        readLine(line, number);
        return true;
    }

    std::deque<CopybookToken> tokens; // from token number `released` on
    size_t released = 0;
    int lastLine = 1;

private:
    void readLine(QStringView line, int number)
    {
        m_line = number;
        m_lineHasToken = false;
        if (const QStringView directive = directiveIn(line); !directive.isEmpty()) {
            if (m_inLiteral)
                throw unclosedLiteral();
            readDirective(directive);
            return;
        }
        if (m_free) {
            QString text = line.toString();
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            lex(text, 0);
            if (m_inLiteral)
                throw unclosedLiteral();
            return;
        }
        const FixedLine fixed = splitFixedLine(line, m_encoding);
        const QChar indicator = fixed.indicator;
        if (!fixed.indicatorReadable || !QStringLiteral(" *-/Dd").contains(indicator)) {
            throw qx::Error(
                QStringLiteral("%1 行目: 7 桁目の「%2」は標識として読めません。固定形式では 1〜6 "
                               "桁目が一連番号、7 桁目が標識、8〜72 桁目が本文です（自由形式なら "
                               ">>SOURCE FORMAT IS FREE と書きます）。")
                    .arg(number)
                    .arg(indicator));
        }
        // Comment lines, and debugging lines (read only WITH DEBUGGING MODE, which a copybook
        // cannot switch on).
        if (indicator == QLatin1Char('*') || indicator == QLatin1Char('/') ||
            indicator == QLatin1Char('D') || indicator == QLatin1Char('d'))
            return;
        const QString& text = fixed.text;
        qsizetype from = 0;
        if (indicator == QLatin1Char('-')) {
            while (from < text.size() && isBlank(text[from]))
                ++from;
            if (m_inLiteral) {
                // The literal goes on after the quote that opens the continuation line.
                if (from == text.size() || !isQuote(text[from]))
                    throw qx::Error(
                        QStringLiteral(
                            "%1 行目: 続きの行は、前の行の定数を続ける引用符で始めてください。")
                            .arg(number));
                ++from;
            } else {
                m_continueWord = true;
            }
        } else if (m_inLiteral) {
            if (text.trimmed().isEmpty())
                return; // a blank line may come between a line and its continuation
            throw unclosedLiteral();
        }
        lex(text, from);
        m_continueWord = false;
        // A literal that reaches the end of the line holds the blanks up to column 72.
        if (m_inLiteral)
            m_literal.append(
                QString(std::max(0, kLastTextColumn - kFirstTextColumn + 1 - fixed.textBytes),
                        QLatin1Char(' ')));
    }

    // The text from ">>" when the line holds a compiler directive.
    QStringView directiveIn(QStringView line) const
    {
        if (!line.contains(u">>"))
            return {};
        QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u">>"))
            return trimmed;
        // Fixed form: a directive after a sequence number, from column 7 or 8.
        if (!m_free) {
            const FixedLine fixed = splitFixedLine(line, m_encoding);
            const QString rest = (QString(fixed.indicator) + fixed.text).trimmed();
            if (rest.startsWith(u">>"))
                return line.sliced(line.indexOf(u">>")).trimmed();
        }
        return {};
    }

    void readDirective(QStringView directive)
    {
        QStringView body = directive.sliced(2);
        if (const qsizetype comment = body.indexOf(u"*>"); comment >= 0)
            body = body.first(comment);
        QStringList words;
        for (const QStringView w : body.split(u' ', Qt::SkipEmptyParts))
            words << w.toString().toUpper();
        if (!words.isEmpty() && words.front() == QLatin1String("SOURCE")) {
            words.removeFirst();
            if (!words.isEmpty() && words.front() == QLatin1String("FORMAT"))
                words.removeFirst();
            if (!words.isEmpty() && words.front() == QLatin1String("IS"))
                words.removeFirst();
            if (words.size() == 1 && words.front() == QLatin1String("FREE")) {
                m_free = true;
                return;
            }
            if (words.size() == 1 && words.front() == QLatin1String("FIXED")) {
                m_free = false;
                return;
            }
        } else if (!words.isEmpty() &&
                   (words.front() == QLatin1String("D") || words.front() == QLatin1String("PAGE") ||
                    words.front() == QLatin1String("LISTING"))) {
            return; // a free-form debugging line, or a listing control
        }
        throw qx::Error(QStringLiteral("%1 行目: 指示「%2」は読めません。")
                            .arg(m_line)
                            .arg(directive.toString()));
    }

    void lex(const QString& text, qsizetype i)
    {
        const qsizetype n = text.size();
        while (i < n) {
            if (m_inLiteral) {
                const qsizetype close = text.indexOf(m_quote, i);
                if (close < 0) {
                    m_literal.append(QStringView(text).sliced(i));
                    return;
                }
                if (close + 1 < n && text[close + 1] == m_quote) { // a doubled quote
                    m_literal.append(QStringView(text).sliced(i, close + 1 - i));
                    i = close + 2;
                    continue;
                }
                m_literal.append(QStringView(text).sliced(i, close - i));
                m_inLiteral = false;
                push(CopybookToken::Literal, m_literal, m_literalLine);
                i = close + 1;
                continue;
            }
            const QChar ch = text[i];
            const bool blankAfter = i + 1 == n || isBlank(text[i + 1]);
            if (isBlank(ch) || ((ch == QLatin1Char(',') || ch == QLatin1Char(';')) && blankAfter)) {
                ++i;
                continue;
            }
            if (ch == QLatin1Char('*') && i + 1 < n && text[i + 1] == QLatin1Char('>')) {
                attachComment(QStringView(text).sliced(i + 2).trimmed().toString());
                return;
            }
            if (isQuote(ch)) {
                openLiteral(ch);
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < n) {
                const QChar c = text[j];
                const bool endsHere = j + 1 == n || isBlank(text[j + 1]);
                if (isBlank(c) || isQuote(c) ||
                    ((c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(';')) &&
                     endsHere) ||
                    (c == QLatin1Char('*') && j + 1 < n && text[j + 1] == QLatin1Char('>')))
                    break;
                ++j;
            }
            const QString run = text.mid(i, j - i);
            if (j < n && isQuote(text[j]) && isLiteralPrefix(run)) {
                openLiteral(text[j]);
                i = j + 1;
                continue;
            }
            if (!run.isEmpty())
                pushWord(run);
            i = j;
            if (i < n && text[i] == QLatin1Char('.') && (i + 1 == n || isBlank(text[i + 1]))) {
                push(CopybookToken::Period, QStringLiteral("."), m_line);
                ++i;
            }
        }
    }

    void openLiteral(QChar quote)
    {
        m_inLiteral = true;
        m_quote = quote;
        m_literal.clear();
        m_literalLine = m_line;
        m_continueWord = false;
    }

    void pushWord(const QString& run)
    {
        // A continuation line that goes on with a word: its first characters end the last word.
        if (m_continueWord && !tokens.empty() && tokens.back().kind == CopybookToken::Word) {
            tokens.back().text.append(run);
            m_continueWord = false;
            return;
        }
        push(CopybookToken::Word, run, m_line);
    }

    void push(CopybookToken::Kind kind, const QString& text, int line)
    {
        tokens.push_back({kind, text, line, {}});
        lastLine = line;
        m_lineHasToken = true;
        m_continueWord = false;
    }

    // An inline comment belongs to the token before it on its line; on a line of its own it
    // belongs to nothing.
    void attachComment(const QString& comment)
    {
        if (m_lineHasToken && !comment.isEmpty() && tokens.back().comment.isEmpty())
            tokens.back().comment = comment;
    }

    qx::Error unclosedLiteral() const
    {
        return qx::Error(
            QStringLiteral("%1 行目: 定数の引用符が閉じていません。").arg(m_literalLine));
    }

    SourceEncoding m_encoding;
    LineCursor<QStringView> m_lines;
    bool m_free = false;
    int m_line = 0;
    bool m_lineHasToken = false;
    bool m_continueWord = false;
    bool m_inLiteral = false;
    QChar m_quote;
    QString m_literal;
    int m_literalLine = 0;
};

CopybookTokens::CopybookTokens(const SourceText& source)
    : m_lexer(std::make_unique<CopybookLexer>(source))
{
}

CopybookTokens::~CopybookTokens() = default;

bool CopybookTokens::has(size_t i)
{
    CopybookLexer& lexer = *m_lexer;
    while (lexer.released + lexer.tokens.size() <= i + 1 && lexer.readNextLine()) {
    }
    return i >= lexer.released && i < lexer.released + lexer.tokens.size();
}

const CopybookToken& CopybookTokens::operator[](size_t i) const
{
    return m_lexer->tokens[i - m_lexer->released];
}

int CopybookTokens::lastLine()
{
    while (m_lexer->readNextLine()) {
    }
    return m_lexer->lastLine;
}

void CopybookTokens::release(size_t i)
{
    CopybookLexer& lexer = *m_lexer;
    for (; lexer.released < i && !lexer.tokens.empty(); ++lexer.released)
        lexer.tokens.pop_front();
}

} // namespace importer
