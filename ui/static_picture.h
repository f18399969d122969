// A static picture control: a bitmap, optionally centred and framed, that
// reports clicks when its template asks it to notify.
#pragma once

#include <QLabel>

class StaticPicture : public QLabel {
    Q_OBJECT
public:
    explicit StaticPicture(QWidget* parent = nullptr) : QLabel(parent) {}

    void SetNotify(bool notify);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bNotify = false;
};
