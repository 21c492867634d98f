#pragma once
// The channel lists opened or saved last, newest first, each with the pane
// it was in: what File > Recent lists offers, and where the file dialogs
// start. Kept in the settings file.

#include <QString>

#include <vector>

class TIniFile;

struct TRecentList {
    QString path;
    bool destination = false; // the pane it was opened or saved in
};

class TRecentLists {
public:
    static constexpr int kMost = 8;

    void read(const TIniFile &settings);
    void write(TIniFile &settings) const;

    // The list goes to the front, once; the oldest beyond eight goes.
    void add(const QString &path, bool destination);
    void remove(const QString &path);

    const std::vector<TRecentList> &lists() const { return m_lists; }
    // The folder of the newest list, or empty when there is none.
    QString lastFolder() const;

private:
    std::vector<TRecentList> m_lists;
};
