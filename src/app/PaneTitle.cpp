#include "app/PaneTitle.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Text that readers take in comfortably needs at least this contrast.
constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor &colour)
{
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The first role whose colour reads well on the background, else the one
// that reads best.
QColor ReadableOn(const QColor &background, const QPalette &palette, QPalette::ColorGroup group,
                  std::initializer_list<QPalette::ColorRole> preferred)
{
    QColor best;
    double bestContrast = 0;
    for (const QPalette::ColorRole role : preferred) {
        const QColor colour = palette.color(group, role);
        const double contrast = ContrastRatio(colour, background);
        if (contrast >= kReadableContrast)
            return colour;
        if (contrast > bestContrast) {
            best = colour;
            bestContrast = contrast;
        }
    }
    return best;
}

// The background made darker or lighter, away from the text, until the text
// reads well on it; its hue stays.
QColor BackgroundFor(const QColor &text, QColor background)
{
    const bool darken = RelativeLuminance(text) > RelativeLuminance(background);
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    background.getHslF(&hue, &saturation, &lightness);
    while (ContrastRatio(text, background) < kReadableContrast && lightness > 0 && lightness < 1) {
        lightness = std::clamp(lightness + (darken ? -0.02f : 0.02f), 0.0f, 1.0f);
        background.setHslF(hue, saturation, lightness);
    }
    return background;
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TPaneTitle::TPaneTitle(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true); // opaque, so its colour shows the active pane
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void TPaneTitle::setActive(bool active, const QPalette &palette)
{
    // Every role a title may take its text from, in the order of preference.
    const auto textRoles = {QPalette::HighlightedText, QPalette::WindowText, QPalette::Text,   QPalette::ButtonText,
                            QPalette::BrightText,      QPalette::Base,       QPalette::Window, QPalette::Shadow};
    QPalette own = this->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The title's own text role on its colour, made darker or lighter
        // as needed; another role only where that cannot read well.
        const QColor role = palette.color(group, active ? QPalette::Highlight : QPalette::Mid);
        QColor text = palette.color(group, active ? QPalette::HighlightedText : QPalette::WindowText);
        QColor background = BackgroundFor(text, role);
        if (ContrastRatio(text, background) < kReadableContrast) {
            text = ReadableOn(role, palette, group, textRoles);
            background = BackgroundFor(text, role);
        }
        own.setColor(group, QPalette::Window, background);
        own.setColor(group, QPalette::WindowText, text);
    }
    setPalette(own);
}

QString TPaneTitle::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize TPaneTitle::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize TPaneTitle::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

void TPaneTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), shownText());
}

bool TPaneTitle::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
