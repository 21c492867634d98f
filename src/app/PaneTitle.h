#pragma once
// The title above a pane: its list's name and file, on a background that
// tells whether the pane is the active one.

#include <QLabel>
#include <QPalette>

class TPaneTitle : public QLabel {
    Q_OBJECT
public:
    explicit TPaneTitle(QWidget *parent = nullptr);

    // Colours the title as the active pane's (the highlighted text on the
    // highlight) or an inactive one's (the window text on the mid colour),
    // from the roles of `palette`. Where the text does not read well on that
    // colour, the colour is darkened or lightened until it does.
    void setActive(bool active, const QPalette &palette);

    // The text as drawn: a text wider than the title loses its middle. The
    // whole text is the tool tip then.
    QString shownText() const;

    // A long path never makes the window wider.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

// The contrast ratio of two colours, from 1 to 21, as readability guidelines
// measure it.
double ContrastRatio(const QColor &a, const QColor &b);
