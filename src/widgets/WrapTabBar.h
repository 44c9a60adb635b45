#pragma once
// A row of tabs that wraps onto further rows where the width does not hold
// them all, so that every tab is one click away at any width. The part of
// QTabBar's interface the views use: tabs by index, the current one, its
// change signal, and where each tab lies.

#include <QStringList>
#include <QWidget>

#include <vector>

class WrapTabBar : public QWidget
{
    Q_OBJECT
public:
    explicit WrapTabBar(QWidget *parent = nullptr);

    int addTab(const QString &text);
    int count() const { return int(FTabs.size()); }
    QString tabText(int index) const { return FTabs.value(index); }
    int currentIndex() const { return FCurrent; }
    void setCurrentIndex(int index);
    // Where tab index lies in the widget at its present width.
    QRect tabRect(int index) const;
    // The number of rows the tabs take at the present width.
    int rowCount() const;

    // The colours: the tabs' flat face and the bar above the chosen one.
    void setColours(const QColor &face, const QColor &highlight);

    // Where the tabs lie at a width: left to right, a new row where the next
    // one would pass the right edge (a tab wider than the row stands alone).
    static std::vector<QRect> Layout(const std::vector<int> &widths, int width, int rowHeight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::vector<int> TabWidths() const;
    int RowHeight() const;
    std::vector<QRect> LayoutFor(int width) const;

    QStringList FTabs;
    int FCurrent = -1;
    QColor FFace;
    QColor FHighlight;
};
