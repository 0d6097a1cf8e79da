// Qt's own texts in Japanese: the text boxes' context menu, message box buttons, and the file
// dialog the layout commands show, as the program loads Qt's translation at start.
#include "ModalAnswer.h"
#include "QtCommonDialog.h"
#include "QtPrintDialog.h"
#include "Translations.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(installJapaneseTranslations(*qApp)); }

    void textBoxContextMenu()
    {
        QLineEdit box(QStringLiteral("abc"));
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text().section(QLatin1Char('\t'), 0, 0);
        for (const QString& expected :
             {QStringLiteral("元に戻す(&U)"), QStringLiteral("切り取り(&T)"),
              QStringLiteral("コピー(&C)"), QStringLiteral("貼り付け(&P)"),
              QStringLiteral("すべてを選択")})
            QVERIFY2(texts.contains(expected) ||
                         std::any_of(texts.begin(), texts.end(),
                                     [&](const QString& t) { return t.startsWith(expected); }),
                     qPrintable(texts.join(QLatin1Char('|'))));
        for (const QString& t : texts) // no English left
            QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))),
                     qPrintable(t));
    }

    void messageBoxButtons()
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    }

    void theSaveAsDialogSpeaksJapanese()
    {
        QStringList seen;
        const ModalAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            for (QLabel* label : dialog->findChildren<QLabel*>())
                seen << label->text();
            for (QAbstractButton* button :
                 dialog->findChildren<QDialogButtonBox*>().value(0)->buttons())
                seen << button->text();
            dialog->reject();
        });
        dialogs::QtCommonDialog dialog;
        dialog.setFileName(QStringLiteral("*.qxf"));
        dialog.setFilter(QStringLiteral("QXﾌｧｲﾙ(*.qxf)|*.qxf"));
        dialog.showSave();
        QX_VERIFY_ANSWERED(answer);
        for (const QString& expected :
             {QStringLiteral("ファイル名(&N):"), QStringLiteral("ファイルの種類:"),
              QStringLiteral("保存(&S)"), QStringLiteral("キャンセル")})
            QVERIFY2(seen.contains(expected), qPrintable(seen.join(QLatin1Char('|'))));
    }

    // Every text a dialog holds, shown or not (the print dialog shows its double-sided printing
    // for a system printer only): its title, labels, buttons, menus and tool buttons with their
    // tooltips, list heads, the choices of its boxes.
    static QStringList textsOf(QWidget* dialog)
    {
        QStringList texts{dialog->windowTitle()};
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text() << button->toolTip();
        for (QAction* action : dialog->findChildren<QAction*>())
            if (!action->isSeparator())
                texts << action->text() << action->toolTip();
        for (QHeaderView* head : dialog->findChildren<QHeaderView*>())
            if (head->model())
                for (int i = 0; i < head->count(); ++i)
                    texts << head->model()->headerData(i, head->orientation()).toString();
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        texts.removeAll(QString());
        return texts;
    }

    // English left: a word of three letters or more, other than names of formats and files.
    static QStringList english(const QStringList& texts)
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
        static const QStringList names{QStringLiteral("PDF"), QStringLiteral("qxf"),
                                       QStringLiteral("csv"), QStringLiteral("CSV"),
                                       QStringLiteral("cpy"), QStringLiteral("cbl"),
                                       QStringLiteral("cob"), QStringLiteral("tmp")};
        QStringList left;
        for (const QString& text : texts) {
            if (text.startsWith(QLatin1Char('/')))
                continue; // a folder's path
            for (auto m = word.globalMatch(text); m.hasNext();)
                if (!names.contains(m.next().captured())) {
                    left << text;
                    break;
                }
        }
        return left;
    }

    void theFileDialogsSizesAndDatesAreJapanese()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("受注.qxf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(149, 'x'));
        file.close();
        QString size, date;
        QStringList texts;
        const ModalAnswer answer([&](QWidget* w) {
            auto* list = w->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(list);
            const auto row = [&] {
                const QAbstractItemModel* m = list->model();
                const QModelIndex root = list->rootIndex();
                for (int r = 0; r < m->rowCount(root); ++r)
                    if (m->index(r, 0, root).data().toString() == QStringLiteral("受注.qxf"))
                        return r;
                return -1;
            };
            QTRY_VERIFY(row() >= 0);
            const QModelIndex root = list->rootIndex();
            size = list->model()->index(row(), 1, root).data().toString();
            date = list->model()->index(row(), 3, root).data().toString();
            texts = textsOf(w);
            static_cast<QDialog*>(w)->reject();
        });
        dialogs::QtCommonDialog dialog;
        dialog.setFileName(dir.filePath(QStringLiteral("*.qxf")));
        dialog.setFilter(QStringLiteral("QXﾌｧｲﾙ (*.qxf)|*.qxf"));
        dialog.showOpen();
        QX_VERIFY_ANSWERED(answer);
        QCOMPARE(size, QStringLiteral("149 バイト"));
        // The Japanese short date, whatever the environment's locale says.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"))
                     .match(date)
                     .hasMatch(),
                 qPrintable(date));
        QVERIFY2(english(texts).isEmpty(), qPrintable(english(texts).join(QLatin1Char('|'))));
    }

    void thePrintPreviewAndPrintDialogsSpeakJapanese()
    {
        dialogs::PrintJob job;
        job.documentName = QStringLiteral("受注");
        job.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
        job.pageCount = 1;
        job.paint = [](QPagedPaintDevice& device, int, int) {
            QPainter painter(&device);
            return painter.isActive();
        };
        dialogs::QtPrintDialog printing;
        for (bool print : {false, true}) {
            QStringList texts;
            const ModalAnswer answer([&](QWidget* w) {
                texts = textsOf(w);
                static_cast<QDialog*>(w)->reject();
            });
            if (print)
                QVERIFY(!printing.print(job));
            else
                printing.preview(job);
            QX_VERIFY_ANSWERED(answer);
            QVERIFY2(english(texts).isEmpty(), qPrintable(english(texts).join(QLatin1Char('|'))));
        }
    }

    void fileKindsQtLeavesUntranslated()
    {
        const QAbstractFileIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダー"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
