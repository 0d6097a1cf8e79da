// Why a system call failed, as the user reads it: one table from a system error (errno) to its
// reason, for writing a file and for reading one.
#pragma once

#include <QString>

namespace savefile {

// The reason a failed write gives: "ディスクの空き容量が足りません。" for ENOSPC, and so on;
// for an errno without a text of ours, "書き込みに失敗しました（…）。" with the system's own
// description.
QString systemReason(int errorNumber);

// Why a file could not be opened or read: "ファイルがありません。" for ENOENT,
// "読む権限がありません。" for EACCES, and so on; for the rest, "読み込みに失敗しました（…）。"
// with the system's own description.
QString readReason(int errorNumber);

// Why a file could not be read, in a sentence of its own that names the file, for a message that
// says no more than that the data was not loaded (the layout file's load failure):
// "ファイルを読む権限がありません。" for EACCES, "ディスクの読み書きでエラーが起きました。" for
// EIO; for the rest, "ファイルを読めません（…）。" with the system's own description.
QString fileReadReason(int errorNumber);

} // namespace savefile
