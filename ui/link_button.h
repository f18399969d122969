// A flat button that shows a web address as an underlined link and opens it
// through the desktop's shell when clicked.
#pragma once

#include <QAbstractButton>
#include <QString>

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(QWidget* parent = nullptr);

    // The address opened on a click; it is also the text when none is set.
    void SetURL(const QString& url);
    const QString& URL() const { return m_strURL; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenURL();

    QString m_strURL;
};
