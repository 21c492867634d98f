#include "app/ChangedNamesDialog.h"

#include "channels/ProgramTexts.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The names as a table: the entry's place, the name shown, the name saved.
// A model of its own, so that a list of every name of a large list shows at once.
class TChangedNamesModel : public QAbstractTableModel {
public:
    explicit TChangedNamesModel(const std::vector<TChangedName> &names, QObject *parent)
        : QAbstractTableModel(parent), m_names(names)
    {}

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const TChangedName &name = m_names[size_t(index.row())];
        switch (index.column()) {
        case 0: return name.path;
        case 1: return name.shown;
        default: return name.written;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const TProgramText kTitles[] = {TProgramText::ChangedNamesEntry, TProgramText::ChangedNamesName,
                                               TProgramText::ChangedNamesSavedAs};
        return ProgramText(kTitles[section]);
    }

private:
    const std::vector<TChangedName> &m_names;
};

} // namespace

bool AskSaveChangedNames(QWidget *parent, const QString &title, const std::vector<TChangedName> &names)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *text = new QLabel(ProgramText(TProgramText::ChangedNamesQuestion), &dialog);
    text->setWordWrap(true);
    auto *table = new QTableView(&dialog);
    table->setModel(new TChangedNamesModel(names, table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    // The three columns share the width; a long path keeps its start and its
    // end, and its tool tip shows it whole.
    table->setTextElideMode(Qt::ElideMiddle);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *save = buttons->addButton(ProgramText(TProgramText::SaveAnywayButton), QDialogButtonBox::AcceptRole);
    // Enter keeps the names: saving is the choice to make on purpose.
    buttons->addButton(QDialogButtonBox::Cancel)->setDefault(true);
    save->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog.resize(760, 360);
    return dialog.exec() == QDialog::Accepted;
}
