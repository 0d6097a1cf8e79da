// The main window with its dialogs and message boxes answered from a script, for tests.
#pragma once

#include "F_Main.h"
#include "ScriptedChoiceList.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"
#include "ScriptedPrintDialog.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

struct ScriptedWindow {
    QTemporaryDir recoveryFolder; // outlives the window, which removes its copy as it goes
    dialogs::ScriptedMessageBox* messages = nullptr;
    dialogs::ScriptedCommonDialog* cmdMain = nullptr;   // layout files
    dialogs::ScriptedCommonDialog* cmdSave = nullptr;   // the workbook of 作成
    dialogs::ScriptedPrintDialog* printer = nullptr;    // print preview and printing
    dialogs::ScriptedCommonDialog* cmdImport = nullptr; // files imported and exported
    dialogs::ScriptedChoiceList* choices = nullptr;     // the record of a copybook
    // The answers of the データ形式 dialog in turn (none: cancelled), and what it was shown.
    std::vector<std::optional<repr::DataSettings>> dataAnswers;
    std::vector<repr::DataSettings> dataAsked;
    std::unique_ptr<F_Main> main;

    // The recovery copy goes to a folder of the window's own unless one is given.
    explicit ScriptedWindow(wb::WorkbookWriter writer = {}, const QString& recovery = {})
    {
        auto box = std::make_unique<dialogs::ScriptedMessageBox>();
        auto layoutDialog = std::make_unique<dialogs::ScriptedCommonDialog>();
        auto workbookDialog = std::make_unique<dialogs::ScriptedCommonDialog>();
        auto printing = std::make_unique<dialogs::ScriptedPrintDialog>();
        auto importDialog = std::make_unique<dialogs::ScriptedCommonDialog>();
        auto choiceList = std::make_unique<dialogs::ScriptedChoiceList>();
        messages = box.get();
        cmdMain = layoutDialog.get();
        cmdSave = workbookDialog.get();
        printer = printing.get();
        cmdImport = importDialog.get();
        choices = choiceList.get();
        F_MainServices services;
        services.messages = std::move(box);
        services.cmdMain = std::move(layoutDialog);
        services.cmdSave = std::move(workbookDialog);
        services.cmdImport = std::move(importDialog);
        services.choices = std::move(choiceList);
        services.writer = std::move(writer);
        services.printer = std::move(printing);
        services.recoveryFolder = recovery.isEmpty() ? recoveryFolder.path() : recovery;
        services.dataSettings = [this](const repr::DataSettings& shown, QWidget*) {
            dataAsked.push_back(shown);
            if (dataAnswers.empty())
                return std::optional<repr::DataSettings>();
            const std::optional<repr::DataSettings> answer = dataAnswers.front();
            dataAnswers.erase(dataAnswers.begin());
            return answer;
        };
        main = std::make_unique<F_Main>(std::move(services));
    }
    F_Main* operator->() const { return main.get(); }
};

// The text of a PDF (the pages the print stand-in recorded) as poppler reads it.
inline QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A file of a test, written whole (the test fails where it cannot be) and read back.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}
