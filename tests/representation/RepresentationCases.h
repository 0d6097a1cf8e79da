// The 形式 texts that the parser's table and the GnuCOBOL comparison share.
#pragma once

#include "Representation.h"

namespace cases {

struct Good {
    const char* text;
    repr::Kind kind;
    int digits;
    int scale;
    bool isSigned;
    qint64 size;
    const char* normalised;
    bool cobc = true; // GnuCOBOL -std=ibm reads it with our size (it has no G)
};

using K = repr::Kind;

inline const Good kGood[] = {
    {"X(10)", K::Alphanumeric, 0, 0, false, 10, "X(10)"},
    {"pic x", K::Alphanumeric, 0, 0, false, 1, "X"},
    {"PICTURE IS XXX", K::Alphanumeric, 0, 0, false, 3, "X(3)"},
    {"PIC X(2)X(3).", K::Alphanumeric, 0, 0, false, 5, "X(5)"},
    {"A(4)", K::Alphabetic, 0, 0, false, 4, "A(4)"},
    {"XX9X", K::Alphanumeric, 0, 0, false, 4, "XX9X"},
    {"N(5)", K::National, 0, 0, false, 10, "N(5)"},
    {"PIC N(5) USAGE NATIONAL", K::National, 0, 0, false, 10, "N(5)"},
    {"G(3)", K::Dbcs, 0, 0, false, 6, "G(3)", false},
    {"G(3) DISPLAY-1", K::Dbcs, 0, 0, false, 6, "G(3)", false},
    {"999", K::Zoned, 3, 0, false, 3, "9(3)"},
    {"9(3)", K::Zoned, 3, 0, false, 3, "9(3)"},
    {"9(2)9", K::Zoned, 3, 0, false, 3, "9(3)"},
    {"s9(5)v99", K::Zoned, 7, 2, true, 7, "S9(5)V99"},
    {"PIC S9(5) DISPLAY", K::Zoned, 5, 0, true, 5, "S9(5)"},
    {"S9(31)", K::Zoned, 31, 0, true, 31, "S9(31)"},
    {"SV9(3)", K::Zoned, 3, 3, true, 3, "SV9(3)"},
    {"9(4)V", K::Zoned, 4, 0, false, 4, "9(4)V"},
    {"99PPP", K::Zoned, 2, -3, false, 2, "99P(3)"},
    {"PPP99", K::Zoned, 2, 5, false, 2, "P(3)99"},
    {"VPPP99", K::Zoned, 2, 5, false, 2, "VP(3)99"},
    {"S99PPV", K::Zoned, 2, -2, true, 2, "S99PPV"},
    {"S9(5) SIGN LEADING", K::Zoned, 5, 0, true, 5, "S9(5) SIGN LEADING"},
    {"S9(5) SIGN IS LEADING SEPARATE CHARACTER", K::Zoned, 5, 0, true, 6,
     "S9(5) SIGN LEADING SEPARATE"},
    {"S9(5) TRAILING SEPARATE", K::Zoned, 5, 0, true, 6, "S9(5) SIGN TRAILING SEPARATE"},
    {"S9(3)V9 SIGN TRAILING", K::Zoned, 4, 1, true, 4, "S9(3)V9"},
    {"SIGN LEADING SEPARATE PIC S9(3)", K::Zoned, 3, 0, true, 4, "S9(3) SIGN LEADING SEPARATE"},
    {"S9(7) COMP-3", K::Packed, 7, 0, true, 4, "S9(7) COMP-3"},
    {"S9(9)V99 COMPUTATIONAL-3", K::Packed, 11, 2, true, 6, "S9(9)V99 COMP-3"},
    {"PIC 9(3)V99 PACKED-DECIMAL", K::Packed, 5, 2, false, 3, "9(3)V99 COMP-3"},
    {"USAGE IS COMP-3 PIC 9(4)", K::Packed, 4, 0, false, 3, "9(4) COMP-3"},
    {"S9(31) COMP-3", K::Packed, 31, 0, true, 16, "S9(31) COMP-3"},
    {"S9(4) COMP", K::Binary, 4, 0, true, 2, "S9(4) COMP"},
    {"9(5) COMP-4", K::Binary, 5, 0, false, 4, "9(5) COMP"},
    {"S9(9) BINARY", K::Binary, 9, 0, true, 4, "S9(9) COMP"},
    {"S9(10) COMP", K::Binary, 10, 0, true, 8, "S9(10) COMP"},
    {"S9(16)V99 COMP", K::Binary, 18, 2, true, 8, "S9(16)V99 COMP"},
    {"9(18) COMP-5", K::NativeBinary, 18, 0, false, 8, "9(18) COMP-5"},
    {"S9(4) COMPUTATIONAL-5", K::NativeBinary, 4, 0, true, 2, "S9(4) COMP-5"},
    {"COMP-1", K::FloatSingle, 0, 0, true, 4, "COMP-1"},
    {"usage comp-2", K::FloatDouble, 0, 0, true, 8, "COMP-2"},
    {"ZZZ,ZZ9.99-", K::NumericEdited, 8, 2, true, 11, "ZZZ,ZZ9.99-"},
    {"9999/99/99", K::NumericEdited, 8, 0, false, 10, "9999/99/99"},
    {"+++9.99", K::NumericEdited, 5, 2, true, 7, "+++9.99"},
    {"-(7)9", K::NumericEdited, 7, 0, true, 8, "-(7)9"},
    {"9(5)CR", K::NumericEdited, 5, 0, true, 7, "9(5)CR"},
    {"***9.99DB", K::NumericEdited, 6, 2, true, 9, "***9.99DB"},
    {"$$$9.99", K::NumericEdited, 5, 2, false, 7, "$$$9.99"},
    {"ZZ9V99", K::NumericEdited, 5, 2, false, 5, "ZZ9V99"},
    {"ZZZ", K::NumericEdited, 3, 0, false, 3, "ZZZ"},
    {"XXBXX0X/X", K::AlphanumericEdited, 0, 0, false, 9, "XXBXX0X/X"},
    // National-edited: every position two bytes, B too, as IBM lays it out (GnuCOBOL 3.1 gives
    // the B one byte).
    {"NNBNN", K::National, 0, 0, false, 10, "NNBNN", false},
};

struct Bad {
    const char* text;
    const char* reason;
    qsizetype position;
    bool cobc = true; // GnuCOBOL refuses it too (it allows 38 digits, and a second usage)
};

inline const Bad kBad[] = {
    {"", "形式が空です", 0, false},
    {"X(0)", "繰り返しの回数が 0 です", 2},
    {"X(", "「(」に対応する「)」がありません", 1},
    {"9(A)", "繰り返しの回数は数字で書きます", 2},
    {"9(5)E", "浮動小数点の外部形式 E は扱いません", 4},
    {"PIC 9Q9", "「Q」は PICTURE の文字ではありません", 5},
    {"9S9", "S は先頭に一つだけ書きます", 1},
    {"9V9V9", "V は一つだけ書きます", 3},
    {"9P9", "P は PICTURE の先頭か末尾にまとめて書きます", 1},
    {"PPPV99", "先頭の P の後に V は書けません（小数点は P の左です）", 0},
    {"99V9(3)PP", "小数点の後の P は 9 の後に書けません", 7},
    {"B(3)", "PICTURE の文字の組み合わせが読めません", 0},
    {"ZZ9.99.99", "小数点は一つだけ書きます", 6},
    {"ZZ9.V99", "小数点は一つだけ書きます", 3},
    {"ZZ9..", "PICTURE は「.」で終われません", 3},
    {"ZZ9,", "PICTURE は「,」で終われません", 3, false}, // cobc: the comma separates
    {"SX(3)", "S は 9, V, P だけの PICTURE に書きます", 0},
    {"S9(7) COMP-3 SIGN LEADING", "SIGN は USAGE DISPLAY の数字の項目にだけ書けます", 13},
    {"S9(4) COMP SIGN LEADING SEPARATE", "SIGN は USAGE DISPLAY の数字の項目にだけ書けます", 11},
    {"9(5) SIGN LEADING", "SIGN には PICTURE の S が要ります", 5},
    {"X(4) SIGN LEADING", "SIGN は USAGE DISPLAY の数字の項目にだけ書けます", 5},
    {"S9(19) COMP", "桁数 19 は 18 を超えています", 0},
    {"S9(32) COMP-3", "桁数 32 は 31 を超えています", 0, false},
    {"S9(32)", "桁数 32 は 31 を超えています", 0, false},
    {"X COMP", "USAGE COMP の PICTURE は 9, S, V, P だけで書きます", 0},
    {"COMP-1 PIC S9", "COMP-1 に PICTURE は書けません", 11},
    {"X(4) PIC X(4)", "PICTURE が二つあります", 5},
    {"X(4) X(4)", "「X(4)」は読めません", 5},
    {"9(4) COMP COMP-3", "USAGE が二つあります", 10, false},
    {"USAGE", "USAGE の種類がありません", 5, false},
    {"COMP-3", "PICTURE がありません", 0},
    {"9(4) SIGN SEPARATE", "SIGN の後に LEADING か TRAILING を書きます", 10, false},
    {"X(100000)", "100000 バイトは一つの項目の上限 99999 バイトを超えています", 0, false},
    // Counts saturate far above any field, and a count that reaches it is refused: the sizes
    // said are the pictures' own.
    {"X(5000000000)", "5000000000 バイトは一つの項目の上限 99999 バイトを超えています", 0},
    {"X(1000000000000)", "繰り返しの回数 1000000000000 が大きすぎます", 2},
};

} // namespace cases
