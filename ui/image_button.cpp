/*
 * Paints a button from its picture, its frame style and its hover state. The setters and the enter
 * and leave events store state and call update(); paintEvent works out the look from that state
 * and from what QAbstractButton knows about pressed, checked, enabled and focus. It paints in
 * layers: background, picture, frame, then the focus mark on top.
 */
#include "ui/image_button.h"

#include "ui/resources.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void ImageButton::SetImage(int bitmapId, int hotBitmapId)
{
    SetImage(LoadBitmapResource(bitmapId), hotBitmapId ? LoadBitmapResource(hotBitmapId) : QPixmap());
}

void ImageButton::SetImage(const QPixmap& image, const QPixmap& hotImage)
{
    m_image = image;
    m_hotImage = hotImage;
    update();
}

void ImageButton::SetFlatStyle(int style)
{
    m_nFlatStyle = style;
    update();
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    m_bHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    m_bHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().button());

    const bool down = isDown() || isChecked();
    // With no hot picture set, the normal one stays while the pointer is over the button.
    QPixmap picture = m_bHot && isEnabled() && !m_hotImage.isNull() ? m_hotImage : m_image;
    if (!isEnabled() && !picture.isNull()) {
        QStyleOption option;
        option.initFrom(this);
        picture = style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        // A picture 32 wide in a button 40 wide starts at x = 4, or at 5 while down.
        QPoint at((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
        if (down)
            at += QPoint(1, 1);
        // The style's grey of a black picture stays nearly black: fade it too,
        // so that a disabled button reads as one.
        if (!isEnabled())
            painter.setOpacity(0.4);
        painter.drawPixmap(at, picture);
        painter.setOpacity(1.0);
    }

    // Down wins over the style, so even a button without borders gets a sunken panel. Flat and
    // semi-flat rise only under the pointer; otherwise semi-flat has a plain outline and flat no
    // frame.
    const bool raised = m_nFlatStyle == BUTTONSTYLE_3D || m_bHot;
    if (down)
        qDrawShadePanel(&painter, r, palette(), true, 1);
    else if (m_nFlatStyle != BUTTONSTYLE_NOBORDERS && raised)
        qDrawShadePanel(&painter, r, palette(), false, 1);
    else if (m_nFlatStyle == BUTTONSTYLE_SEMIFLAT)
        qDrawPlainRect(&painter, r, palette().color(QPalette::Mid), 1);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
