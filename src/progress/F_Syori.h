// The progress window "実行状況" that stands in for the hidden main window during a run:
// the step label Lbl_Msg and the progress bar Pb_Main, repainted on demand.
#pragma once

#include "ProgressReporter.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

class F_Syori : public QWidget, public progress::ProgressReporter {
    Q_OBJECT
public:
    explicit F_Syori(QWidget* parent = nullptr);

    static constexpr int ClientWidthTwips = 4320;
    static constexpr int ClientHeightTwips = 1485;

    void Form_Load();

    // Shows the window centred on the screen, without an owner and without waiting.
    void showCentred();
    // The same, centred over a place on the screen (where the main window stood), kept on the
    // screen that holds that place.
    void showOver(const QRect& place);

    // progress::ProgressReporter
    void setMessage(const QString& label) override;
    void setValue(float percent) override;
    void repaintNow() override;
    float value() const { return m_value; }

    QLabel* Lbl_Msg = nullptr;
    QProgressBar* Pb_Main = nullptr;

signals:
    // Emitted each time the window has been painted, with what it showed.
    void painted(const QString& label, float value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int twips(int value) const;
    float m_value = 0;
};
