#pragma once
// The questions the window asks the user: file dialogs and message boxes.
// Tests put their own answers in place of the real dialogs.

#include "tree/ChangedNames.h"

#include <QString>

#include <functional>
#include <vector>

class QFileDialog;
class QWidget;

// The file types of the save dialog, in its order.
enum class TSaveType { Binary = 1, TabSeparated = 2, Ini = 3 };

struct TSaveFileRequest {
    QString title;
    QString folder;
    QString fileName = QStringLiteral("channels.dat"); // offered, and what was chosen
    TSaveType type = TSaveType::Binary;                // offered, and what was chosen
};

// The answers to the question before unsaved changes would be lost.
enum class TSaveChanges { Save, Discard, Cancel };

// The answers to the offer of a copy of unsaved changes left at the last end.
enum class TRestoreCopy { Restore, Discard, Later };

struct TUserDialogs {
    // A file to open, or empty when the user cancels.
    std::function<QString(QWidget *parent, const QString &title, const QString &folder)> askOpenFile;
    // True when the user chose a file; the request then holds its name and type.
    std::function<bool(QWidget *parent, TSaveFileRequest &request)> askSaveFile;
    // A message with an OK button.
    std::function<void(QWidget *parent, const QString &text)> showMessage;
    // A question with Yes and No; true for Yes.
    std::function<bool(QWidget *parent, const QString &title, const QString &text)> askQuestion;
    // A question with Save, Discard and Cancel; closing it is Cancel.
    std::function<TSaveChanges(QWidget *parent, const QString &title, const QString &text)> askSaveChanges;
    // A question with Restore, Discard and Later; closing it is Later.
    std::function<TRestoreCopy(QWidget *parent, const QString &title, const QString &text)> askRestoreCopy;
    // A file error of the system, in an error box.
    std::function<void(QWidget *parent, const QString &text)> showError;
    // The names a save would not write as shown, with "Save anyway" and
    // Cancel; true to save.
    std::function<bool(QWidget *parent, const QString &title, const std::vector<TChangedName> &names)>
        askSaveChangedNames;

    // The real dialogs.
    static TUserDialogs Standard();
};

// Sets up the save dialog for a request; picking another file type gives
// the name in the name box that type's extension. The dialog does not ask
// before replacing a file: the caller asks about the name it writes.
void PrepareSaveDialog(QFileDialog &dialog, const TSaveFileRequest &request);

// The question before a save replaces the file at `path`, worded as Qt's own
// save dialog asks it.
QString ReplaceFileQuestion(const QString &path);

// The extension of a save type: ".dat", ".csv" or ".ini".
QString SaveTypeExtension(TSaveType type);

// The name with its extension replaced by (or, without one, followed by) the
// extension of the type.
QString WithSaveTypeExtension(const QString &fileName, TSaveType type);
