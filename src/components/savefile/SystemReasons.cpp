// The one table from a system error to its reason.
#include "SystemReasons.h"

#include <cerrno>

namespace savefile {

namespace {

// The uses of a reason: on writing, on reading, and on reading in a sentence that names the file.
enum Use { Writing = 1, Reading = 2, FileReading = 4, Both = Writing | Reading };

struct Reason {
    int errors[2]; // one or two system errors that share the reason
    int use;       // when the reason is given: the uses it serves
    const char16_t* text;
};

constexpr Reason Reasons[] = {
    {{ENOSPC}, Writing, u"ディスクの空き容量が足りません。"},
    {{EDQUOT}, Writing, u"ディスクの使用量が上限に達しています。"},
    {{EFBIG}, Writing, u"ファイルの大きさが上限を超えました。"},
    {{EACCES, EPERM}, Writing, u"書き込む権限がありません。"},
    {{EACCES, EPERM}, Reading, u"読む権限がありません。"},
    {{EACCES, EPERM}, FileReading, u"ファイルを読む権限がありません。"},
    {{EROFS}, Writing, u"読み取り専用の場所には保存できません。"},
    {{EIO}, Both | FileReading, u"ディスクの読み書きでエラーが起きました。"},
    {{ENAMETOOLONG}, Both, u"ファイル名が長すぎます。"},
    {{ELOOP}, Both, u"シンボリックリンクが循環しているか、たどる数が多すぎます。"},
    {{EISDIR}, Writing, u"同じ名前のフォルダがあります。"},
    {{EISDIR}, Reading, u"フォルダです。ファイルを指定してください。"},
    {{ENOENT, ENOTDIR}, Writing, u"保存先のフォルダがありません。"},
    {{ENOENT, ENOTDIR}, Reading, u"ファイルがありません。"},
    {{EMFILE, ENFILE}, Both, u"開いているファイルが多すぎます。"},
    {{ENOMEM}, Both, u"メモリが足りません。"},
    {{EBUSY, ETXTBSY}, Writing, u"ファイルが使用中です。"},
};

const char16_t* reasonText(int errorNumber, int use)
{
    if (errorNumber == 0)
        return nullptr;
    for (const Reason& r : Reasons) {
        if ((r.use & use) && (r.errors[0] == errorNumber || r.errors[1] == errorNumber))
            return r.text;
    }
    return nullptr;
}

} // namespace

QString systemReason(int errorNumber)
{
    if (const char16_t* text = reasonText(errorNumber, Writing))
        return QString::fromUtf16(text);
    return QStringLiteral("書き込みに失敗しました（%1）。").arg(qt_error_string(errorNumber));
}

QString readReason(int errorNumber)
{
    if (const char16_t* text = reasonText(errorNumber, Reading))
        return QString::fromUtf16(text);
    return QStringLiteral("読み込みに失敗しました（%1）。").arg(qt_error_string(errorNumber));
}

QString fileReadReason(int errorNumber)
{
    if (const char16_t* text = reasonText(errorNumber, FileReading))
        return QString::fromUtf16(text);
    return QStringLiteral("ファイルを読めません（%1）。").arg(qt_error_string(errorNumber));
}

} // namespace savefile
