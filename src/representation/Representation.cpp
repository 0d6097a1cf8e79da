// The 形式 text: its words (PIC, the picture string, the usage, the sign clause) read in any
// order, checked against each other as IBM's compiler checks them, and the sizes worked out.
#include "Representation.h"

#include "PictureParser.h"

#include <algorithm>
#include <optional>

namespace repr {

namespace {

enum class Usage { Display, National, Display1, Packed, Binary, NativeBinary, Comp1, Comp2 };

// `text` is a view into the text being parsed, which has to outlive the word. `upper` is for
// comparing keywords; `position` is where the word starts, for messages.
struct Word {
    QStringView text;
    QString upper;
    qsizetype position;
};

std::vector<Word> wordsOf(QStringView text)
{
    std::vector<Word> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !text[i].isSpace())
            ++i;
        if (i > start)
            words.push_back({text.mid(start, i - start),
                             text.mid(start, i - start).toString().toUpper(), start});
    }
    return words;
}

// Expects a word already in upper case and compares it whole, so COMP does not match COMP-3 and
// the order of the table does not matter.
std::optional<Usage> usageOf(const QString& w)
{
    static const std::pair<const char*, Usage> names[] = {
        {"DISPLAY", Usage::Display},
        {"NATIONAL", Usage::National},
        {"DISPLAY-1", Usage::Display1},
        {"COMP-3", Usage::Packed},
        {"COMPUTATIONAL-3", Usage::Packed},
        {"PACKED-DECIMAL", Usage::Packed},
        {"COMP", Usage::Binary},
        {"COMPUTATIONAL", Usage::Binary},
        {"COMP-4", Usage::Binary},
        {"COMPUTATIONAL-4", Usage::Binary},
        {"BINARY", Usage::Binary},
        {"COMP-5", Usage::NativeBinary},
        {"COMPUTATIONAL-5", Usage::NativeBinary},
        {"COMP-1", Usage::Comp1},
        {"COMPUTATIONAL-1", Usage::Comp1},
        {"COMP-2", Usage::Comp2},
        {"COMPUTATIONAL-2", Usage::Comp2},
    };
    for (const auto& [name, usage] : names)
        if (w == QLatin1String(name))
            return usage;
    return std::nullopt;
}

// The clauses of a 形式 text as written, before they are checked against each other.
struct Clauses {
    std::optional<Picture> picture;
    qsizetype picturePosition = 0;
    std::optional<Usage> usage;
    // The word as the user chose it, in upper case, since several words share one Usage and the
    // messages should name the one written.
    QString usageWord;
    qsizetype usagePosition = 0;
    int sign = 0; // 0 none, 1 leading, 2 trailing
    bool separate = false;
    qsizetype signPosition = 0;
};

// A cursor, m_at, moves over the words. Each call of readClause() either consumes at least one
// word or fails, so the loop in read() ends. What is read goes into Clauses; whether the clauses
// agree with each other is left to combine().
class ClauseReader {
public:
    explicit ClauseReader(QStringView text) : m_words(wordsOf(text)), m_end(text.size()) {}

    // Reads every clause; false with m_result's reason set on the first that is not understood.
    bool read(Clauses& c, ParseResult& result)
    {
        // Set before anything can fail, because fail() writes the reason through this pointer.
        m_result = &result;
        if (m_words.empty())
            return fail(0, QStringLiteral("形式が空です"));
        while (m_at < m_words.size())
            if (!readClause(c))
                return false;
        // A usage alone passes here, since COMP-1 and COMP-2 stand without a picture; combine()
        // refuses the other usages without one.
        if (!c.picture && !c.usage)
            return fail(0, QStringLiteral("PICTURE がありません"));
        return true;
    }

private:
    bool fail(qsizetype position, const QString& why)
    {
        m_result->reason = why;
        m_result->position = position;
        return false;
    }
    const Word* word(size_t i) const { return i < m_words.size() ? &m_words[i] : nullptr; }
    bool is(size_t i, const char* w) const { return word(i) && word(i)->upper == QLatin1String(w); }
    void skip(const char* noise)
    {
        if (is(m_at, noise))
            ++m_at;
    }
    // When the text breaks off, as after "USAGE IS", the error points just past the end of the
    // text.
    qsizetype positionAt(size_t i) const { return word(i) ? word(i)->position : m_end; }

    bool readClause(Clauses& c)
    {
        // `w` stays on the first word of the clause while m_at moves on. The word list does not
        // change after construction, so the reference stays valid.
        const Word& w = m_words[m_at];
        if (w.upper == QLatin1String("PIC") || w.upper == QLatin1String("PICTURE")) {
            if (c.picture)
                return fail(w.position, QStringLiteral("PICTURE が二つあります"));
            ++m_at;
            skip("IS");
            if (!word(m_at))
                return fail(m_end, QStringLiteral("PICTURE の文字列がありません"));
            return readPictureWord(c);
        }
        if (w.upper == QLatin1String("USAGE")) {
            ++m_at;
            skip("IS");
            // Once this passes, m_at stands on a usage word and the test below takes it, so "USAGE
            // IS COMP-3" and a bare "COMP-3" share one path.
            if (!word(m_at) || !usageOf(m_words[m_at].upper))
                return fail(positionAt(m_at), QStringLiteral("USAGE の種類がありません"));
        }
        if (const std::optional<Usage> usage = usageOf(m_words[m_at].upper)) {
            if (c.usage)
                return fail(m_words[m_at].position, QStringLiteral("USAGE が二つあります"));
            c.usage = usage;
            c.usageWord = m_words[m_at].upper;
            c.usagePosition = m_words[m_at].position;
            ++m_at;
            return true;
        }
        if (w.upper == QLatin1String("SIGN") || w.upper == QLatin1String("LEADING") ||
            w.upper == QLatin1String("TRAILING"))
            return readSign(c);
        // A word that is no keyword is taken as the picture if none was read yet, which allows
        // "S9(5) COMP-3" without PIC. The keyword tests must therefore come first.
        if (c.picture)
            return fail(w.position, QStringLiteral("「%1」は読めません").arg(w.text));
        return readPictureWord(c);
    }

    bool readPictureWord(Clauses& c)
    {
        const Word& w = m_words[m_at];
        if (c.picture)
            return fail(w.position, QStringLiteral("PICTURE が二つあります"));
        Picture p;
        PictureError error;
        // The picture's error position counts within its word, so the word's own start is added:
        // in "PIC 9(0)" the word is at 4 and the count at 2 within it, which gives 6.
        if (!readPicture(w.text, p, error))
            return fail(w.position + error.position, error.reason);
        // The picture is stored after it was read in full, so Clauses does not hold a partly read
        // one.
        c.picture = std::move(p);
        c.picturePosition = w.position;
        ++m_at;
        return true;
    }

    bool readSign(Clauses& c)
    {
        // SIGN itself may be left out, so "LEADING" alone is a sign clause, and a second clause in
        // either spelling is refused here.
        if (c.sign != 0)
            return fail(m_words[m_at].position, QStringLiteral("SIGN が二つあります"));
        c.signPosition = m_words[m_at].position;
        if (is(m_at, "SIGN")) {
            ++m_at;
            skip("IS");
        }
        if (is(m_at, "LEADING"))
            c.sign = 1;
        else if (is(m_at, "TRAILING"))
            c.sign = 2;
        else
            return fail(positionAt(m_at),
                        QStringLiteral("SIGN の後に LEADING か TRAILING を書きます"));
        ++m_at;
        // SEPARATE is accepted directly after LEADING or TRAILING. Elsewhere it would be taken for
        // a picture and refused.
        if (is(m_at, "SEPARATE")) {
            c.separate = true;
            ++m_at;
            skip("CHARACTER");
        }
        return true;
    }

    std::vector<Word> m_words;
    qsizetype m_end;
    size_t m_at = 0;
    ParseResult* m_result = nullptr;
};

// A numeric picture starts as Zoned, which is right for DISPLAY; sizeComputational() replaces the
// kind for COMP-3, COMP and COMP-5. National and national edited share one kind, as do their sizes
// of two bytes a character.
Kind kindOf(const Picture& p)
{
    switch (p.cls) {
    case Picture::Numeric:
        return Kind::Zoned;
    case Picture::Alphabetic:
        return Kind::Alphabetic;
    case Picture::Alphanumeric:
        return Kind::Alphanumeric;
    case Picture::AlphanumericEdited:
        return Kind::AlphanumericEdited;
    case Picture::NumericEdited:
        return Kind::NumericEdited;
    case Picture::National:
    case Picture::NationalEdited:
        return Kind::National;
    case Picture::Dbcs:
        return Kind::Dbcs;
    }
    return Kind::Alphanumeric;
}

} // namespace

namespace {

bool fail(ParseResult& r, qsizetype position, const QString& why)
{
    r.reason = why;
    r.position = position;
    return false;
}

// 4 digits take 2 bytes, 5 take 4 and 10 take 8. The caller has already refused more than 18
// digits.
qint64 binaryBytes(int digits)
{
    return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
}

// COMP-3, COMP and COMP-5: a numeric picture, its digits within the limit, and the bytes.
bool sizeComputational(const Clauses& c, Usage usage, ParseResult& r)
{
    // combine() has made sure that there is a picture before it calls this.
    const Picture& p = *c.picture;
    Representation& v = r.value;
    if (p.cls != Picture::Numeric)
        return fail(
            r, c.picturePosition,
            QStringLiteral("USAGE %1 の PICTURE は 9, S, V, P だけで書きます").arg(c.usageWord));
    const int limit = usage == Usage::Packed ? 31 : 18;
    // p.digits stops at 1000, which is still above either limit, so a huge count is refused
    // although the message then says 1000.
    if (p.digits > limit)
        return fail(r, c.picturePosition,
                    QStringLiteral("桁数 %1 は %2 を超えています").arg(p.digits).arg(limit));
    if (usage == Usage::Packed) {
        v.kind = Kind::Packed;
        // Each digit takes half a byte and the sign another half, rounded up to whole bytes: 5
        // digits take 3 bytes, and 6 take 4.
        v.size = p.digits / 2 + 1;
    } else {
        v.kind = usage == Usage::Binary ? Kind::Binary : Kind::NativeBinary;
        v.size = binaryBytes(p.digits);
    }
    return true;
}

// The usage and the sign clause against the picture, and the bytes; false with the reason.
bool combine(const Clauses& c, ParseResult& r)
{
    Representation& v = r.value;
    const Usage usage = c.usage.value_or(Usage::Display);
    const bool numericDisplay =
        usage == Usage::Display && c.picture && c.picture->cls == Picture::Numeric;
    // Checked before the usages are told apart, so from here on a sign clause can occur just with
    // a numeric DISPLAY item.
    if (c.sign != 0 && !numericDisplay)
        return fail(r, c.signPosition,
                    QStringLiteral("SIGN は USAGE DISPLAY の数字の項目にだけ書けます"));
    // These two get their size from the usage alone, and must return before the picture is
    // dereferenced below.
    if (usage == Usage::Comp1 || usage == Usage::Comp2) {
        if (c.picture)
            return fail(r, c.picturePosition,
                        QStringLiteral("%1 に PICTURE は書けません").arg(c.usageWord));
        v.kind = usage == Usage::Comp1 ? Kind::FloatSingle : Kind::FloatDouble;
        v.size = usage == Usage::Comp1 ? 4 : 8;
        v.isSigned = true;
        return true;
    }
    // read() lets a missing picture through just when there is a usage, so usagePosition is set
    // here.
    if (!c.picture)
        return fail(r, c.usagePosition, QStringLiteral("PICTURE がありません"));
    const Picture& p = *c.picture;
    const bool numeric = p.cls == Picture::Numeric;
    // These hold for each usage that has a picture; the switch then adds the size and, for the
    // computational usages, corrects the kind.
    v.kind = kindOf(p);
    v.digits = p.digits;
    v.scale = p.scale;
    v.isSigned = p.sign;
    v.characters = p.positions;
    switch (usage) {
    case Usage::Packed:
    case Usage::Binary:
    case Usage::NativeBinary:
        if (!sizeComputational(c, usage, r))
            return false;
        break;
    case Usage::National:
    case Usage::Display1:
        // NATIONAL needs an N picture, edited or not, and DISPLAY-1 a G picture. `characters`
        // counts positions, so the bytes are twice that.
        if (usage == Usage::National ? v.kind != Kind::National : v.kind != Kind::Dbcs)
            return fail(r, c.picturePosition,
                        QStringLiteral("USAGE %1 の PICTURE は %2 で書きます")
                            .arg(c.usageWord, usage == Usage::National ? QStringLiteral("N")
                                                                       : QStringLiteral("G")));
        v.size = p.positions * 2;
        break;
    default:
        if (numeric && p.digits > 31)
            return fail(r, c.picturePosition,
                        QStringLiteral("桁数 %1 は 31 を超えています").arg(p.digits));
        if (c.sign != 0 && !p.sign)
            return fail(r, c.signPosition, QStringLiteral("SIGN には PICTURE の S が要ります"));
        // Without a sign clause the position is Trailing, also for an unsigned item; normalised()
        // writes it just for signed ones.
        v.signPosition = c.sign == 1 ? SignPosition::Leading : SignPosition::Trailing;
        v.signSeparate = c.separate;
        // N and G pictures take two bytes a character without a USAGE too: N(5) is 10 bytes.
        if (v.kind == Kind::National || v.kind == Kind::Dbcs)
            v.size = p.positions * 2;
        else
            v.size = numeric ? p.digits + (c.separate ? 1 : 0) : p.positions;
        break;
    }
    // This has to come before the mask is built below, since the mask has one character for each
    // position.
    if (v.size > MaxFieldBytes)
        return fail(r, c.picturePosition,
                    QStringLiteral("%1 バイトは一つの項目の上限 %2 バイトを超えています")
                        .arg(v.size)
                        .arg(MaxFieldBytes));
    const bool edited = p.cls == Picture::NumericEdited || p.cls == Picture::AlphanumericEdited ||
                        p.cls == Picture::NationalEdited;
    // An edited picture keeps its spelling in upper case; the others are brought to one form, so
    // S99999 and S9(5) both become S9(5).
    v.picture = edited ? p.written : compactPicture(p.runs);
    if (edited)
        v.mask = pictureMask(p.runs);
    return true;
}

// The empty text means that the kind has no usage to write, and normalised() tests for that. One
// word stands for each kind, so a field read as COMP-4 or BINARY is written back as COMP.
QString usageText(Kind kind)
{
    switch (kind) {
    case Kind::Packed:
        return QStringLiteral("COMP-3");
    case Kind::Binary:
        return QStringLiteral("COMP");
    case Kind::NativeBinary:
        return QStringLiteral("COMP-5");
    case Kind::FloatSingle:
        return QStringLiteral("COMP-1");
    case Kind::FloatDouble:
        return QStringLiteral("COMP-2");
    default:
        return {};
    }
}

QString xPicture(qint64 n)
{
    return compactPicture({{'X', n}});
}

} // namespace

ParseResult parse(QStringView written)
{
    // Full-width letters, digits and signs, as typed with the input method on, read as their
    // ASCII forms; one character for one, so positions stay those of the text as written.
    QString halfWidth;
    QStringView text = written;
    // Text without such characters is parsed in place, without a copy.
    if (std::any_of(written.begin(), written.end(),
                    [](QChar c) { return c.unicode() >= 0x3000; })) {
        halfWidth = written.toString();
        for (QChar& c : halfWidth) {
            // The full-width forms lie in the same order as ASCII 0x21 to 0x7E, so a fixed shift
            // converts them: the full-width 9 at 0xFF19 becomes 0x39.
            if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
                c = QChar(char16_t(c.unicode() - 0xFF01 + 0x21));
            else if (c.unicode() == 0x3000)
                c = QLatin1Char(' ');
        }
        // `text` now views halfWidth, which is declared outside this block so that it lives until
        // the reader is done.
        text = halfWidth;
    }
    ParseResult r;
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    // One period is removed, after the blanks behind it: "PIC 9(5). " is read as "PIC 9(5)". With
    // two periods one is left, and readPicture() refuses a picture that ends so.
    if (end > 0 && text[end - 1] == u'.')
        --end; // the period that ends an entry in a copybook
    Clauses c;
    ClauseReader reader(text.left(end));
    // combine() relies on what read() has checked, so it runs just when that succeeded.
    r.ok = reader.read(c, r) && combine(c, r);
    // combine() may fail after filling part of the value, so the value is cleared; the reason and
    // position stay for the caller.
    if (!r.ok)
        r.value = Representation();
    return r;
}

// Edited numbers and the text kinds for integers, decimals and booleans count as numeric; a date
// does not, though its text may be all digits.
bool Representation::isNumeric() const
{
    switch (kind) {
    case Kind::Zoned:
    case Kind::Packed:
    case Kind::Binary:
    case Kind::NativeBinary:
    case Kind::FloatSingle:
    case Kind::FloatDouble:
    case Kind::NumericEdited:
    case Kind::TextInteger:
    case Kind::TextDecimal:
    case Kind::TextBoolean:
        return true;
    default:
        return false;
    }
}

QString Representation::normalised() const
{
    // The text kinds have no COBOL form of their own, so they are described in words and return
    // here. parse() is not meant to read these texts; copybookText() gives their pictures.
    switch (kind) {
    case Kind::TextInteger:
        return QStringLiteral("整数 %1 文字").arg(size);
    case Kind::TextDecimal:
        return QStringLiteral("数値 %1 文字").arg(size);
    case Kind::TextDate:
        return dateForm == DateForm::Yyyymmdd ? QStringLiteral("日付 YYYYMMDD")
               : dateForm == DateForm::Yymmdd ? QStringLiteral("日付 YYMMDD")
                                              : QStringLiteral("日付 YYYY/MM/DD");
    case Kind::TextBoolean:
        return QStringLiteral("0 か 1");
    default:
        break;
    }
    QString s = picture;
    const QString usage = usageText(kind);
    // The floating-point kinds have no picture, so no blank is put before their usage: "COMP-1",
    // but "S9(5) COMP-3".
    if (!usage.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + usage;
    // A trailing sign within the last digit is the default and is left out: S9(5) SIGN TRAILING
    // becomes S9(5). With SEPARATE the position is written even when trailing, because SEPARATE
    // has to follow LEADING or TRAILING.
    if (kind == Kind::Zoned && isSigned && (signPosition == SignPosition::Leading || signSeparate))
        s += signPosition == SignPosition::Leading ? QStringLiteral(" SIGN LEADING")
                                                   : QStringLiteral(" SIGN TRAILING");
    if (kind == Kind::Zoned && isSigned && signSeparate)
        s += QStringLiteral(" SEPARATE");
    return s;
}

QString Representation::copybookText() const
{
    switch (kind) {
    case Kind::FloatSingle:
    case Kind::FloatDouble:
        // A usage without a picture, so no PIC goes before it.
        return normalised();
    case Kind::TextInteger:
        // Right-aligned digits with a floating minus: 9 for one byte, -(7)9 for eight.
        return size <= 1 ? QStringLiteral("PIC 9")
                         : QStringLiteral("PIC ") + compactPicture({{'-', size - 1}, {'9', 1}});
    case Kind::TextDecimal:
        // Written as X because the point is optional, and the X picture keeps the byte count: 12
        // bytes give X(12).
        return QStringLiteral("PIC ") + xPicture(size);
    case Kind::TextDate:
        // The 10-byte date contains separators, which a picture of 9s cannot hold, so it becomes
        // X(10).
        return dateForm == DateForm::Yyyymmdd ? QStringLiteral("PIC 9(8)")
               : dateForm == DateForm::Yymmdd ? QStringLiteral("PIC 9(6)")
                                              : QStringLiteral("PIC X(10)");
    case Kind::TextBoolean:
        return QStringLiteral("PIC 9");
    default:
        return QStringLiteral("PIC ") + normalised();
    }
}

} // namespace repr
