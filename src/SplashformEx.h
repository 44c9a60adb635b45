#pragma once
// The splash window at start: the banner with the version, for 3000 ms or
// until it is clicked.

#include <QWidget>

class QLabel;
class QTimer;

// The banner picture; a click on it is passed on.
class SplashImage : public QWidget
{
    Q_OBJECT
public:
    explicit SplashImage(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class TformSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TformSplash(QWidget *owner = nullptr);

    // Closes the window and releases it.
    void TimerTimer();
    void Image1Click();

    SplashImage *Image1 = nullptr;
    QLabel *lblVersion = nullptr;
    QTimer *Timer = nullptr;

private:
    void FormCreate() {}
};
