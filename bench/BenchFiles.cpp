/*
 * Puts every benchmark file in one temporary folder made on first use; the generated list is
 * written there on first request, and files are read whole.
 */
#include "BenchFiles.h"

#include "GeneratedList.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const QTemporaryDir &BenchFolder()
{
    // Made once and reused by later calls; if it is not valid, each call throws.
    static const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for the benchmark files");
    return folder;
}

} // namespace

QString BenchFilePath(const QString &fileName)
{
    return BenchFolder().filePath(fileName);
}

const QString &GeneratedListPath()
{
    static const QString path = WriteGeneratedChannelList(BenchFolder().path());
    return path;
}

QByteArray ReadBenchFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return file.readAll();
}
