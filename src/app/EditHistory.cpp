#include "app/EditHistory.h"

#include "tree/EditJournal.h"

#include <QScopeGuard>

#include <memory>

namespace {

// One step: the edit is done when it is pushed, so the first redo does nothing.
class TEditStep : public QUndoCommand {
public:
    TEditStep(const QString &name, std::unique_ptr<TEditJournal> journal)
        : QUndoCommand(name), m_journal(std::move(journal))
    {}
    void undo() override { m_journal->undo(); }
    void redo() override
    {
        if (!m_done)
            m_done = true;
        else
            m_journal->redo();
    }

private:
    std::unique_ptr<TEditJournal> m_journal;
    bool m_done = false;
};

} // namespace

TEditHistory::TEditHistory(ChannelTree &source, ChannelTree &destination) : m_source(source), m_destination(destination)
{}

void TEditHistory::record(const QString &name, const std::function<void()> &edit)
{
    if (m_destination.journal()) {
        edit();
        return;
    }
    auto journal = std::make_unique<TEditJournal>(std::initializer_list<ChannelTree *>{&m_source, &m_destination});
    m_source.setJournal(journal.get());
    m_destination.setJournal(journal.get());
    // What an edit did before a file error stopped it is a step too.
    const auto push = qScopeGuard([&] {
        m_source.setJournal(nullptr);
        m_destination.setJournal(nullptr);
        journal->finish();
        if (!journal->isEmpty())
            m_stack.push(new TEditStep(caption(name), std::move(journal)));
    });
    edit();
}

const QString &TEditHistory::caption(const QString &name)
{
    // The steps of one command share one text.
    if (name != m_lastName) {
        m_lastName = name;
        m_lastCaption = QString(name).remove(QLatin1Char('&'));
    }
    return m_lastCaption;
}

void TEditHistory::forget(const ChannelTree &replaced)
{
    m_modifiedBeyondSteps = &replaced != &m_destination && isDestinationModified();
    m_stack.clear();
}

void TEditHistory::destinationSaved()
{
    m_modifiedBeyondSteps = false;
    m_stack.setClean();
}

void TEditHistory::destinationRestored()
{
    m_modifiedBeyondSteps = true;
}
