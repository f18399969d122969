/*
 * Shows a colour on a push button and lets the user change it from a popup that each click builds
 * anew from the current palette, columns and labels. A click on an automatic or palette cell goes
 * to Choose, which closes the popup, stores the colour, repaints and emits colorPicked; the
 * "other" entry gets there by way of the colour dialog. The automatic choice is a flag beside the
 * stored colour, so GetColor follows a later change of the automatic colour. All buttons share one
 * replaceable dialog function.
 */
#include "ui/color_button.h"

#include "convert/color_value.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <utility>

namespace {

// An empty function means that none is installed, and QColorDialog is used. Being a local static,
// it exists by its first use, whatever the order of start-up.
ColorDialogFunction& InstalledColorDialog()
{
    static ColorDialogFunction dialog;
    return dialog;
}

// Red is in the low byte: 0x003399 gives red 0x99, green 0x33, blue 0x00.
QColor ToQColor(uint32_t color)
{
    const ColorParts c = splitColor(color);
    return QColor(c.red, c.green, c.blue);
}

uint32_t FromQColor(const QColor& c)
{
    return joinColor({uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())});
}

// One entry of the popup: a swatch, with a label beside it when there is one.
class ColorCell : public QAbstractButton {
public:
    // The selected mark is fixed for the life of the cell; it can't go stale because the next
    // popup gets new cells.
    ColorCell(uint32_t color, const QString& label, bool selected, QWidget* parent)
        : QAbstractButton(parent), m_color(ToQColor(color)), m_bSelected(selected)
    {
        setText(label);
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint the cell as the pointer enters and leaves, which the underMouse() test
        // in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        if (text().isEmpty())
            return {18, 18};
        // The label starts at x = 22 (swatch 3 to 16, plus 6), so 30 extra pixels leave 8 to its
        // right.
        return {fontMetrics().horizontalAdvance(text()) + 30, 20};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect r = rect();
        if (m_bSelected || underMouse() || hasFocus()) {
            painter.fillRect(r, palette().highlight().color().lighter(170));
            painter.setPen(palette().highlight().color());
            // An outline covers one pixel more than the rectangle's width and height, hence the -1
            // to keep it inside the cell.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // In an 18 pixel cell the swatch is 11 wide from x = 3 and its outline ends at 14, which
        // leaves 3 pixels free on either side.
        QRect swatch = r.adjusted(3, 3, -4, -4);
        if (!text().isEmpty())
            swatch.setWidth(14);
        painter.fillRect(swatch, m_color);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(swatch);
        if (!text().isEmpty()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(r.adjusted(swatch.right() + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
        }
    }

private:
    QColor m_color;
    bool m_bSelected;
};

}  // namespace

std::optional<uint32_t> ChooseColorInDialog(QWidget* parent, uint32_t initial)
{
    if (const ColorDialogFunction& dialog = InstalledColorDialog())
        return dialog(parent, initial);
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

// Scopes nest: the inner one keeps the outer one's function and puts it back, so they must end in
// the reverse of the order they began.
ScopedColorDialog::ScopedColorDialog(ColorDialogFunction dialog)
    : m_previous(std::exchange(InstalledColorDialog(), std::move(dialog)))
{
}

ScopedColorDialog::~ScopedColorDialog()
{
    InstalledColorDialog() = std::move(m_previous);
}

const std::vector<uint32_t>& StandardColors()
{
    // 0x00BBGGRR: five rows of eight, from the darkest shades to the palest.
    static const std::vector<uint32_t> colors = {
        0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, 0x000080, 0x0066FF,
        0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080, 0x0000FF, 0x0099FF, 0x00CC99, 0x669933,
        0xCCCC33, 0xFF6633, 0x800080, 0x969696, 0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00,
        0x663399, 0xC0C0C0, 0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
    };
    return colors;
}

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent), m_palette(StandardColors())
{
    connect(this, &QPushButton::clicked, this, &ColorButton::ShowPopup);
}

// The popup is a child of the button, so it goes with it.
ColorButton::~ColorButton() = default;

// Disabling only leaves the entry out of later popups; a button already set to automatic stays so
// and keeps showing automaticColor, hence the repaint.
void ColorButton::EnableAutomaticButton(const QString& label, uint32_t automaticColor, bool enable)
{
    m_bAutomaticEnabled = enable;
    m_strAutomaticLabel = label;
    m_clrAutomatic = automaticColor;
    update();
}

void ColorButton::EnableOtherButton(const QString& label, bool enable)
{
    m_bOtherEnabled = enable;
    m_strOtherLabel = label;
}

void ColorButton::SetColumnsNumber(int columns)
{
    // ShowPopup divides by this number, so it must not be zero.
    m_nColumns = columns > 0 ? columns : 1;
}

void ColorButton::SetPalette(const std::vector<uint32_t>& colors)
{
    m_palette = colors;
}

void ColorButton::SetColor(uint32_t color)
{
    // Compared before the mask below, which would turn kAutomatic into plain white, 0x00FFFFFF.
    // Setting a colour from code emits no colorPicked.
    m_bAutomatic = color == kAutomatic;
    m_clrColor = m_bAutomatic ? 0 : color & 0x00FFFFFF;
    update();
}

uint32_t ColorButton::GetColor() const
{
    return m_bAutomatic ? m_clrAutomatic : m_clrColor;
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style then draws only the button's frame and background, leaving the face free for the
    // swatch.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // The colour box, then the arrow that says a popup opens.
    const QRect inner = rect().adjusted(5, 4, -5, -4);
    const int arrowWidth = 9;
    // Takes 15 pixels off the right: 9 for the arrow and 6 for the gap that holds the dividing
    // line.
    QRect swatch = inner.adjusted(0, 0, -(arrowWidth + 6), 0);
    if (isDown())
        swatch.translate(1, 1);
    painter.fillRect(swatch, isEnabled() ? ToQColor(GetColor()) : palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Shadow : QPalette::Mid));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(swatch.right() + 3, inner.top(), swatch.right() + 3, inner.bottom());

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(inner.right() - arrowWidth + 1, inner.top(), arrowWidth, inner.height());
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

void ColorButton::ShowPopup()
{
    ClosePopup();
    auto* popup = new QFrame(this, Qt::Popup);
    // The frame deletes itself on closing, also when a click elsewhere dismisses it; m_pPopup is a
    // QPointer and turns null by itself.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup->setObjectName("colorPopup");
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    if (m_bAutomaticEnabled) {
        auto* automatic = new ColorCell(m_clrAutomatic, m_strAutomaticLabel, m_bAutomatic, popup);
        automatic->setObjectName("automatic");
        automatic->setMinimumHeight(20);
        automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Reads the automatic colour at the click, while the palette cells below capture theirs by
        // value.
        connect(automatic, &QAbstractButton::clicked, this, [this] { Choose(m_clrAutomatic, true); });
        layout->addWidget(automatic);
    }

    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const uint32_t color = m_palette[i];
        // While automatic is selected no palette cell is marked, even one of the same colour. A
        // colour listed twice is marked twice.
        auto* cell = new ColorCell(color, QString(), !m_bAutomatic && color == m_clrColor, popup);
        cell->setObjectName(QStringLiteral("color%1").arg(i));
        cell->setFixedSize(18, 18);
        connect(cell, &QAbstractButton::clicked, this, [this, color] { Choose(color, false); });
        // Fills row by row: with 8 columns, entry 10 lands in row 1, column 2.
        grid->addWidget(cell, int(i) / m_nColumns, int(i) % m_nColumns);
    }
    layout->addLayout(grid);

    if (m_bOtherEnabled) {
        auto* other = new QPushButton(m_strOtherLabel, popup);
        other->setObjectName("other");
        other->setFlat(true);
        connect(other, &QPushButton::clicked, this, &ColorButton::ChooseOther);
        layout->addWidget(other);
    }

    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    m_pPopup = popup;
    popup->show();
}

void ColorButton::ClosePopup()
{
    QFrame* popup = m_pPopup.data();
    // Cleared before close(), so that whatever runs during the closing already finds no popup. Qt
    // defers the deletion, which matters because the clicked cell is still emitting its signal
    // when Choose gets here.
    m_pPopup = nullptr;
    if (popup)
        popup->close();
}

void ColorButton::Choose(uint32_t color, bool automatic)
{
    ClosePopup();
    m_bAutomatic = automatic;
    m_clrColor = automatic ? 0 : color;
    update();
    // Comes last, so a slot finds the new colour in place and the popup gone. It is emitted even
    // if the same colour was picked again.
    emit colorPicked();
}

void ColorButton::ChooseOther()
{
    // The popup has to go before the modal dialog opens, as a popup holds the mouse and keyboard.
    // A cancelled dialog changes nothing and emits nothing.
    ClosePopup();
    if (const std::optional<uint32_t> chosen = ChooseColorInDialog(window(), GetColor()))
        Choose(*chosen & 0x00FFFFFF, false);
}
