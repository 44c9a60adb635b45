#include "SplashformEx.h"

#include "widgets/ImageList.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>

SplashImage::SplashImage(QWidget *parent) : QWidget(parent)
{
    InitResources(); // the banner lives in the program's resources
    setObjectName(QStringLiteral("Image1"));
    setCursor(Qt::PointingHandCursor);
}

void SplashImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QSvgRenderer banner(QStringLiteral(":/splash.svg"));
    if (banner.isValid())
        banner.render(&painter, QRectF(rect()));
}

void SplashImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

TformSplash::TformSplash(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("formSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(652, 201);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    Image1 = new SplashImage(this);
    Image1->setGeometry(rect());
    connect(Image1, &SplashImage::clicked, this, &TformSplash::Image1Click);

    lblVersion = new QLabel(Image1);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(true);
    lblVersion->setFont(f);
    QPalette lp = lblVersion->palette();
    lp.setColor(QPalette::WindowText, Qt::blue);
    lblVersion->setPalette(lp);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    lblVersion->setAutoFillBackground(false);
    lblVersion->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVersion->setGeometry(22, 201 - 30, 300, 18);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Runs from the moment the window is made.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    // Precise: a coarse timer may fire up to 5 % early, and the window is
    // promised for its three seconds.
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(3000);
    connect(Timer, &QTimer::timeout, this, &TformSplash::TimerTimer);
    Timer->start();
    FormCreate();
}

void TformSplash::TimerTimer()
{
    Timer->stop();
    close();
}

void TformSplash::Image1Click()
{
    TimerTimer();
}
