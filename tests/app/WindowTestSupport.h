#pragma once
// The real main window under test, with the user's answers to its dialogs
// given in advance.

#include "../support/TempFolder.h"
#include "app/UConfigDir.h"
#include "app/UMain.h"
#include "channels/ProgramTexts.h"

#include <QAction>
#include <QLabel>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// Every warning Qt gives during a window test, which fails it.
inline QStringList &QtWarnings()
{
    static QStringList warnings;
    return warnings;
}

// The window with the user's answers given in advance.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        ReadUserModeFor(files.path("program"));
        QtWarnings().clear();
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            // The offscreen platform tells what it cannot do (size hints, raising a tool tip).
            const bool platformLimit = message.startsWith(QLatin1String("This plugin does not support "));
            if (type != QtDebugMsg && type != QtInfoMsg && !platformLimit)
                QtWarnings() << message;
        });
    }
    ~MainWindowTest() override
    {
        m_window.reset();
        qInstallMessageHandler(nullptr);
        ResetProgramTexts(); // a language file may have changed them
    }
    void TearDown() override
    {
        m_window.reset(); // what the window says as it closes counts too
        EXPECT_TRUE(QtWarnings().isEmpty()) << QtWarnings().join(QLatin1Char('\n')).toStdString();
    }

    // Runs a command as the user would: only while it is enabled. A disabled
    // one fails the test, which must not pass without the command having run.
    bool Trigger(QAction *action)
    {
        m_window->runUpdateHandlers();
        if (!action->isEnabled()) {
            ADD_FAILURE() << action->objectName().toStdString() << " is disabled";
            return false;
        }
        action->trigger();
        return true;
    }

    TfrmMain &Window(const QString &listToOpen = QString())
    {
        TUserDialogs dialogs;
        dialogs.askOpenFile = [this](QWidget *, const QString &title, const QString &) {
            openTitles.push_back(title);
            QString answer = openAnswers.empty() ? QString() : openAnswers.front();
            if (!openAnswers.empty())
                openAnswers.pop_front();
            return answer;
        };
        dialogs.askSaveFile = [this](QWidget *, TSaveFileRequest &request) {
            offered.push_back(request);
            if (saveAnswers.empty())
                return false;
            request.fileName = saveAnswers.front().fileName;
            request.type = saveAnswers.front().type;
            saveAnswers.pop_front();
            return true;
        };
        dialogs.showMessage = [this](QWidget *, const QString &text) { messages << text; };
        dialogs.showError = [this](QWidget *, const QString &text) { errors << text; };
        dialogs.askQuestion = [this](QWidget *, const QString &title, const QString &text) {
            questions << title + QStringLiteral(": ") + text;
            const bool yes = !questionAnswers.empty() && questionAnswers.front();
            if (!questionAnswers.empty())
                questionAnswers.pop_front();
            return yes;
        };
        dialogs.askSaveChanges = [this](QWidget *, const QString &, const QString &text) {
            return Answer(saveChangesQuestions, saveChangesAnswers, text, TSaveChanges::Cancel);
        };
        dialogs.askRestoreCopy = [this](QWidget *, const QString &, const QString &text) {
            return Answer(restoreQuestions, restoreAnswers, text, TRestoreCopy::Later);
        };
        dialogs.askSaveChangedNames = [this](QWidget *, const QString &, const std::vector<TChangedName> &names) {
            QStringList lines;
            for (const TChangedName &name : names)
                lines << name.path + QStringLiteral(" -> ") + name.written;
            return Answer(changedNamesQuestions, changedNamesAnswers, lines.join(QLatin1Char('\n')), false);
        };
        m_window = std::make_unique<TfrmMain>(listToOpen, dialogs);
        m_window->show();
        m_window->runUpdateHandlers();
        return *m_window;
    }

    // The next answer given in advance to a question, which is noted; a
    // question with no answer left fails the test and is closed (`closed`).
    template <typename TAnswer>
    static TAnswer Answer(QStringList &asked, std::deque<TAnswer> &answers, const QString &text, TAnswer closed)
    {
        asked << text;
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected question: " << text.toStdString();
            return closed;
        }
        const TAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The window goes as in a crash: no question, nothing saved or removed.
    void EndWithoutClosing() { m_window.reset(); }

    static std::string Text(const QLabel *label) { return label->text().toStdString(); }

    TTempFolder files;
    std::deque<QString> openAnswers;
    std::deque<bool> questionAnswers;
    QStringList questions;
    std::deque<TSaveFileRequest> saveAnswers;
    std::vector<TSaveFileRequest> offered;
    // The answers to "Save the changes ...?"; a question with none fails.
    std::deque<TSaveChanges> saveChangesAnswers;
    QStringList saveChangesQuestions;
    // The answers to the offer of a copy left behind; an offer with none fails.
    std::deque<TRestoreCopy> restoreAnswers;
    QStringList restoreQuestions;
    // The answers to the names a save would change (true: Save anyway), each
    // asked as its lines "path -> written"; a question with none fails.
    std::deque<bool> changedNamesAnswers;
    QStringList changedNamesQuestions;
    QStringList openTitles, messages, errors;

private:
    std::unique_ptr<TfrmMain> m_window;
};
