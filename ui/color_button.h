// A colour picker button: shows its colour and, when pressed, a popup with an
// automatic entry, a palette in columns and an "other" entry that opens the
// full colour dialog. Colours are 0x00BBGGRR values, red in the low byte.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QFrame;

// The full colour dialog, through a seam a test replaces: the chosen colour,
// or nullopt when the user cancelled.
using ColorDialogFunction = std::function<std::optional<uint32_t>(QWidget* parent, uint32_t initial)>;

std::optional<uint32_t> ChooseColorInDialog(QWidget* parent, uint32_t initial);

// Makes `dialog` the colour dialog while it lives.
class ScopedColorDialog {
public:
    explicit ScopedColorDialog(ColorDialogFunction dialog);
    ~ScopedColorDialog();
    ScopedColorDialog(const ScopedColorDialog&) = delete;
    ScopedColorDialog& operator=(const ScopedColorDialog&) = delete;

private:
    ColorDialogFunction m_previous;
};

// The 40 standard colours, darkest first.
const std::vector<uint32_t>& StandardColors();

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    // The value SetColor takes for "the automatic colour".
    static constexpr uint32_t kAutomatic = 0xFFFFFFFF;

    explicit ColorButton(QWidget* parent = nullptr);
    ~ColorButton() override;

    void EnableAutomaticButton(const QString& label, uint32_t automaticColor, bool enable = true);
    void EnableOtherButton(const QString& label, bool enable = true);
    void SetColumnsNumber(int columns);
    void SetPalette(const std::vector<uint32_t>& colors);

    // kAutomatic selects the automatic entry.
    void SetColor(uint32_t color);
    // The colour shown; while the automatic entry is selected, the automatic
    // colour itself, so that a caller never gets a value that is no colour.
    uint32_t GetColor() const;
    bool IsAutomatic() const { return m_bAutomatic; }
    uint32_t GetAutomaticColor() const { return m_clrAutomatic; }

    // The popup while it is open, else null. Its entries are named
    // "automatic", "other" and "color0", "color1", ... in palette order.
    QFrame* GetPopup() const { return m_pPopup.data(); }
    int GetColumnsNumber() const { return m_nColumns; }

signals:
    // After every choice in the popup or the colour dialog.
    void colorPicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPopup();
    void ClosePopup();
    void Choose(uint32_t color, bool automatic);
    void ChooseOther();

    std::vector<uint32_t> m_palette;
    int m_nColumns = 8;
    bool m_bAutomaticEnabled = false;
    QString m_strAutomaticLabel;
    uint32_t m_clrAutomatic = 0;
    bool m_bOtherEnabled = false;
    QString m_strOtherLabel;
    uint32_t m_clrColor = 0;
    bool m_bAutomatic = false;
    QPointer<QFrame> m_pPopup;  // a child of this button while open
};
