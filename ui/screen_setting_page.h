// The settings sheet's screen page ("페이지 설정", template 130): movie size,
// corner and visibility of the navigation buttons and the page counter, the
// arrow colour, and a live sample of the first slide with the counter text.
#pragma once

#include "convert/settings.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>

class CImage;
class ColorButton;
class QCheckBox;
class QLineEdit;
class QPainter;

// A size text read as a number: leading blanks skipped, an optional sign,
// then decimal digits up to the first other character; no digits give 0.
// Values beyond 32 bits stop at the nearest limit.
int32_t SizeTextValue(const QString& text);

class CScreenSettingPage : public QWidget {
    Q_OBJECT
public:
    explicit CScreenSettingPage(const AppSettings& settings, QWidget* parent = nullptr);

    // Builds the controls from the template and starts the page from the
    // settings; the sheet calls it once, when the page is first shown, after
    // setting m_nSlideCount and m_pImage.
    bool Create();
    bool IsCreated() const { return m_bCreated; }
    // Leaving the page, or OK while it shows: the controls into the values.
    bool OnKillActive();

    // Both size texts read as 1 to the movie limit (kMaxStagePixels) pixels.
    bool IsSizeAllowed() const;
    // Says which sizes are allowed and puts the cursor in the edit to mend.
    void RefuseSize();
    static constexpr int32_t kMinMoviePixels = 1;

    // The counter text of the sample: "1/%d◀▶", "◀▶", "1/%d" or "".
    QString SampleText() const;

    QPoint m_ptCounter;       // top-left corner of the sample text, page pixels
    uint32_t m_clrArrow = 0;  // 0x00BBGGRR
    int32_t m_nSlideCount = 0;
    const CImage* m_pImage = nullptr;  // borrowed; null without a presentation
    int32_t m_nCorner = navBottomRight;

    // Exchanged with the controls.
    int32_t m_bShowPageCount = 1;
    int32_t m_bShowNavButtons = 1;
    int32_t m_bKeyNavigation = 1;
    QString m_strWidth;
    QString m_strHeight;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    // true: controls into the values; false: values into the controls.
    void UpdateData(bool saveAndValidate);
    void PushText(QLineEdit* edit, const QString& text);
    void SetCorner(int32_t corner);

    void OnCornerClicked(int id);
    void OnColorPicked();
    void OnShowNavButtons();
    void OnShowPageCount();
    void OnWidthChanged();
    void OnHeightChanged();

    void DrawSample(QPainter& painter) const;

    const AppSettings& m_settings;
    bool m_bCreated = false;
    bool m_bFollowing = false;               // one edit is being set from the other
    QLineEdit* m_editWidth = nullptr;        // 1014
    QLineEdit* m_editHeight = nullptr;       // 1015
    QCheckBox* m_checkNavButtons = nullptr;  // 1021
    QCheckBox* m_checkPageCount = nullptr;   // 1022
    ColorButton* m_btnColor = nullptr;       // 1040
};
