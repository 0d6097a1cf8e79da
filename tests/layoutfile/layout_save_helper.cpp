// The smallest program that reaches the layout writer through the file commands, for tests that
// must run a save in a process of its own (a file size limit, a full disk in a mount namespace):
//   layout_save_helper IN.qxf OUT.qxf
// opens IN.qxf and saves the layout with Save As to OUT.qxf, through the same commands the file
// menu runs, with scripted dialogs. Every message box shown is printed as "title|text"; the exit
// status is 0 when none was shown, 1 otherwise, 2 for a usage error.
#include "LayoutDocument.h"
#include "LayoutFiles.h"
#include "SaveFile.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    savefile::ignoreFileSizeSignal(); // as the program does
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("usage: layout_save_helper IN.qxf OUT.qxf\n", stderr);
        return 2;
    }
    doc::PlainLayoutDocument document;
    dialogs::ScriptedMessageBox messages;
    auto* dialog = new dialogs::ScriptedCommonDialog;
    layoutfile::LayoutFiles files(document, std::unique_ptr<dialogs::CommonDialog>(dialog),
                                  messages);
    dialog->answerFile(args[0]);
    files.Menu_File_Open_Click();
    if (messages.shown().empty()) {
        dialog->answerFile(args[1]);
        files.Menu_File_NSave_Click();
    }
    for (const dialogs::ScriptedMessageBox::Shown& box : messages.shown())
        std::printf("%s|%s\n", box.title.toUtf8().constData(), box.text.toUtf8().constData());
    return messages.shown().empty() ? 0 : 1;
}
