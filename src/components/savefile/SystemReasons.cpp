// The one table from a system error to its reason.
#include "SystemReasons.h"

#include <cerrno>

namespace savefile {

namespace {

enum Use { Writing = 1, Reading = 2, Both = Writing | Reading };

struct Reason {
    int errors[2]; // one or two system errors that share the reason
    Use use;       // when the reason is given: on writing, on reading or on both
    const char16_t* text;
};

constexpr Reason Reasons[] = {
    {{ENOSPC}, Writing, u"ディスクの空き容量が足りません。"},
    {{EDQUOT}, Writing, u"ディスクの使用量が上限に達しています。"},
    {{EFBIG}, Writing, u"ファイルの大きさが上限を超えました。"},
    {{EACCES, EPERM}, Writing, u"書き込む権限がありません。"},
    {{EACCES, EPERM}, Reading, u"読む権限がありません。"},
    {{EROFS}, Writing, u"読み取り専用の場所には保存できません。"},
    {{EIO}, Both, u"ディスクの読み書きでエラーが起きました。"},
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

const char16_t* reasonText(int errorNumber, Use use)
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

} // namespace savefile
