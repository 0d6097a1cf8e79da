// Picture strings: symbols, repetition counts, the class of the item, and the placement of S,
// V and P as IBM's compiler (and GnuCOBOL with -std=ibm) accepts them.
#include "PictureParser.h"

#include <algorithm>
#include <cstring>

namespace repr {

namespace {

bool has(const std::vector<PictureRun>& runs, char symbol)
{
    return std::any_of(runs.begin(), runs.end(),
                       [&](const PictureRun& r) { return r.symbol == symbol; });
}

// True for an empty list as well; readPicture() gets here after readSymbols() has refused an empty
// picture.
bool only(const std::vector<PictureRun>& runs, const char* allowed)
{
    return std::all_of(runs.begin(), runs.end(), [&](const PictureRun& r) {
        return std::strchr(allowed, r.symbol) != nullptr;
    });
}

qint64 countOf(const std::vector<PictureRun>& runs, char symbol)
{
    qint64 n = 0;
    // The running total and each count are at most kMaxCount, so their sum fits in 64 bits before
    // the cap is applied.
    for (const PictureRun& r : runs)
        if (r.symbol == symbol)
            n = std::min(kMaxCount, n + r.count);
    return n;
}

// Reads the symbols and their counts into runs, as they stand.
bool readSymbols(QStringView s, Picture& p, PictureError& error, std::vector<qsizetype>& at)
{
    const auto fail = [&](qsizetype position, const QString& why) {
        error = {why, position};
        return false;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i].toUpper();
        char symbol = 0;
        int width = 1;
        // CR and DB are tried before the single symbols and take two characters. A C or D without
        // its partner is refused further down as no picture symbol.
        if (c == u'C' && i + 1 < s.size() && s[i + 1].toUpper() == u'R') {
            symbol = 'C', width = 2;
        } else if (c == u'D' && i + 1 < s.size() && s[i + 1].toUpper() == u'B') {
            // The bound of 0x80 comes before the cast to char, which would otherwise fold a wide
            // character onto an ASCII one. strchr also finds the terminating null, so code 0 is
            // excluded on its own.
            symbol = 'D', width = 2;
        } else if (c.unicode() < 0x80 && std::strchr("ABGNPSVXZ90/,.*+-$", char(c.unicode())) &&
                   c.unicode() != 0) {
            symbol = char(c.unicode());
        } else if (c == u'E') {
            return fail(i, QStringLiteral("浮動小数点の外部形式 E は扱いません"));
        } else {
            return fail(i, QStringLiteral("「%1」は PICTURE の文字ではありません").arg(s[i]));
        }
        // `i` is about to move past the symbol and its count, and the messages on S and V must
        // still point at the symbol.
        const qsizetype start = i;
        i += width;
        qint64 count = 1;
        if (i < s.size() && s[i] == u'(') {
            const qsizetype close = s.indexOf(u')', i);
            if (width == 2)
                return fail(i, QStringLiteral("CR と DB は繰り返せません"));
            if (close < 0)
                return fail(i, QStringLiteral("「(」に対応する「)」がありません"));
            const QStringView digits = s.mid(i + 1, close - i - 1);
            if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(),
                                                 [](QChar d) { return d >= u'0' && d <= u'9'; }))
                return fail(i + 1, QStringLiteral("繰り返しの回数は数字で書きます"));
            // The cap at each digit keeps the product small however many digits are written. A
            // capped count equals kMaxCount and is refused just below.
            count = 0;
            for (QChar d : digits)
                count = std::min(kMaxCount, count * 10 + (d.unicode() - '0'));
            if (count >= kMaxCount)
                return fail(i + 1, QStringLiteral("繰り返しの回数 %1 が大きすぎます").arg(digits));
            if (count == 0)
                return fail(i + 1, QStringLiteral("繰り返しの回数が 0 です"));
            i = close + 1;
        }
        // `at` gets one entry for each symbol read, with its count, so it is empty just for the
        // first one. That refuses 9S, and the count test refuses S(2).
        const qint64 symbolsSoFar = qint64(at.size());
        if (symbol == 'S' && (symbolsSoFar != 0 || count != 1))
            return fail(start, QStringLiteral("S は先頭に一つだけ書きます"));
        // This looks for an earlier V, so it has to run before the new symbol is added to the
        // runs.
        if (symbol == 'V' && (count != 1 || has(p.runs, 'V')))
            return fail(start, QStringLiteral("V は一つだけ書きます"));
        // Neighbours are merged so that 99 and 9(2) give the same run, and X(3)X becomes one run
        // of 4. CR and DB stay separate runs.
        if (!p.runs.empty() && p.runs.back().symbol == symbol && width == 1)
            p.runs.back().count = std::min(kMaxCount, p.runs.back().count + count);
        else
            p.runs.push_back({symbol, count});
        at.push_back(start);
        // S9(5)V99 has 7 positions, as S and V take none; ZZ9CR has 5, as CR takes two.
        if (symbol != 'S' && symbol != 'V' && symbol != 'P')
            p.positions = std::min(kMaxCount, p.positions + count * width);
    }
    if (p.runs.empty())
        return fail(0, QStringLiteral("PICTURE が空です"));
    return true;
}

// P at one end only, and V where it agrees with it: PPP99, VPPP99, 99PPP, 99PPPV; the scale.
bool placeScaling(Picture& p, PictureError& error, QStringView text)
{
    // S is dropped so that the index tests below see P or V as the first symbol in SPPP99 or
    // SVPPP99 too.
    std::vector<PictureRun> body; // without S
    for (const PictureRun& r : p.runs)
        if (r.symbol != 'S')
            body.push_back(r);
    const auto pRun =
        std::find_if(body.begin(), body.end(), [](const PictureRun& r) { return r.symbol == 'P'; });
    const auto vRun =
        std::find_if(body.begin(), body.end(), [](const PictureRun& r) { return r.symbol == 'V'; });
    const auto fail = [&](const QString& why) {
        // The runs carry no text positions, so the message points at the first P in the text, in
        // either case.
        error = {why, std::max<qsizetype>(0, text.indexOf(u'P', 0, Qt::CaseInsensitive))};
        return false;
    };
    qint64 nines = countOf(body, '9');
    // Without P the scale is the number of 9s after V: 9(5)V99 gives 2. Without V the loop starts
    // at the end and the scale is 0.
    if (pRun == body.end()) {
        qint64 after = 0;
        for (auto r = vRun; r != body.end(); ++r)
            if (r->symbol == '9')
                after += r->count;
        p.scale = int(std::min<qint64>(after, 1000));
        return true;
    }
    const qint64 ps = pRun->count;
    const size_t index = size_t(pRun - body.begin());
    // pRun is the first run of P. In P9P it holds 1 while the total is 2, which shows a second
    // group.
    if (countOf(body, 'P') != ps)
        return fail(QStringLiteral("P は PICTURE の先頭か末尾にまとめて書きます"));
    // On either side a V may stand between P and the end of the picture, so the second index from
    // that end is accepted when the outer symbol is V.
    const bool left = index == 0 || (index == 1 && body[0].symbol == 'V');
    const bool right =
        index == body.size() - 1 || (index == body.size() - 2 && body.back().symbol == 'V');
    if (left && !right) {
        if (vRun != body.end() && vRun > pRun)
            return fail(QStringLiteral("先頭の P の後に V は書けません（小数点は P の左です）"));
        // The point lies left of the Ps, so they count as decimal places with the 9s: PPP99 has
        // scale 5, and the digits 12 stand for 0.00012.
        p.scale = int(std::min<qint64>(ps + nines, 1000));
        return true;
    }
    if (right && !left) {
        if (vRun != body.end() && vRun < pRun)
            return fail(QStringLiteral("小数点の後の P は 9 の後に書けません"));
        // The point lies right of the Ps, so the scale is negative: 99PPP has scale -3, and the
        // digits 12 stand for 12000.
        p.scale = -int(std::min<qint64>(ps, 1000));
        return true;
    }
    // This is reached when P stands inside the digits, as in 9P9, where it is at neither end.
    return fail(QStringLiteral("P は PICTURE の先頭か末尾にまとめて書きます"));
}

// The digit positions and the scale of an edited numeric picture.
void measureEdited(Picture& p)
{
    // $$$,$$9.99 has three 9s and five $, of which four may hold digits, so 7 digit positions. A
    // single +, - or $ is a fixed symbol and adds none.
    qint64 digits = countOf(p.runs, '9') + countOf(p.runs, 'Z') + countOf(p.runs, '*');
    for (char floating : {'+', '-', '$'}) {
        const qint64 n = countOf(p.runs, floating);
        if (n >= 2)
            digits += n - 1; // a floating string: every symbol but the first may hold a digit
    }
    qint64 after = 0;
    bool point = false;
    // In ZZ9.99 the two 9s after the point give scale 2. Insertion symbols such as a comma or B
    // after the point do not count.
    for (const PictureRun& r : p.runs) {
        if (r.symbol == '.' || r.symbol == 'V')
            point = true;
        else if (point && std::strchr("9Z*", r.symbol))
            after += r.count;
    }
    p.digits = int(std::min<qint64>(digits, 1000));
    p.scale = int(std::min<qint64>(after, 1000));
    p.sign = has(p.runs, '+') || has(p.runs, '-') || has(p.runs, 'C') || has(p.runs, 'D');
}

} // namespace

// The picture is reset first and then filled in stages, so after a false return it may be half
// filled and must not be used. On success `error` is left as the caller passed it.
bool readPicture(QStringView text, Picture& p, PictureError& error)
{
    p = Picture();
    std::vector<qsizetype> at;
    if (!readSymbols(text, p, error, at))
        return false;
    p.written = text.toString().toUpper();
    const auto& r = p.runs;
    // This comes before the class tests so that S among other symbols gets its own reason instead
    // of the general one about the combination.
    if (has(r, 'S') && !only(r, "9SVP")) {
        error = {QStringLiteral("S は 9, V, P だけの PICTURE に書きます"), 0};
        return false;
    }
    // The first class that fits wins, so the narrow tests stand before the wide ones: 99 would
    // also pass the edited numeric test. XX9 is alphanumeric, XXBXX alphanumeric edited and 99/99
    // numeric edited. A picture of insertion symbols alone, such as B0, belongs to no class.
    if (only(r, "9SVP") && has(r, '9'))
        p.cls = Picture::Numeric;
    else if (only(r, "N"))
        p.cls = Picture::National;
    else if (only(r, "NB0/") && has(r, 'N'))
        p.cls = Picture::NationalEdited;
    else if (only(r, "GB") && has(r, 'G'))
        p.cls = Picture::Dbcs;
    else if (only(r, "A"))
        p.cls = Picture::Alphabetic;
    else if (only(r, "AX9") && !only(r, "9SVP"))
        p.cls = Picture::Alphanumeric;
    else if (only(r, "AX9B0/") && (has(r, 'A') || has(r, 'X')))
        p.cls = Picture::AlphanumericEdited;
    else if (only(r, "9Z*B0/,.+-CD$VP") && !only(r, "B0/,."))
        p.cls = Picture::NumericEdited;
    else {
        error = {QStringLiteral("PICTURE の文字の組み合わせが読めません"), 0, true};
        return false;
    }
    if (p.cls == Picture::Numeric) {
        p.sign = has(r, 'S');
        p.digits = int(std::min<qint64>(countOf(r, '9'), 1000));
        return placeScaling(p, error, text);
    }
    if (p.cls == Picture::NumericEdited) {
        // V and the period are counted together, so 9V9.9 is refused as well as 9.9.9.
        if (countOf(r, '.') + countOf(r, 'V') > 1) {
            error = {QStringLiteral("小数点は一つだけ書きます"), text.lastIndexOf(u'.')};
            return false;
        }
        measureEdited(p);
    }
    if (r.back().symbol == '.' || r.back().symbol == ',') {
        // A copybook reads it as the end of the entry or a separator, never as the picture's.
        error = {QStringLiteral("PICTURE は「%1」で終われません").arg(QLatin1Char(r.back().symbol)),
                 text.size() - 1};
        return false;
    }
    return true;
}

qint64 Picture::count(char symbol) const
{
    return std::min(kMaxCount, countOf(runs, symbol));
}

// The result can be read back by readPicture(): a run of five 9s gives 9(5), two give 99. CR and
// DB are spelled out however often they occur, because the reader refuses a count after them.
QString compactPicture(const std::vector<PictureRun>& runs)
{
    QString out;
    for (const PictureRun& r : runs) {
        const QString symbol = r.symbol == 'C'   ? QStringLiteral("CR")
                               : r.symbol == 'D' ? QStringLiteral("DB")
                                                 : QString(QLatin1Char(r.symbol));
        if (r.count >= 3 && symbol.size() == 1)
            out += symbol + QStringLiteral("(%1)").arg(r.count);
        else
            out += symbol.repeated(r.count);
    }
    return out;
}

// Leaving out S, V and P makes the mask as long as the picture's positions: Z(3)9.99 gives
// ZZZ9.99, 7 characters. Counts are expanded in full, so the caller must have bounded the size
// first, as combine() does.
QString pictureMask(const std::vector<PictureRun>& runs)
{
    QString out;
    for (const PictureRun& r : runs) {
        if (r.symbol == 'S' || r.symbol == 'V' || r.symbol == 'P')
            continue;
        if (r.symbol == 'C' || r.symbol == 'D')
            out += QString::fromLatin1(r.symbol == 'C' ? "CR" : "DB").repeated(r.count);
        else
            out += QString(qsizetype(std::min<qint64>(r.count, kMaxCount)), QLatin1Char(r.symbol));
    }
    return out;
}

} // namespace repr
