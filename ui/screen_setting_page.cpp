/*
 * Runs the screen page of the settings: navigation corner, button and page-count switches, arrow
 * colour, and a movie size whose two sides follow the slide's aspect. Create builds and connects
 * the controls, then loads the settings; after that, handlers keep the page's fields current and
 * repaint the sample. UpdateData moves values between fields and controls, and a flag stops the
 * two size edits from driving each other. Results stay in the fields for the caller to collect.
 */
#include "ui/screen_setting_page.h"

#include "convert/color_value.h"
#include "convert/slide_show.h"
#include "ui/color_button.h"
#include "ui/desktop_words.h"
#include "ui/device_context.h"
#include "ui/dialog_builder.h"
#include "ui/image.h"
#include "ui/message_box.h"
#include "ui/property_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <cmath>
#include <limits>

namespace {

constexpr int kTemplateId = 130;
constexpr int IDC_SCREEN_FRAME = 1024;
constexpr int IDC_WIDTH = 1014;
constexpr int IDC_HEIGHT = 1015;
constexpr int IDC_TOP_LEFT = 1017;
constexpr int IDC_BOTTOM_RIGHT = 1020;
constexpr int IDC_SHOW_NAV_BUTTONS = 1021;
constexpr int IDC_SHOW_PAGE_COUNT = 1022;
constexpr int IDC_ARROW_COLOR = 1040;
constexpr int IDC_KEY_NAVIGATION = 1058;

struct CornerPlace {
    int32_t corner;
    int radio;
    QPoint counter;
};

// Ties a corner value to its radio button and to the point where the sample text starts; SetCorner
// searches by value, OnCornerClicked by radio id.
const CornerPlace kCorners[] = {
    {navTopLeft, 1017, {9, 13}},
    {navTopRight, 1018, {100, 13}},
    {navBottomLeft, 1019, {9, 100}},
    {navBottomRight, 1020, {100, 100}},
};

// "%d" of v x factor truncated towards zero, with 0 shown as nothing.
QString ScaledSizeText(int32_t v, double factor)
{
    // The clamp comes before the cast, as casting a double beyond int32_t is undefined. With
    // factor 0.75, 101 gives 75.75 and shows 75, while 1 gives 0 and an empty text.
    const double product = std::trunc(double(v) * factor);
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    const int32_t t = product < lowest ? int32_t(lowest) : product > highest ? int32_t(highest) : int32_t(product);
    return t == 0 ? QString() : QString::number(t);
}

}  // namespace

// Skips leading white space, takes one sign, then reads digits up to the first other character:
// "12px" gives 12, and "abc" or an empty text gives 0. Numbers too large are held at the int32_t
// limits.
int32_t SizeTextValue(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // The cap is one above the largest int32_t so that -2147483648 stays exact; a positive
        // 2147483648 is lowered to 2147483647 below. Capping at each digit keeps long input from
        // overflowing value.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

CScreenSettingPage::CScreenSettingPage(const AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    PreparePropertyPage(*this, kTemplateId);
}

bool CScreenSettingPage::Create()
{
    if (m_bCreated || !BuildFromTemplate(*this, kTemplateId))
        return false;
    m_editWidth = qobject_cast<QLineEdit*>(GetDlgItem(*this, IDC_WIDTH));
    m_editHeight = qobject_cast<QLineEdit*>(GetDlgItem(*this, IDC_HEIGHT));
    m_checkNavButtons = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_SHOW_NAV_BUTTONS));
    m_checkPageCount = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_SHOW_PAGE_COUNT));
    m_btnColor = qobject_cast<ColorButton*>(GetDlgItem(*this, IDC_ARROW_COLOR));
    if (!m_editWidth || !m_editHeight || !m_checkNavButtons || !m_checkPageCount || !m_btnColor ||
        !GetDlgItem(*this, IDC_SCREEN_FRAME))
        return false;
    // Set only once the pointers that UpdateData and the handlers use unchecked are known to be
    // non-null.
    m_bCreated = true;

    for (int id = IDC_TOP_LEFT; id <= IDC_BOTTOM_RIGHT; ++id)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, id)))
            connect(radio, &QRadioButton::clicked, this, [this, id] { OnCornerClicked(id); });
    connect(m_btnColor, &ColorButton::colorPicked, this, &CScreenSettingPage::OnColorPicked);
    // clicked, unlike toggled, is silent on setChecked, so loading the boxes does not flip the
    // fields these handlers invert.
    connect(m_checkNavButtons, &QCheckBox::clicked, this, &CScreenSettingPage::OnShowNavButtons);
    connect(m_checkPageCount, &QCheckBox::clicked, this, &CScreenSettingPage::OnShowPageCount);
    if (auto* keys = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_KEY_NAVIGATION)))
        connect(keys, &QCheckBox::toggled, this, [this](bool on) { m_bKeyNavigation = on ? 1 : 0; });
    // textChanged comes at once from inside setText, and only when the text
    // really changes: the size chains below depend on both.
    connect(m_editWidth, &QLineEdit::textChanged, this, &CScreenSettingPage::OnWidthChanged);
    connect(m_editHeight, &QLineEdit::textChanged, this, &CScreenSettingPage::OnHeightChanged);

    // Must follow the connections: the first fill of the edits needs OnWidthChanged to compute the
    // height.
    OnInitDialog();
    return true;
}

void CScreenSettingPage::OnInitDialog()
{
    SetCorner(m_settings.m_nNavCorner);
    for (const CornerPlace& c : kCorners)
        if (c.corner == m_nCorner)
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, c.radio)))
                radio->setChecked(true);

    m_bShowNavButtons = m_settings.m_bShowNavButtons;
    m_bShowPageCount = m_settings.m_bShowPageCount;
    m_bKeyNavigation = m_settings.m_bKeyNavigation;
    if (auto* keys = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_KEY_NAVIGATION)))
        keys->setChecked(m_bKeyNavigation != 0);
    m_checkNavButtons->setChecked(m_bShowNavButtons != 0);
    m_checkPageCount->setChecked(m_bShowPageCount != 0);

    m_btnColor->EnableAutomaticButton(QString(), m_settings.m_clrArrow);
    m_btnColor->EnableOtherButton(DesktopWords(Word::appOtherColour));
    m_btnColor->SetColor(ColorButton::kAutomatic);
    m_btnColor->SetColumnsNumber(10);
    m_clrArrow = m_settings.m_clrArrow;

    // A stored height that disagrees with the aspect is replaced: 960 by 700 with m_dAspectHW 0.75
    // shows as 960 by 720.
    m_strWidth = QString::number(m_settings.m_nMovieWidth);
    m_strHeight = QString::number(m_settings.m_nMovieHeight);

    if (m_pImage)
        update();

    // The edits are still empty: the width goes in first and its handler
    // replaces the height by the one computed from it.
    UpdateData(false);
}

// Refreshes the fields from the controls and never holds the user back; a bad size is caught by
// IsSizeAllowed instead.
bool CScreenSettingPage::OnKillActive()
{
    if (m_bCreated)
        UpdateData(true);
    return true;
}

void CScreenSettingPage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_bShowPageCount = m_checkPageCount->isChecked() ? 1 : 0;
        m_bShowNavButtons = m_checkNavButtons->isChecked() ? 1 : 0;
        m_strWidth = m_editWidth->text();
        m_strHeight = m_editHeight->text();
        return;
    }
    // The boxes go before the texts, because pushing the width runs a handler that reads the boxes
    // back into the fields.
    m_checkPageCount->setChecked(m_bShowPageCount != 0);
    m_checkNavButtons->setChecked(m_bShowNavButtons != 0);
    // Each push reads the member as it is now: a handler run by the width's
    // push may already have changed m_strHeight.
    PushText(m_editWidth, m_strWidth);
    PushText(m_editHeight, m_strHeight);
}

// Leaving equal text alone spares the edit being typed in, where setText would move the cursor to
// the end.
void CScreenSettingPage::PushText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void CScreenSettingPage::SetCorner(int32_t corner)
{
    m_nCorner = corner;
    for (const CornerPlace& c : kCorners)
        if (c.corner == corner)
            m_ptCounter = c.counter;
}

void CScreenSettingPage::OnCornerClicked(int id)
{
    for (const CornerPlace& c : kCorners)
        if (c.radio == id)
            SetCorner(c.corner);
    update();
}

void CScreenSettingPage::OnColorPicked()
{
    m_clrArrow = m_btnColor->GetColor();
    update();
}

void CScreenSettingPage::OnShowNavButtons()
{
    // Inverts the field instead of reading the box, so the two must agree before each click.
    m_bShowNavButtons = !m_bShowNavButtons;
    update();
}

void CScreenSettingPage::OnShowPageCount()
{
    m_bShowPageCount = !m_bShowPageCount;
    update();
}

// The edit being typed in keeps its text as typed; the other follows it by
// the slide's aspect, and that change does not come back: a round trip
// through the truncated product would rewrite the digits being typed.
void CScreenSettingPage::OnWidthChanged()
{
    if (m_bFollowing)
        return;
    UpdateData(true);
    // With aspects 0.75 and 4/3, typing 803 gives 602.25 and a height of 602; sent back, 602 would
    // turn the width into 802. The flag set next makes OnHeightChanged return at once.
    m_strHeight = ScaledSizeText(SizeTextValue(m_strWidth), m_settings.m_dAspectHW);
    const QScopedValueRollback following(m_bFollowing, true);
    UpdateData(false);
}

void CScreenSettingPage::OnHeightChanged()
{
    if (m_bFollowing)
        return;
    UpdateData(true);
    // An emptied height counts as 0, so the width is emptied too.
    m_strWidth = ScaledSizeText(SizeTextValue(m_strHeight), m_settings.m_dAspectWH);
    const QScopedValueRollback following(m_bFollowing, true);
    UpdateData(false);
}

// Both limits are themselves allowed. The test reads the text fields, not the edits.
bool CScreenSettingPage::IsSizeAllowed() const
{
    const int32_t w = SizeTextValue(m_strWidth), h = SizeTextValue(m_strHeight);
    return w >= kMinMoviePixels && w <= kMaxStagePixels && h >= kMinMoviePixels && h <= kMaxStagePixels;
}

void CScreenSettingPage::RefuseSize()
{
    AfxMessageBox(DesktopWords(
        Word::appStageSize, {{"low", std::to_string(kMinMoviePixels)}, {"high", std::to_string(kMaxStagePixels)}}));
    if (!m_bCreated)
        return;
    const int32_t w = SizeTextValue(m_strWidth);
    // Picks the side that is out of range, and the width when both are.
    QLineEdit* edit = w >= kMinMoviePixels && w <= kMaxStagePixels ? m_editHeight : m_editWidth;
    edit->setFocus();
    edit->selectAll();
}

// With 12 slides and both switches on, the sample is 1/12 followed by the arrows.
QString CScreenSettingPage::SampleText() const
{
    if (m_bShowNavButtons && m_bShowPageCount)
        return QString::fromUtf8("1/%1◀▶").arg(m_nSlideCount);
    if (m_bShowNavButtons)
        return QString::fromUtf8("◀▶");
    if (m_bShowPageCount)
        return QStringLiteral("1/%1").arg(m_nSlideCount);
    return QString();
}

void CScreenSettingPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSample(painter);
}

// The image is drawn first so that the text lies over it; without an image there is no sample at
// all.
void CScreenSettingPage::DrawSample(QPainter& painter) const
{
    if (!m_pImage)
        return;
    const SettingsRect& thumb = m_settings.m_rcScreenThumb;
    CDC dc(painter);
    m_pImage->Draw(dc, m_pImage->GetImageRect(), CRect{thumb.left, thumb.top, thumb.right, thumb.bottom});

    const ColorParts c = splitColor(m_clrArrow);
    painter.setPen(QColor(c.red, c.green, c.blue));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(font());
    painter.drawText(QRect(m_ptCounter, QSize(width(), height())),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, SampleText());
}
