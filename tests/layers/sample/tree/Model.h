#pragma once
// Includes a layer may use: the layers below it, its own files and Qt Core.

#include "channels/Record.h"

#include <QAbstractItemModel>
#include <QtEndian>
