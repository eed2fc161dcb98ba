#include "utils/ui_utils.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>

namespace utils {

namespace {

constexpr QSize kSwatchMinimum{35, 5};
constexpr int kVisibleRows = 2;

QFont titleFont(const QFont& base, float size) {
    QFont font = base;
    font.setBold(true);
    font.setPixelSize(qRound(size));
    return font;
}

int hexPair(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

TitleText::TitleText(const QString& text, float size, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(titleFont(font(), size));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TitleText::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

void TitleText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor(255, 255, 255, 255));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

LowButton::LowButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setProperty(kEmphasisProperty, "low");
    setFlat(true);
}

void LowButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    updateFlat();
}

void LowButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    updateFlat();
}

void LowButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    updateFlat();
}

void LowButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    updateFlat();
}

void LowButton::updateFlat() { setFlat(!(underMouse() || hasFocus())); }

ColorRect::ColorRect(QColor color, QSize minimum, QWidget* parent) : QWidget(parent), color_(color) {
    setMinimumSize(minimum);
}

void ColorRect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
}

TitleText* SetTitle(const QString& str, float size) { return new TitleText(str, size); }

void SetBlue(QPushButton* button) {
    QPalette palette = button->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
    button->setPalette(palette);
    button->setProperty(kEmphasisProperty, "primary");
}

std::pair<QPlainTextEdit*, QWidget*> MakeWideMultiLineEntry(const QString& defaultInput, const QString& placeholder,
                                                            float width, float height) {
    auto* entry = new QPlainTextEdit;
    entry->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    entry->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QFontMetrics metrics(entry->font());
    entry->setMinimumHeight(metrics.lineSpacing() * kVisibleRows);
    entry->setEnabled(false);
    entry->setPlainText(defaultInput);
    entry->setPlaceholderText(placeholder);

    auto* holder = new QWidget;
    holder->setFixedSize(qRound(width), qRound(height));
    auto* cell = new QGridLayout(holder);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(entry, 0, 0);
    return {entry, holder};
}

std::string PathFromQt(const QString& path, QChar separator) {
    QString native = path;
    if (separator != QLatin1Char('/')) native.replace(QLatin1Char('/'), separator);
    return native.toUtf8().toStdString();
}

QColor ParseHexColor(std::string_view s) {
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (s.size() != 6) return QColor(0, 0, 0, 255);
    return QColor(hexPair(s.substr(0, 2)), hexPair(s.substr(2, 2)), hexPair(s.substr(4, 2)), 255);
}

const std::vector<std::string>& SwatchColors() {
    static const std::vector<std::string> colors = {"#FF0000", "#00FF00", "#0000FF", "#800080", "#A52A2A",
                                                    "#008000", "#FF6347", "#008080", "#FFD700"};
    return colors;
}

QWidget* MakeColorSelector(std::function<void(const std::string&)> onChange) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const std::string& code : SwatchColors()) {
        // The tile stacks the colour and a text-less button in one grid cell,
        // so the colour shows through and a tap anywhere hits the button.
        auto* tile = new QWidget;
        auto* stack = new QGridLayout(tile);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(new ColorRect(ParseHexColor(code), kSwatchMinimum), 0, 0);
        auto* button = new LowButton;
        // The colour rectangle sets the tile's width; the button only its height.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(0);
        button->setAccessibleName(QString::fromStdString(code));
        button->setToolTip(QString::fromStdString(code));
        button->setObjectName(QString::fromStdString("swatch" + code));
        QObject::connect(button, &QPushButton::clicked, [onChange, code] {
            if (onChange) onChange(code);
        });
        stack->addWidget(button, 0, 0);
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    return row;
}

}  // namespace utils
