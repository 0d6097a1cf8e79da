// Quixa Layout desktop program: shows the main window and runs its event loop. Once the window is
// shown it offers the changes a killed run left unsaved, then opens (a layout file) or imports (a
// copybook or CSV file) a file named on the command line; --help and --version answer without a
// window.
#include "F_Main.h"
#include "FontSetup.h"
#include "QxVersion.h"
#include "SaveFile.h"
#include "Translations.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const Usage =
    "使い方: quixa-layout [ファイル]\n"
    "\n"
    "固定長レコードのレイアウトを編集し、レイアウトシートを作成します。\n"
    "ファイルにレイアウトファイル (.qxf) を渡すと開き、COBOL コピー句\n"
    "(.cpy .cbl .cob .copy) か CSV ファイル (.csv) を渡すとインポートします。\n"
    "\n"
    "  --help     この説明を表示して終了します\n"
    "  --version  バージョンを表示して終了します\n";

// What the program answers before any window: true with the exit status in *status when it has
// answered. Only --help and --version are ours; Qt's own options (-platform, ...) and files are
// left to QApplication and the window.
bool answerWithoutWindow(int argc, char* argv[], int* status)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            *status = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quixa-layout %s\n", qx::VersionText);
            *status = 0;
            return true;
        }
    }
    return false;
}

// The files of the command line, as the bytes the system gave (a name need not be UTF-8), once
// QApplication took its own options out.
QStringList commandLineFiles(int argc, char* argv[])
{
    QStringList files;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        if (!onlyFiles && std::strcmp(argv[i], "--") == 0) {
            onlyFiles = true;
            continue;
        }
        files << QFile::decodeName(argv[i]);
    }
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    savefile::ignoreFileSizeSignal();
    int status = 0;
    if (answerWithoutWindow(argc, argv, &status))
        return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quixa Layout"));
    QApplication::setDesktopFileName(QStringLiteral("quixa-layout"));
    installFontSubstitutes();
    installJapaneseTranslations(app);
    F_Main window;
    window.show();
    const QStringList files = commandLineFiles(argc, argv);
    // Once the window is up, over it: first the changes a killed or crashed run left unsaved,
    // then the file of the command line (after the usual question, should a copy be restored).
    QTimer::singleShot(0, &window, [&window, files] {
        window.offerRecovery();
        const QStringList ignored = window.openCommandLineFiles(files);
        for (const QString& name : ignored)
            std::fprintf(
                stderr,
                "quixa-layout: %s は開きませんでした（開くのは 1 つのファイルだけです）。\n",
                qPrintable(name));
    });
    return QApplication::exec();
}
