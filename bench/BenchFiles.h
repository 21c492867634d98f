#pragma once
// The files of the benchmarks, in one temporary folder that lasts as long as
// the program.

#include <QByteArray>
#include <QString>

// A path in that folder.
QString BenchFilePath(const QString &fileName);

// The generated list of the default shape, written on first use.
const QString &GeneratedListPath();

// The whole file in one read. Throws when it cannot be read.
QByteArray ReadBenchFile(const QString &path);
