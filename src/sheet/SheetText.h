// Texts written onto the layout sheet: counting and cutting them by characters, so that a cut
// never splits the surrogate pair of a character outside the basic plane.
#pragma once

#include <QString>

namespace sheet {

// The number of characters (code points) of the text; a surrogate pair counts as one.
inline int characterCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The first n characters of the text (the whole text when it has no more than n); nothing for
// n <= 0.
inline QString leftCharacters(const QString& text, int n)
{
    if (n <= 0)
        return QString();
    qsizetype i = 0;
    for (int taken = 0; taken < n && i < text.size(); ++taken) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++i;
    }
    return text.left(i);
}

} // namespace sheet
