// The source forms of a COBOL copybook turned into tokens: fixed form (sequence area, indicator
// column, areas A and B up to column 72) and free form, comment and debugging lines, continuation
// lines, inline comments and the >>SOURCE directive.
#pragma once

#include "SourceText.h"

#include <QString>

#include <memory>

namespace importer {

struct CopybookToken {
    enum Kind { Word, Literal, Period };
    Kind kind = Word;
    QString text;    // a word or character-string as written; a literal's content
    int line = 0;    // source line (from 1) where the token begins
    QString comment; // the inline comment (*>) that follows the token on its line, trimmed
};

class CopybookLexer;

// The tokens of the whole source, read line by line as they are asked for, so that only those
// of the entry being read are held. Commas and semicolons that separate are dropped; a period
// counts as the end of an entry only where a space, a line end or the end of the text follows
// it, so "9.99" stays one character-string. Throws qx::Error naming the line when the text
// cannot be read (an unknown indicator, an unclosed literal, an unknown directive); lines past
// what is asked for are not read.
class CopybookTokens {
public:
    explicit CopybookTokens(const SourceText& source);
    CopybookTokens(const CopybookTokens&) = delete;
    CopybookTokens& operator=(const CopybookTokens&) = delete;
    ~CopybookTokens();

    // Whether there is a token i (from 0), reading lines until there is one after it (a
    // continuation line may still add to the last word) or the text ends.
    bool has(size_t i);
    // Token i, which has(i) has found and release has not dropped.
    const CopybookToken& operator[](size_t i) const;
    // The line of the last token there is; 1 when there is none.
    int lastLine();
    // The tokens before i are no longer asked for.
    void release(size_t i);

private:
    std::unique_ptr<CopybookLexer> m_lexer;
};

} // namespace importer
