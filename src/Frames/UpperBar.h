#pragma once
// The upper bar of a view: a label and its list side by side in a band of
// fixed height above the view's content. The views differ only in the band's
// height and margins (the function views 31 pixels, the background view 35,
// the groundwater view 41) and in what follows the list.

#include <QMargins>

class QHBoxLayout;
class QLabel;
class QWidget;

struct UpperBarLook
{
    int height;        // of the band, in pixels
    QMargins margins;  // around label and list
    int listStretch;   // the list's share of the room left beside the label
};

// Lays label and list out side by side in panel (the band, their parent),
// gives the band its height, and returns its layout for what a view adds
// after the list.
QHBoxLayout *LayOutUpperBar(QWidget *panel, const UpperBarLook &look, QLabel *label, QWidget *list);
