#pragma once
// The top layer may use every layer below it and any Qt module.

#include "tree/Model.h"

#include <QWidget>
