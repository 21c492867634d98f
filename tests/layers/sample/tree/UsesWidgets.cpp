#include "app/Window.h"

#include <QAction>
#include <QTreeView>
#include <QtWidgets/QApplication>
#include <QtWidgets>
