#pragma once
// The About box: the program's icon and name, its makers, a notice.

class QWidget;

// Shows the box modally, centred on the parent.
void ShowAbout(QWidget *parent);
