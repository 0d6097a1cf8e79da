// The progress window: its fixed look, and that a step is painted before the caller goes on.
#include "F_Syori.h"

#include <QTest>

class TestFSyori : public QObject {
    Q_OBJECT
private slots:
    void freshWindow()
    {
        F_Syori w;
        QCOMPARE(w.windowTitle(), QStringLiteral("実行状況"));
        QCOMPARE(w.Lbl_Msg->text(), QString());
        QCOMPARE(w.value(), 0.0f);
        QCOMPARE(w.Pb_Main->minimum(), 0);
        QCOMPARE(w.Pb_Main->maximum(), 100);
        const double px = w.logicalDpiX() / 1440.0;
        QCOMPARE(w.size(), QSize(qRound(4320 * px), qRound(1485 * px)));
        QCOMPARE(w.Pb_Main->geometry().bottom(), w.height() - 1);
        QCOMPARE(w.Pb_Main->width(), w.width());
        QCOMPARE(w.Lbl_Msg->font().pointSizeF(), 9.75);
        QCOMPARE(w.Lbl_Msg->frameShape(), QFrame::Box);
    }

    void stepIsPaintedSynchronously()
    {
        F_Syori w;
        w.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QList<QPair<QString, float>> seen;
        connect(&w, &F_Syori::painted, this, [&](const QString& label, float value) {
            seen.append({label, value});
        });
        w.step(QStringLiteral("前処理１"), 3);
        // No event loop ran in between: the paint happened inside step().
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last().first, QStringLiteral("前処理１"));
        QCOMPARE(seen.last().second, 3.0f);
        QCOMPARE(w.Pb_Main->value(), 3);
        w.step(QStringLiteral("処理４"), 100);
        QCOMPARE(seen.last().first, QStringLiteral("処理４"));
        QCOMPARE(w.Pb_Main->value(), 100);
    }
};

QTEST_MAIN(TestFSyori)
#include "tst_f_syori.moc"
