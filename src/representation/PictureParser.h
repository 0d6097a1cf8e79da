// Reading a COBOL picture string: its symbols, their class and the counts the sizes come from.
// Internal to the representation parser.
#pragma once

#include <QString>

#include <vector>

namespace repr {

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
    int digits = 0;               // digit positions (invariant 2 of Representation)
    int scale = 0;
    bool sign = false; // S, or + - CR DB of an edited picture
    QString written;   // upper case, as written
};

struct PictureError {
    QString reason;
    qsizetype position = 0; // in the picture string
};

// Reads a picture string; false with `error` set when it is no picture.
bool readPicture(QStringView text, Picture& picture, PictureError& error);

// The runs written compactly: runs of three or more as 9(n), shorter ones written out.
QString compactPicture(const std::vector<PictureRun>& runs);

// One symbol a byte, for the edited pictures.
QString pictureMask(const std::vector<PictureRun>& runs);

} // namespace repr
