// Qt's Japanese translation, loaded from where Qt keeps its translations, and the texts of the
// file dialog that it does not translate.
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts Qt's Japanese catalogue has no entry for: the file dialog's kind and size columns.
class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // The file dialog's size column ("149 bytes"); Qt puts the number in for %n.
        if (qstrcmp(context, "QLocale") == 0)
            return qstrcmp(sourceText, "%n byte(s)") == 0 ? QStringLiteral("%n バイト") : QString();
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("フォルダー");
        if (qstrcmp(sourceText, "File") == 0)
            return QStringLiteral("ファイル");
        if (qstrcmp(sourceText, "%1 File") == 0)
            return QStringLiteral("%1 ファイル");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("ドライブ");
        return {};
    }
};

} // namespace

bool installJapaneseTranslations(QCoreApplication& app)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    QCoreApplication::installTranslator(new MissingTexts(&app));
    auto* translator = new QTranslator(&app);
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installed last, asked first.
    QCoreApplication::installTranslator(translator);
    return true;
}
