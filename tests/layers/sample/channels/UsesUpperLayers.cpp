#include "tree/Model.h"

#include "../app/Window.h"
#include <app/Window.h>

#include <QtGui/QColor>
