// Undo and redo of the layout document without a window: every kind of change is one step that
// undoes and redoes exactly, and the unsaved-changes record follows the content, not the count
// of steps.
#include "DocumentHistory.h"

#include <QTest>

#include <functional>

namespace {

// A clipboard of the grid's own blocks, without the system's clipboard.
class MemoryClipboard : public grid::GridClipboard {
public:
    void setCells(const std::vector<QStringList>& rows) override { m_rows = rows; }
    std::vector<QStringList> cells() const override { return m_rows; }

private:
    std::vector<QStringList> m_rows;
};

struct Fixture {
    doc::PlainLayoutDocument document;
    MemoryClipboard clipboard;
    editor::DocumentHistory history{document};
    grid::GridModel& g = document.fieldGrid();

    Fixture()
    {
        g.setClipboard(&clipboard);
        // A small layout, recorded as the opened file.
        document.setHeaderText(doc::HeaderFileName, QStringLiteral("受注"));
        const QStringList row1{"G", "1", "受注番号", "JNO", "Long", "8", "S9(15) COMP-3"};
        const QStringList row2{"G", "", "受注日", "JDT", "Date", "8", ""};
        for (int c = 1; c <= doc::FieldColumns; ++c) {
            g.setCellText(1, c, row1[c - 1]);
            g.setCellText(2, c, row2[c - 1]);
        }
        history.restart();
    }
    QModelIndex at(int row, int column) const { return g.index(row - 1, column - 1); }
    void select(int col, int row, int col2, int row2)
    {
        g.setSelectedBlock({col, row, col2, row2});
        g.setCurrentCell(row, col);
    }
};

using Change = std::function<void(Fixture&)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class TestDocumentHistory : public QObject {
    Q_OBJECT
private slots:
    void everyKindOfChangeIsOneStep_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("cell edit") << Change([](Fixture& f) {
            f.g.setData(f.at(1, doc::ColName), QStringLiteral("注文番号"), Qt::EditRole);
        });
        QTest::newRow("KEY toggle") << Change(
            [](Fixture& f) { f.g.setData(f.at(2, doc::ColKey), Qt::Checked, Qt::CheckStateRole); });
        QTest::newRow("type choice") << Change([](Fixture& f) {
            f.g.setData(f.at(2, doc::ColType), QStringLiteral("Text"), Qt::EditRole);
        });
        QTest::newRow("形式 edit") << Change([](Fixture& f) {
            f.g.setData(f.at(2, doc::ColForm), QStringLiteral("9(8)"), Qt::EditRole);
        });
        QTest::newRow("data settings") << Change([](Fixture& f) {
            f.history.perform(QStringLiteral("データ形式"), [&] {
                f.document.setDataSettingText(1, QStringLiteral("IBM-930"));
                f.document.setDataSettingText(3, QStringLiteral("little"));
            });
        });
        QTest::newRow("cut") << Change([](Fixture& f) {
            f.select(1, 1, 6, 1);
            f.g.action(grid::ActionClipboardCut);
        });
        QTest::newRow("paste of 100 rows") << Change([](Fixture& f) {
            f.clipboard.setCells(std::vector<QStringList>(100, {"名前", "ID"}));
            f.g.setCurrentCell(2, doc::ColName);
            f.g.action(grid::ActionClipboardPaste);
        });
        QTest::newRow("Delete of a block") << Change([](Fixture& f) {
            f.g.setCol(doc::ColName);
            f.g.setRow(1);
            f.g.setCol2(doc::ColSize);
            f.g.setRow2(2);
            f.g.setBlockMode(true);
            f.g.action(grid::ActionClearText);
            f.g.setBlockMode(false);
        });
        QTest::newRow("row insert") << Change([](Fixture& f) {
            f.g.setCurrentCell(1, 0);
            f.g.action(grid::ActionInsertRow);
        });
        QTest::newRow("row delete") << Change([](Fixture& f) {
            f.g.setCurrentCell(1, 0);
            f.g.action(grid::ActionDeleteRow);
        });
        QTest::newRow("header edit") << Change([](Fixture& f) {
            f.document.setHeaderText(doc::HeaderRecSize, QStringLiteral("16"));
            f.document.setHeaderText(doc::HeaderVersion, QStringLiteral("1.0"));
            f.history.recordHeader(QStringLiteral("ヘッダーの編集"));
        });
        QTest::newRow("a command run as one step") << Change([](Fixture& f) {
            f.history.perform(QStringLiteral("新規作成"), [&f] {
                for (int r = 1; r <= 2; ++r)
                    for (int c = 1; c <= doc::FieldColumns; ++c)
                        f.g.setCellText(r, c, QString());
            });
        });
        QTest::newRow("the whole document replaced") << Change([](Fixture& f) {
            doc::DocumentContent imported;
            imported.setHeader(doc::HeaderRecSize, QStringLiteral("500"));
            for (int r = 1; r <= doc::FieldRows; ++r)
                imported.setCell(r, doc::ColSize, QStringLiteral("1"));
            f.history.replaceDocument(imported, QStringLiteral("インポート"));
        });
    }
    void everyKindOfChangeIsOneStep()
    {
        QFETCH(Change, change);
        Fixture f;
        const doc::DocumentContent before = doc::DocumentContent::of(f.document);
        QVERIFY(!f.history.isModified());
        change(f);
        const doc::DocumentContent after = doc::DocumentContent::of(f.document);
        QVERIFY(!(after == before));
        QCOMPARE(f.history.stack().count(), 1);
        QVERIFY(f.history.isModified());

        f.history.undo();
        QVERIFY(doc::DocumentContent::of(f.document) == before);
        QVERIFY(!f.history.isModified());
        QVERIFY(f.history.stack().canRedo());
        f.history.redo();
        QVERIFY(doc::DocumentContent::of(f.document) == after);
        QVERIFY(f.history.isModified());
        QCOMPARE(f.history.stack().count(), 1); // undo and redo record nothing of their own
    }

    void stepsUndoInOrder()
    {
        Fixture f;
        f.g.setData(f.at(3, doc::ColName), QStringLiteral("一"), Qt::EditRole);
        f.g.setData(f.at(3, doc::ColName), QStringLiteral("二"), Qt::EditRole);
        f.g.setData(f.at(3, doc::ColSize), QStringLiteral("4"), Qt::EditRole);
        QCOMPARE(f.history.stack().count(), 3);
        f.history.undo();
        QCOMPARE(f.g.cellText(3, doc::ColSize), QString());
        QCOMPARE(f.g.cellText(3, doc::ColName), QStringLiteral("二"));
        f.history.undo();
        QCOMPARE(f.g.cellText(3, doc::ColName), QStringLiteral("一"));
        // A new change after an undo drops the redo step.
        f.g.setData(f.at(3, doc::ColId), QStringLiteral("X"), Qt::EditRole);
        QVERIFY(!f.history.stack().canRedo());
        QCOMPARE(f.history.stack().count(), 2);
        f.history.undo();
        f.history.undo();
        QCOMPARE(f.g.cellText(3, doc::ColName), QString());
        QVERIFY(!f.history.stack().canUndo());
    }

    void theRecordFollowsTheContent()
    {
        Fixture f;
        // The same text again, or a refused one, is no change and no step.
        f.g.setData(f.at(1, doc::ColName), QStringLiteral("受注番号"), Qt::EditRole);
        f.g.setData(f.at(1, doc::ColSize), QStringLiteral("1.5"), Qt::EditRole);
        f.document.setHeaderText(doc::HeaderFileName, QStringLiteral("受注"));
        QVERIFY(!f.history.recordHeader(QStringLiteral("ヘッダーの編集")));
        QCOMPARE(f.history.stack().count(), 0);
        QVERIFY(!f.history.isModified());

        // Changed, then typed back as it was: two steps, but no change against the file.
        f.g.setData(f.at(1, doc::ColName), QStringLiteral("X"), Qt::EditRole);
        QVERIFY(f.history.isModified());
        f.g.setData(f.at(1, doc::ColName), QStringLiteral("受注番号"), Qt::EditRole);
        QCOMPARE(f.history.stack().count(), 2);
        QVERIFY(!f.history.isModified());

        // Saved in between: the saved state is where the record is clean, on either side.
        f.g.setData(f.at(2, doc::ColName), QStringLiteral("日付"), Qt::EditRole);
        f.history.markSaved();
        QVERIFY(f.history.stack().isClean());
        QVERIFY(!f.history.isModified());
        f.history.undo();
        QVERIFY(f.history.isModified());
        f.history.redo();
        QVERIFY(!f.history.isModified());
        f.g.setData(f.at(2, doc::ColName), QStringLiteral("日"), Qt::EditRole);
        QVERIFY(f.history.isModified());
        f.history.undo();
        QVERIFY(!f.history.isModified());
    }

    void restartForgetsEveryStep()
    {
        Fixture f;
        f.g.setData(f.at(4, doc::ColName), QStringLiteral("x"), Qt::EditRole);
        f.history.unrecorded([&f] {
            for (int r = 1; r <= doc::FieldRows; ++r)
                f.g.setCellText(r, doc::ColId, QStringLiteral("ID"));
        });
        QCOMPARE(f.history.stack().count(), 1); // the unrecorded change is no step
        f.history.restart();
        QCOMPARE(f.history.stack().count(), 0);
        QVERIFY(!f.history.isModified());
        QVERIFY(!f.history.stack().canUndo());
    }

    // A recovered copy differs from its file, whose content is not known: modified until saved,
    // also when its edits are undone; then a real save makes the content the record again.
    void aDocumentRestartedUnsavedIsModifiedUntilSaved()
    {
        Fixture f;
        f.history.restartUnsaved();
        QCOMPARE(f.history.stack().count(), 0);
        QVERIFY(f.history.isModified());
        f.g.setData(f.at(4, doc::ColName), QStringLiteral("x"), Qt::EditRole);
        f.history.undo();
        QVERIFY(f.history.isModified());
        f.history.markSaved();
        QVERIFY(!f.history.isModified());
        f.g.setData(f.at(4, doc::ColName), QStringLiteral("x"), Qt::EditRole);
        f.history.undo();
        QVERIFY(!f.history.isModified());
    }

    void aCommandThatChangesNothingIsNoStep()
    {
        Fixture f;
        QVERIFY(!f.history.perform(QStringLiteral("何もしない"), [] {}));
        QVERIFY(!f.history.replaceDocument(doc::DocumentContent::of(f.document),
                                           QStringLiteral("同じ内容")));
        QCOMPARE(f.history.stack().count(), 0);
    }

    void signalsTellTheWindow()
    {
        Fixture f;
        int changed = 0;
        QList<bool> modified;
        connect(&f.history, &editor::DocumentHistory::documentChanged, [&] { ++changed; });
        connect(&f.history, &editor::DocumentHistory::modifiedChanged,
                [&](bool m) { modified << m; });
        f.g.setData(f.at(1, doc::ColId), QStringLiteral("K"), Qt::EditRole);
        f.history.undo();
        f.history.redo();
        f.history.markSaved();
        QCOMPARE(changed, 3);
        QCOMPARE(modified, (QList<bool>{true, false, true, false}));
    }
};

QTEST_GUILESS_MAIN(TestDocumentHistory)
#include "tst_document_history.moc"
