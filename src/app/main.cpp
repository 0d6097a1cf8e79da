// Quixa Layout desktop program: shows the main window and runs its event loop.
#include "F_Main.h"
#include "FontSetup.h"
#include "SaveFile.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    savefile::ignoreFileSizeSignal();
    useJapaneseDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quixa Layout"));
    QApplication::setDesktopFileName(QStringLiteral("quixa-layout"));
    installFontSubstitutes();
    installJapaneseTranslations(app);
    F_Main window;
    window.show();
    return QApplication::exec();
}
