// Reading a COBOL picture string: its symbols, their class and the counts the sizes come from.
// The one grammar of a picture: the 形式 parser reads its picture with it, and so does the
// copybook import.
#pragma once

#include <QString>

#include <vector>

namespace repr {

// Repetition counts and character positions saturate here, far above any field; a count written
// this large or larger is refused, so that nothing counted from a picture overflows.
inline constexpr qint64 kMaxCount = qint64(1000000000000);

struct PictureRun {
    char symbol; // upper case; CR and DB as 'C' and 'D'
    qint64 count;
};

struct Picture {
    enum Class {
        Numeric,
        Alphabetic,
        Alphanumeric,
        AlphanumericEdited,
        NumericEdited,
        National,
        NationalEdited,
        Dbcs,
    };
    Class cls = Alphanumeric;
    std::vector<PictureRun> runs; // adjacent runs of one symbol merged
    qint64 positions = 0;         // character positions: S, V and P take none, CR and DB two
    int digits = 0;               // digit positions (invariant 2 of Representation), capped at 1000
    int scale = 0;                // capped at -1000 and 1000
    bool sign = false;            // S, or + - CR DB of an edited picture
    QString written;              // upper case, as written

    // How many of a symbol the picture holds (CR and DB as 'C' and 'D'), up to kMaxCount: the
    // 9s of a numeric picture in full where `digits` stops at 1000.
    qint64 count(char symbol) const;
    // N and G: two bytes a character.
    bool national() const { return cls == National || cls == NationalEdited || cls == Dbcs; }
};

struct PictureError {
    QString reason;
    qsizetype position = 0; // in the picture string
    // Each symbol is a picture's, but no class of item takes them together: the copybook import
    // says so in its own shorter words.
    bool combination = false;
};

// Reads a picture string; false with `error` set when it is no picture.
bool readPicture(QStringView text, Picture& picture, PictureError& error);

// The runs written compactly: runs of three or more as 9(n), shorter ones written out.
QString compactPicture(const std::vector<PictureRun>& runs);

// One symbol a byte, for the edited pictures.
QString pictureMask(const std::vector<PictureRun>& runs);

} // namespace repr
