/*
 * Checks how dialogs are laid out from their templates: the rounding arithmetic, the font that
 * stands in for each template face, and the widgets that come out. The first tests call the
 * conversion and font functions alone. The later ones build a dialog or page by its number into an
 * empty widget and look its controls up by id. Their expected pixel rectangles rest on the base
 * units fixed in the font tests, so a change to a face's units moves them as well.
 */
#include "ui/dialog_builder.h"
#include "ui/dialog_template.h"
#include "ui/dialog_units.h"
#include "ui/image_button.h"
#include "ui/static_picture.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, result;
    };
    // 170 * 14 / 8 is 297.5 and gives 298, -5 * 3 / 2 is -7.5 and gives -8, while 95 * 15 / 8 is
    // 178.125 and stays 178. A zero divisor gives -1 instead of trapping.
    const Case cases[] = {{95, 15, 8, 178}, {93, 15, 8, 174}, {5, 3, 2, 8}, {-5, 3, 2, -8}, {170, 14, 8, 298},
                          {47, 14, 8, 82},  {9, 7, 4, 16},    {7, 0, 4, 0}, {1, 1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, TemplateFacesAreSubstitutedAndMeasured)
{
    // The pixel size is the point size at 96 dpi: 9 pt is 12 px, 10 pt is 13.3, rounded to 13, and
    // 8 pt is 10.7, rounded to 11. x and y are what the substitute font itself measures, not what
    // the layout uses.
    struct Case {
        const char* face;
        int points;
        const char* family;
        int pixels;
        int x, y;
    };
    const Case cases[] = {
        {"굴림", 9, "NanumGothic", 12, 7, 14},
        {"굴림", 10, "NanumGothic", 13, 8, 15},
        {"System", 10, "NanumGothic", 13, 8, 15},
        {"MS Sans Serif", 8, "DejaVu Sans", 11, 7, 13},
    };
    for (const auto& c : cases) {
        const QFont font = TemplateFont(QString::fromUtf8(c.face), c.points);
        // QFontInfo names the font really matched, so a substitute that isn't installed fails here
        // instead of skewing the measurements below.
        EXPECT_EQ(QFontInfo(font).family(), QLatin1String(c.family)) << c.face;
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.face;
        const DialogBaseUnits units = MeasureDialogBaseUnits(font);
        EXPECT_EQ(units.x, c.x) << c.face << " " << c.points;
        EXPECT_EQ(units.y, c.y) << c.face << " " << c.points;
    }
}

// The layout keeps the original faces' base units; Gulim 9 pt's 7 x 12 is
// what makes the main window's fixed thumbnail rectangle (17, 72)-(409, 325)
// sit exactly inside the black frame 1043.
TEST(DialogUnits, SubstitutedFacesKeepTheOriginalBaseUnits)
{
    // These differ from the measured values on purpose: 굴림 9 pt measures 7 x 14 in its substitute
    // but is laid out with 7 x 12. Using the measured height would stretch every dialog
    // vertically.
    struct Case {
        const char* face;
        int points;
        int x, y;
    };
    const Case cases[] = {
        {"굴림", 9, 7, 12},
        {"굴림", 10, 7, 13},
        {"System", 10, 8, 16},
        {"MS Sans Serif", 8, 6, 13},
    };
    for (const auto& c : cases) {
        const DialogBaseUnits units = TemplateFontBaseUnits(QString::fromUtf8(c.face), c.points);
        EXPECT_EQ(units.x, c.x) << c.face << " " << c.points;
        EXPECT_EQ(units.y, c.y) << c.face << " " << c.points;
    }
    // A face without a table entry is measured in the font that draws it.
    const DialogBaseUnits dejaVu = TemplateFontBaseUnits("DejaVu Sans", 8);
    // Both ways must agree for a face outside the table, whatever the font measures, so no numbers
    // are written down.
    const DialogBaseUnits measured = MeasureDialogBaseUnits(TemplateFont("DejaVu Sans", 8));
    EXPECT_EQ(dejaVu.x, measured.x);
    EXPECT_EQ(dejaVu.y, measured.y);
}

TEST(DialogTemplates, EveryTemplateLoadsAndUnknownOnesDoNot)
{
    for (int id : {100, 102, 130, 131, 139, 142}) {
        const auto t = LoadDialogTemplate(id);
        ASSERT_TRUE(t) << id;
        EXPECT_EQ(t->id, id);
        EXPECT_FALSE(t->controls.empty()) << id;
    }
    EXPECT_FALSE(LoadDialogTemplate(999));
    // An unknown control kind refuses the whole template; the control is not just left out. The
    // next two cases are a rectangle of three numbers and text that isn't JSON.
    EXPECT_FALSE(
        ParseDialogTemplate("{\"size\": [1, 1], \"controls\": [{\"kind\": \"gizmo\", \"rect\": [0, 0, 1, 1]}]}"));
    EXPECT_FALSE(
        ParseDialogTemplate("{\"size\": [1, 1], \"controls\": [{\"kind\": \"text\", \"rect\": [0, 0, 1]}]}"));
    EXPECT_FALSE(ParseDialogTemplate("not json"));
}

TEST(DialogTemplates, PreviewWindowControlsSitWhereTheDialogUnitsSay)
{
    // 굴림 10 pt: Gulim's base units 7 x 13 (drawn in NanumGothic 13 px).
    QDialog dialog;
    ASSERT_TRUE(BuildFromTemplate(dialog, 139));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("미리보기"));
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. At 7 x 13, 169 units across are 295.75, rounded to 296 pixels, and 110 units down
    // are 178.75, rounded to 179.
    EXPECT_EQ(dialog.size(), QSize(296, 179));

    QWidget* flash = GetDlgItem(dialog, 1045);
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->geometry(), QRect(0, 0, 296, 151));
    // The property marks the widget that stands where the movie goes; its settings are read back
    // through FlashPropertiesOf.
    EXPECT_TRUE(flash->property(kFlashPlaceholderProperty).toBool());
    const FlashProperties p = FlashPropertiesOf(*flash);
    EXPECT_EQ(p.quality, "High");
    EXPECT_EQ(p.scale, "ShowAll");
    EXPECT_EQ(p.windowMode, "Window");
    EXPECT_EQ(p.scriptAccess, "always");
    EXPECT_TRUE(p.playing);
    EXPECT_TRUE(p.loop);
    EXPECT_TRUE(p.menu);

    auto* save = qobject_cast<QPushButton*>(GetDlgItem(dialog, 1048));
    auto* close = qobject_cast<QPushButton*>(GetDlgItem(dialog, 1049));
    ASSERT_TRUE(save && close);
    EXPECT_EQ(save->text(), QString::fromUtf8("저장하기"));
    EXPECT_EQ(close->text(), QString::fromUtf8("닫기"));
    EXPECT_EQ(save->geometry(), QRect(168, 154, 63, 23));
    // 233 + 63 = 296, so the button ends exactly at the right edge of the window, two pixels after
    // the save button, which ends at 231.
    EXPECT_EQ(close->geometry(), QRect(233, 154, 63, 23));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(DialogTemplates, MainWindowHasItsSixButtonsAndTheirFrames)
{
    // 굴림 9 pt: Gulim's base units 7 x 12 (drawn in NanumGothic 12 px).
    QDialog dialog;
    ASSERT_TRUE(BuildFromTemplate(dialog, 102));
    EXPECT_EQ(dialog.windowTitle(), "Slidora lite");
    EXPECT_EQ(dialog.size(), QSize(627, 338));
    const QRect buttonRects[] = {{14, 17, 68, 26},  {84, 17, 68, 26},  {154, 17, 68, 26},
                                 {224, 17, 68, 26}, {294, 17, 68, 26}, {364, 17, 68, 26}};
    // In step with buttonRects by index. The ids have gaps, so they can't be counted up from the
    // first.
    const int ids[] = {1000, 1001, 1002, 1003, 1005, 1047};
    for (int i = 0; i < 6; ++i) {
        // The cast gives null for a missing control and for a plain push button alike, so it
        // checks the class as well as the id.
        auto* button = qobject_cast<ImageButton*>(GetDlgItem(dialog, ids[i]));
        ASSERT_TRUE(button) << ids[i];
        EXPECT_EQ(button->geometry(), buttonRects[i]) << ids[i];
        // The framing group box stays underneath and lets clicks through.
        EXPECT_EQ(dialog.childAt(button->geometry().center()), button) << ids[i];
    }
    // The slide view's frame, with m_rcMainThumb (17, 72)-(409, 325) just inside its line.
    EXPECT_EQ(GetDlgItem(dialog, 1043)->geometry(), QRect(16, 71, 394, 255));

    auto* logo = qobject_cast<StaticPicture*>(GetDlgItem(dialog, 1044));
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->pixmap().isNull()) << "bitmap 134 is missing from the data folder";
    int clicks = 0;
    QObject::connect(logo, &StaticPicture::clicked, [&] { ++clicks; });
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    for (int id : {1041, 1022, 1042})
        EXPECT_TRUE(GetDlgItem(dialog, id)) << id;
    // The preview's movie control has its menu on; this one must have it off, so the value has to
    // come from each template.
    EXPECT_FALSE(FlashPropertiesOf(*GetDlgItem(dialog, 1051)).menu);
}

// Qt by default makes all radio buttons under one parent exclude each other. Here two groups share
// a page, so a click in one must leave the other's choice alone.
TEST(DialogTemplates, RadioGroupsAreExclusiveOnlyWithinThemselves)
{
    QWidget page;
    ASSERT_TRUE(BuildFromTemplate(page, 131));
    auto radio = [&](int id) { return qobject_cast<QRadioButton*>(GetDlgItem(page, id)); };
    QTest::mouseClick(radio(1025), Qt::LeftButton);
    QTest::mouseClick(radio(1034), Qt::LeftButton);
    // 1030 clears 1025 of its own group, and 1034, clicked in between, stays checked. The click on
    // 1038 then does the same in the other direction.
    QTest::mouseClick(radio(1030), Qt::LeftButton);
    EXPECT_FALSE(radio(1025)->isChecked());
    EXPECT_TRUE(radio(1030)->isChecked());
    EXPECT_TRUE(radio(1034)->isChecked());
    QTest::mouseClick(radio(1038), Qt::LeftButton);
    EXPECT_FALSE(radio(1034)->isChecked());
    EXPECT_TRUE(radio(1030)->isChecked());
    EXPECT_TRUE(GetDlgItem(page, 1031) && GetDlgItem(page, 1039) && GetDlgItem(page, 1032));
}

TEST(DialogTemplates, ScreenPageEditsAndChecks)
{
    QWidget page;
    ASSERT_TRUE(BuildFromTemplate(page, 130));
    auto* width = qobject_cast<QLineEdit*>(GetDlgItem(page, 1014));
    auto* height = qobject_cast<QLineEdit*>(GetDlgItem(page, 1015));
    ASSERT_TRUE(width && height);
    // Only the width field filters its input: the letter is dropped and 640 remains, while the
    // height field keeps 48x0 as typed.
    QTest::keyClicks(width, "64a0");
    QTest::keyClicks(height, "48x0");
    EXPECT_EQ(width->text(), "640");
    EXPECT_EQ(height->text(), "48x0");
    auto* pageCount = qobject_cast<QCheckBox*>(GetDlgItem(page, 1022));
    ASSERT_TRUE(pageCount);
    EXPECT_EQ(pageCount->text(), QString::fromUtf8("슬라이드 페이지 수 보이기"));
}

TEST(DialogTemplates, ConversionDialogHasItsStepItsCountItsBarAndACancelButton)
{
    QDialog dialog;
    ASSERT_TRUE(BuildFromTemplate(dialog, 142));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("SWF 변환중..."));
    // The window offers no close button or system menu, unlike the preview, which must have its
    // close button.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    auto* bar = qobject_cast<QProgressBar*>(GetDlgItem(dialog, 1050));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    // System 10: base units 8 x 16.
    EXPECT_EQ(bar->geometry(), QRect(14, 30, 352, 12));
    for (int id : {1052, 1053})
        EXPECT_TRUE(qobject_cast<QLabel*>(GetDlgItem(dialog, id))) << id;
    // Id 2 is the standard Windows IDCANCEL.
    auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(dialog, 2));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QString::fromUtf8("취소"));
}

}  // namespace
