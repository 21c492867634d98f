#pragma once
// Includes a layer may use: its own files, Qt Core, ICU, the standard library.

#include <QString>
#include <QtCore/QByteArray>
#include <unicode/ucnv.h>

#include <vector>
