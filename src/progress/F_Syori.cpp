// The progress window.
#include "F_Syori.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

F_Syori::F_Syori(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_Syori"));
    setWindowTitle(QStringLiteral("実行状況"));
    setFixedSize(twips(ClientWidthTwips), twips(ClientHeightTwips));

    Lbl_Msg = new QLabel(this);
    Lbl_Msg->setObjectName(QStringLiteral("Lbl_Msg"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9.75);
    Lbl_Msg->setFont(font);
    Lbl_Msg->setAlignment(Qt::AlignCenter);
    Lbl_Msg->setFrameStyle(QFrame::Box | QFrame::Plain);
    Lbl_Msg->setLineWidth(1);
    Lbl_Msg->setGeometry(twips(600), twips(180), twips(3195), twips(375));

    Pb_Main = new QProgressBar(this);
    Pb_Main->setObjectName(QStringLiteral("Pb_Main"));
    Pb_Main->setRange(0, 100);
    Pb_Main->setTextVisible(false);
    Pb_Main->setGeometry(0, height() - twips(300), width(), twips(300));

    Form_Load();
}

int F_Syori::twips(int value) const
{
    return qRound(value * logicalDpiX() / 1440.0);
}

void F_Syori::Form_Load()
{
    setValue(0);
}

void F_Syori::showCentred()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
}

void F_Syori::showOver(const QRect& place)
{
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect frame = frameGeometry();
    frame.moveCenter(place.center());
    if (screen) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() - frame.height() + 1)));
    }
    move(frame.topLeft());
    show();
}

void F_Syori::setMessage(const QString& label)
{
    Lbl_Msg->setText(label);
}

void F_Syori::setValue(float percent)
{
    m_value = std::clamp(percent, 0.0f, 100.0f);
    Pb_Main->setValue(static_cast<int>(std::lround(m_value)));
}

void F_Syori::repaintNow()
{
    // The run does not return to the event loop: paint now, and let the window system show it.
    repaint();
    Lbl_Msg->repaint();
    Pb_Main->repaint();
    QGuiApplication::sync();
}

void F_Syori::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    emit painted(Lbl_Msg->text(), m_value);
}
