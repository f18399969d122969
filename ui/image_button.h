// A push button that shows a picture, with a second picture while the
// pointer is over it, in a flat, semi-flat or raised frame.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    enum FlatStyle {
        BUTTONSTYLE_3D = 0,
        BUTTONSTYLE_FLAT = 1,
        BUTTONSTYLE_SEMIFLAT = 2,
        BUTTONSTYLE_NOBORDERS = 3
    };

    explicit ImageButton(QWidget* parent = nullptr);

    // Bitmap resources by id; 0 for no hot image.
    void SetImage(int bitmapId, int hotBitmapId = 0);
    void SetImage(const QPixmap& image, const QPixmap& hotImage = {});
    void SetFlatStyle(int style);

    bool IsHot() const { return m_bHot; }
    const QPixmap& Image() const { return m_image; }
    const QPixmap& HotImage() const { return m_hotImage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_image;
    QPixmap m_hotImage;
    int m_nFlatStyle = BUTTONSTYLE_3D;
    bool m_bHot = false;
};
