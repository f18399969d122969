/*
 * A click runs OpenURL, which hands the stored address to the desktop's shell with a callback that
 * shows the no-browser message. Painting and the size hint use the button's text, which may differ
 * from the address.
 */
#include "ui/link_button.h"

#include "ui/desktop.h"
#include "ui/desktop_words.h"
#include "ui/message_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

LinkButton::LinkButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &LinkButton::OpenURL);
}

void LinkButton::SetURL(const QString& url)
{
    m_strURL = url;
    // A second SetURL changes the target and the tooltip but leaves the first address on show,
    // since the text is no longer empty.
    if (text().isEmpty())
        setText(url);
    setToolTip(url);
    update();
}

QSize LinkButton::sizeHint() const
{
    // The extra 4 pixels of width match the 2 that paintEvent leaves free on each side.
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 4);
}

void LinkButton::OpenURL()
{
    // The callback holds its own copy of the address, so it does not need the button to exist when
    // it runs.
    if (!m_strURL.isEmpty())
        TheDesktop().ShellOpen(m_strURL, [url = m_strURL] {
            AfxMessageBox(DesktopWords(Word::appNoBrowserFor, {{"path", url.toStdString()}}));
        });
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = this->font();
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(isEnabled() ? QColor(0, 0, 255) : palette().color(QPalette::Disabled, QPalette::WindowText));
    const QRect textRect = rect().adjusted(2, 0, -2, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text()).adjusted(-1, 0, 1, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
