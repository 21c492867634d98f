#include "app/UserDialogs.h"

#include "channels/FileExtension.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

const QString kOpenFilter = QStringLiteral("Channelfile (*.dat);;Inifile (*.ini);;CSV File (*.csv)");
const QStringList kSaveFilters = {QStringLiteral("Channelfile (*.dat)"), QStringLiteral("CVSfile (*.csv)"),
                                  QStringLiteral("Inifile (*.ini)")};

QString AskOpenFile(QWidget *parent, const QString &title, const QString &folder)
{
    static QString lastFile; // both Open commands offer the file chosen last
    QFileDialog dialog(parent, title, folder, kOpenFilter);
    if (!lastFile.isEmpty())
        dialog.selectFile(lastFile);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastFile = dialog.selectedFiles().constFirst();
    return lastFile;
}

bool AskSaveFile(QWidget *parent, TSaveFileRequest &request)
{
    QFileDialog dialog(parent);
    PrepareSaveDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = dialog.selectedFiles().constFirst();
    request.type = TSaveType(kSaveFilters.indexOf(dialog.selectedNameFilter()) + 1);
    return true;
}

} // namespace

void PrepareSaveDialog(QFileDialog &dialog, const TSaveFileRequest &request)
{
    dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(kSaveFilters);
    dialog.selectNameFilter(kSaveFilters.at(int(request.type) - 1));
    dialog.selectFile(request.fileName);
    // Another type gives the name in the box that type's extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const auto type = TSaveType(kSaveFilters.indexOf(filter) + 1);
        const QStringList chosen = dialog.selectedFiles();
        const QString name = chosen.isEmpty() ? QString() : QFileInfo(chosen.constFirst()).fileName();
        if (!name.isEmpty())
            dialog.selectFile(WithSaveTypeExtension(name, type));
    });
}

TUserDialogs TUserDialogs::Standard()
{
    TUserDialogs dialogs;
    dialogs.askOpenFile = AskOpenFile;
    dialogs.askSaveFile = AskSaveFile;
    // Boxes are titled like the window they belong to.
    dialogs.showMessage = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, parent->window()->windowTitle(), text, QMessageBox::Ok);
    };
    dialogs.askQuestion = [](QWidget *parent, const QString &title, const QString &text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    dialogs.showError = [](QWidget *parent, const QString &text) {
        QMessageBox::critical(parent, parent->window()->windowTitle(), text);
    };
    return dialogs;
}

QString SaveTypeExtension(TSaveType type)
{
    switch (type) {
    case TSaveType::TabSeparated: return QStringLiteral(".csv");
    case TSaveType::Ini: return QStringLiteral(".ini");
    case TSaveType::Binary: break;
    }
    return QStringLiteral(".dat");
}

QString WithSaveTypeExtension(const QString &fileName, TSaveType type)
{
    const QString extension = FileExtension(fileName);
    return fileName.left(fileName.size() - extension.size()) + SaveTypeExtension(type);
}
