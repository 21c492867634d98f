/*
 * Builds the About dialog on the stack and runs it modally with exec(), so ShowAbout returns only
 * after the dialog is closed. Every widget and layout is created with the dialog as its owner, so
 * all of them go with it when the function returns. The dialog shows a heading row with the icon
 * and the name, then the version line, a read-only notice text and an OK button that accepts.
 */
#include "app/UAbout.h"

#include "ProgramVersion.h"
#include "app/AppIcons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const char *const kNotice = "Quillane edits the channel lists of the Orvanta TV viewer.\n\n"
                            "Open a list on the left, build a new one on the right by dragging, moving "
                            "and pasting channels, categories and roots, and save it as the viewer's "
                            "binary list, as INI text or as tab-separated text.\n\n"
                            "This program comes with no warranty. Keep a copy of your channel lists.";

} // namespace

void ShowAbout(QWidget *parent)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("frmAbout"));
    box.setWindowTitle(QStringLiteral("About"));
    box.setModal(true);

    auto *icon = new QLabel(&box);
    // The icon is asked for at 48 by 48 logical pixels, scaled by the dialog's device pixel ratio,
    // so it stays sharp on high-density screens.
    icon->setPixmap(ProgramIcon().pixmap(QSize(48, 48), box.devicePixelRatioF()));
    auto *name = new QLabel(QStringLiteral("Quillane"), &box);
    QFont large = name->font();
    // The name is drawn at twice the label's point size, in bold.
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    name->setFont(large);
    name->setStyleSheet(QStringLiteral("color: #1f5fbf"));
    auto *makers = new QLabel(QStringLiteral("Version ") + QLatin1String(kProgramVersion)
                                  + QStringLiteral("\nMade by the Quillane developers"),
                              &box);
    // The notice text holds only ASCII, so reading it as Latin-1 keeps every character.
    auto *notice = new QPlainTextEdit(QString::fromLatin1(kNotice), &box);
    notice->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto *heading = new QHBoxLayout;
    heading->addWidget(icon);
    // Stretch 1 gives the name the row's spare width and keeps the icon at its own size.
    heading->addWidget(name, 1);
    auto *layout = new QVBoxLayout(&box);
    layout->addLayout(heading);
    layout->addWidget(makers);
    layout->addWidget(notice);
    layout->addWidget(buttons);
    // The fixed size keeps the user from resizing the dialog.
    box.setFixedSize(360, 280);
    box.exec();
}
