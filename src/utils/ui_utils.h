#pragma once
// Small widget factories of the main window: titles, button emphasis, the
// fixed-size path boxes and the colour swatch row.

#include <QColor>
#include <QDir>
#include <QPushButton>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class QPlainTextEdit;
class QWidget;

namespace utils {

// A path Qt handed over (it always writes "/") as the program keeps paths:
// UTF-8 with the system's separators, so every box and log line shows one kind.
std::string PathFromQt(const QString& path, QChar separator = QDir::separator());

// A text drawn in opaque white and bold at a pixel size of its own; not a label,
// so it takes no focus and the palette cannot recolour it.
class TitleText : public QWidget {
    Q_OBJECT

public:
    TitleText(const QString& text, float size, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A button of low emphasis: no background unless hovered or focused.
class LowButton : public QPushButton {
    Q_OBJECT

public:
    explicit LowButton(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateFlat();
};

// A filled rectangle with no outline.
class ColorRect : public QWidget {
    Q_OBJECT

public:
    ColorRect(QColor color, QSize minimum, QWidget* parent = nullptr);
    QColor color() const { return color_; }
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

// The emphasis of a button as a dynamic property: "normal", "primary" or "low".
inline constexpr const char* kEmphasisProperty = "emphasis";

TitleText* SetTitle(const QString& str, float size);

// Primary emphasis: the palette's highlight colour behind the button's text.
void SetBlue(QPushButton* button);

// A read-only, word-wrapping two-row path box inside a holder of exactly width × height.
std::pair<QPlainTextEdit*, QWidget*> MakeWideMultiLineEntry(const QString& defaultInput, const QString& placeholder,
                                                            float width, float height);

// "#RRGGBB" or "RRGGBB" as an opaque colour; anything else is opaque black, and
// a pair that is not hexadecimal counts as 0.
QColor ParseHexColor(std::string_view s);

// The nine swatch codes, left to right.
const std::vector<std::string>& SwatchColors();

// A row of nine colour tiles; tapping one calls onChange with its code.
QWidget* MakeColorSelector(std::function<void(const std::string&)> onChange);

}  // namespace utils
