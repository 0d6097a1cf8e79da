// Quixa Layout desktop program: shows the main window and runs its event loop.
#include "F_Main.h"
#include "FontSetup.h"
#include "Translations.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    useJapaneseDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quixa Layout"));
    QApplication::setDesktopFileName(QStringLiteral("quixa-layout"));
    installFontSubstitutes();
    installJapaneseTranslations(app);
    F_Main window;
    window.show();
    // Once the window is up, over it: the changes a killed or crashed run left unsaved.
    QTimer::singleShot(0, &window, &F_Main::offerRecovery);
    return QApplication::exec();
}
