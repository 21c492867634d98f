/*
 * Supplies the standard TUserDialogs: Qt file dialogs for opening and saving lists, and message
 * boxes for messages, questions and errors. The save dialog maps a name filter to a TSaveType by
 * its position plus one, so kSaveFilters must stay in the enum's order. PrepareSaveDialog keeps
 * the extension of the name in the box in step with the chosen filter through
 * WithSaveTypeExtension. The dialog does not confirm an overwrite; callers ask with
 * ReplaceFileQuestion.
 */
#include "app/UserDialogs.h"

#include "app/ChangedNamesDialog.h"
#include "channels/FileExtension.h"
#include "channels/ProgramTexts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kOpenFilter = QStringLiteral("Channelfile (*.dat);;Inifile (*.ini);;CSV File (*.csv);;"
                                           "All channel lists (*.dat *.ini *.csv *.txt);;All files (*)");
// Position i stands for TSaveType i+1: Channelfile is Binary, CVSfile is TabSeparated and Inifile
// is Ini.
const QStringList kSaveFilters = {QStringLiteral("Channelfile (*.dat)"), QStringLiteral("CVSfile (*.csv)"),
                                  QStringLiteral("Inifile (*.ini)")};

QString AskOpenFile(QWidget *parent, const QString &title, const QString &folder)
{
    // This is a function-local static, so it lasts for the whole run and is empty until a dialog
    // is first accepted.
    static QString lastFile; // both Open commands offer the file chosen last
    QFileDialog dialog(parent, title, folder, kOpenFilter);
    if (!lastFile.isEmpty())
        dialog.selectFile(lastFile);
    // Only a file that already exists can be accepted; a typed name with no suffix gets ".dat".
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
    // For example, choosing "Inifile (*.ini)", which is at index 2, gives TSaveType::Ini, which is
    // 3.
    request.type = TSaveType(kSaveFilters.indexOf(dialog.selectedNameFilter()) + 1);
    return true;
}

} // namespace

void PrepareSaveDialog(QFileDialog &dialog, const TSaveFileRequest &request)
{
    dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The type's extension may make the name another file: the window asks
    // about the name it will write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(kSaveFilters);
    // The request's type must lie in 1..3, because it is turned into an index of kSaveFilters.
    dialog.selectNameFilter(kSaveFilters.at(int(request.type) - 1));
    dialog.selectFile(request.fileName);
    // Another type gives the name in the box that type's extension. With the
    // box empty the dialog reports its folder, which has no name to change.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const auto type = TSaveType(kSaveFilters.indexOf(filter) + 1);
        const QStringList chosen = dialog.selectedFiles();
        const QFileInfo file(chosen.value(0));
        if (!file.fileName().isEmpty() && !file.isDir())
            dialog.selectFile(WithSaveTypeExtension(file.fileName(), type));
    });
}

QString ReplaceFileQuestion(const QString &path)
{
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
}

TUserDialogs TUserDialogs::Standard()
{
    TUserDialogs dialogs;
    dialogs.askOpenFile = AskOpenFile;
    dialogs.askSaveFile = AskSaveFile;
    // Boxes are titled like the window they belong to.
    dialogs.showMessage = [](QWidget *parent, const QString &text) {
        // The parent must not be null, because the box takes its title from the parent's window.
        QMessageBox::information(parent, parent->window()->windowTitle(), text, QMessageBox::Ok);
    };
    dialogs.askQuestion = [](QWidget *parent, const QString &title, const QString &text) {
        // No is the default button, so pressing Enter without choosing answers false.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    dialogs.askSaveChanges = [](QWidget *parent, const QString &title, const QString &text) {
        switch (QMessageBox::question(
            parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
        case QMessageBox::Save: return TSaveChanges::Save;
        case QMessageBox::Discard: return TSaveChanges::Discard;
        // Closing the box or pressing Escape gives Cancel, and so does any answer other than Save
        // or Discard.
        default: return TSaveChanges::Cancel;
        }
    };
    dialogs.askRestoreCopy = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
        QAbstractButton *restore = box.addButton(ProgramText(TProgramText::RestoreButton), QMessageBox::AcceptRole);
        QAbstractButton *discard = box.addButton(QMessageBox::Discard);
        // Later is the escape button, so closing the box or pressing Escape counts as Later.
        box.setEscapeButton(box.addButton(ProgramText(TProgramText::LaterButton), QMessageBox::RejectRole));
        // A button added with a text is a QPushButton, which is what setDefaultButton needs.
        box.setDefaultButton(static_cast<QPushButton *>(restore));
        box.exec();
        if (box.clickedButton() == restore)
            return TRestoreCopy::Restore;
        // Any click on neither Restore nor Discard counts as Later.
        return box.clickedButton() == discard ? TRestoreCopy::Discard : TRestoreCopy::Later;
    };
    dialogs.showError = [](QWidget *parent, const QString &text) {
        QMessageBox::critical(parent, parent->window()->windowTitle(), text);
    };
    dialogs.askSaveChangedNames = AskSaveChangedNames;
    return dialogs;
}

QString SaveTypeExtension(TSaveType type)
{
    switch (type) {
    case TSaveType::TabSeparated: return QStringLiteral(".csv");
    case TSaveType::Ini: return QStringLiteral(".ini");
    case TSaveType::Binary: break;
    }
    // Binary, and any value not handled above, gives ".dat".
    return QStringLiteral(".dat");
}

QString WithSaveTypeExtension(const QString &fileName, TSaveType type)
{
    const QString extension = FileExtension(fileName);
    // The name loses as many trailing characters as FileExtension returns and then gains the
    // type's extension; when FileExtension returns nothing, the extension is only appended.
    return fileName.left(fileName.size() - extension.size()) + SaveTypeExtension(type);
}
