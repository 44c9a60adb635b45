#pragma once

#include <QIcon>

// The program's icons, addressed by the image numbers the views use
// (2 heading, 16 function view, 17 reference, 18 own types, 34 close,
// 35 add, 43 export, 47 manual, 53 save settings, 66 update).
// An unknown number gives an empty icon.
QIcon ImageList(int index);

// The program's own icon (the window's and the menu entry's).
QIcon ProgramIcon();

// Registers the program's bundled resources (icons, banner); safe to call often.
void InitResources();
