// File names as the system has them, and whether two names lead to one file (so that an output
// never replaces its own input).
#pragma once

#include "SystemReasons.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace savefile {

// A file name is bytes; ours are UTF-8. A byte that is no part of valid UTF-8 (a name written in
// Shift_JIS, say) becomes the lone surrogate U+DC80 to U+DCFF, and encodePath() gives the byte
// back, so that every name decodePath() gives opens the same file. Shown to the user, such a byte
// reads as U+FFFD.
QString decodePath(QByteArrayView name);
QByteArray encodePath(const QString& path);

// True when both names lead to one existing file: the same device and inode, symbolic links
// followed, so a hard link to the input or a link to it counts as the input. False when either
// does not exist.
bool isSameFile(const QString& input, const QString& output);

// "出力先「output」は入力ファイル「input」と同じファイルです。…", for a refusal of such an output.
QString sameFileText(const QString& input, const QString& output);

} // namespace savefile
