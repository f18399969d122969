/*
 * Counts a click when the left button is released inside the picture, so dragging out first
 * cancels it; SetNotify(true) must come before.
 */
#include "ui/static_picture.h"

#include <QMouseEvent>

void StaticPicture::SetNotify(bool notify)
{
    m_bNotify = notify;
    setCursor(notify ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StaticPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bNotify && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
