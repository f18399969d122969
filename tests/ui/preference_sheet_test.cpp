// The settings sheet and its screen page: the size coupling of the two edits,
// the live sample, and what reaches the settings on OK and on Cancel.
#include "ui/preference_sheet.h"
#include "ui/preference_sheet_dlg.h"

#include "ui/color_button.h"
#include "ui/dialog_builder.h"
#include "ui/image.h"
#include "ui/main_dlg.h"

#include "tests/ui/jpeg_fixture.h"
#include "tests/ui/modal_watch.h"
#include "tests/ui/recording_message_boxes.h"
#include "tests/ui/settings_fixture.h"
#include "tests/ui/work_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// A null result means that the id has no widget on the page or that the widget is not a T. Tests
// that want a clear failure assert the pointer first.
template <typename T = QWidget>
T* Item(const QWidget& page, int id)
{
    return qobject_cast<T*>(GetDlgItem(page, id));
}

// Everything the sheet may write, for before-and-after comparisons.
auto SheetValues(const AppSettings& s)
{
    // The values are copied, so a tuple taken before a run keeps the old state while the sheet
    // works on the settings. Comparisons go by position: expected tuples must list their values in
    // this order.
    return std::make_tuple(s.m_nNavCorner, s.m_bShowNavButtons, s.m_bShowPageCount, s.m_clrArrow, s.m_nEffect,
                           s.m_nEffectFrames, s.m_nEffectSound, s.m_nMovieWidth, s.m_nMovieHeight, s.m_bSkipHidden);
}

// Pixels of `colour` (within a small distance) in the rectangle.
int PixelsOf(const QImage& image, const QRect& area, QRgb colour)
{
    // QRect's bottom() and right() are inclusive, hence the <= in both loops: a 60 by 40 area
    // yields at most 2400. The area must lie within the image, as pixel() needs valid coordinates.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The differences of the three channels are added up and may reach 48 together. This
            // lets JPEG loss and softened glyph edges pass: a pixel off by 10, 20 and 18 still
            // counts, one off by 20 in each channel does not.
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <=
                48)
                ++n;
        }
    return n;
}

// The sheet over a working folder, shown on its screen page.
class ScreenPageTest : public ::testing::Test {
protected:
    // May be called again within a test: the new sheet replaces the old one and starts afresh from
    // folder.settings, so settings must be changed before the call. A failed ASSERT here leaves
    // this function but not the test that called it.
    void Open(const CImage* image = nullptr, int slides = 12)
    {
        ASSERT_TRUE(folder.ok());
        sheet = std::make_unique<CPreferenceSheet>(QString::fromUtf8("설정"), folder.settings);
        // Count and image go in before show(), so the first paint already has them. The image is
        // passed as a bare pointer and must outlive the sheet.
        sheet->m_nSlideCount = slides;
        sheet->m_pScreenImage = image;
        sheet->show();
        ASSERT_TRUE(page().IsCreated());
    }

    CScreenSettingPage& page() { return sheet->m_pageScreen; }
    QLineEdit* width() { return Item<QLineEdit>(page(), 1014); }
    QLineEdit* height() { return Item<QLineEdit>(page(), 1015); }

    // A slide thumbnail of one light colour, at the thumbnail size.
    const CImage& Thumbnail()
    {
        // Goes through a real JPEG file, since that is what the image class loads; the colour may
        // come back slightly altered, which PixelsOf allows for. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        QImage picture(162, 112, QImage::Format_RGB32);
        picture.fill(kSlide);
        const std::string path = folder.file("ImageTemp/ScreenSlide.jpg");
        EXPECT_TRUE(WriteJpeg(picture, path));
        EXPECT_TRUE(thumbnail.LoadJpeg(path));
        return thumbnail;
    }

    static constexpr QRgb kSlide = 0xFFD8E0E8;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // sheet goes before the thumbnail and the settings it was given.
    SettingsFolder folder;
    CImage thumbnail;
    std::unique_ptr<CPreferenceSheet> sheet;
};

// Pins down the Qt behaviour that the tests of the coupled edits rely on: setting an equal text is
// silent, and a slot that sets another edit has that edit's slots run to the end before its own
// next line.
TEST(QtLineEdit, SetTextNotifiesAtOnceOnlyOnAChangeAndNests)
{
    QLineEdit a, b;
    // Set before the slots are connected, so this first change is not recorded and the same text
    // can be tried again below.
    a.setText("1");
    QStringList seen;
    QObject::connect(&a, &QLineEdit::textChanged, [&](const QString& t) {
        seen << "a" + t;
        b.setText(t + "0");  // notifies b before a's setText returns
        seen << "a done";
    });
    QObject::connect(&b, &QLineEdit::textChanged, [&](const QString& t) { seen << "b" + t; });
    a.setText("1");
    EXPECT_TRUE(seen.isEmpty());
    a.setText("2");
    // "2" in a sets b to "20" from within a's slot, so b's entry falls between the two entries of
    // a.
    EXPECT_EQ(seen, QStringList({"a2", "b20", "a done"}));
}

TEST_F(ScreenPageTest, StartsFromTheSettingsWithTheHeightComputedFromTheWidth)
{
    folder.settings.m_nMovieWidth = 800;
    folder.settings.m_nMovieHeight = 500;
    folder.settings.m_nNavCorner = navTopRight;
    folder.settings.m_bShowNavButtons = 0;
    folder.settings.m_clrArrow = 0x00336699;
    Open();
    EXPECT_EQ(width()->text(), "800");
    // The stored height of 500 is not shown: 800 * 3 / 4 gives 600, so the width decides when the
    // page opens.
    EXPECT_EQ(height()->text(), "600");
    EXPECT_EQ(page().m_strHeight, "600");
    EXPECT_TRUE(Item<QRadioButton>(page(), 1018)->isChecked());
    EXPECT_EQ(page().m_ptCounter, QPoint(100, 13));
    EXPECT_FALSE(Item<QCheckBox>(page(), 1021)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(page(), 1022)->isChecked());
    auto* colour = Item<ColorButton>(page(), 1040);
    ASSERT_TRUE(colour);
    // The colour from the settings becomes the button's automatic colour, which is what the
    // picker's automatic entry later goes back to.
    EXPECT_TRUE(colour->IsAutomatic());
    EXPECT_EQ(colour->GetAutomaticColor(), 0x00336699u);
    EXPECT_EQ(colour->GetColumnsNumber(), 10);
    EXPECT_EQ(page().m_clrArrow, 0x00336699u);
    // The width edit takes digits only, the height edit anything.
    QTest::keyClicks(width(), "x");
    EXPECT_EQ(width()->text(), "800");
}

// Pasting over a selection replaces the text in one change, so the other edit is computed once
// from the whole text. Height is width * 3 / 4 and width is height * 4 / 3, both truncated: 500
// gives 666.67 and so 666. A text without a leading number empties the other edit, while "
// +300px" counts as 300 and gives 400.
TEST_F(ScreenPageTest, WholeTextsPastedOverTheOldOnesKeepTheOtherAtTheSlidesAspect)
{
    struct Case {
        int edit;
        const char* text;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {1014, "800", "800", "600"},
        {1014, "641", "641", "480"},  // 480.75, truncated
        {1015, "500", "666", "500"},
        {1014, "", "", ""},
        {1015, "", "", ""},
        {1015, "abc", "", "abc"},
        {1015, "  +300px", "400", "  +300px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " " + c.text);
        // A fresh sheet for each case, so that it starts from 640 by 480 and not from what the
        // case before left.
        Open();
        ASSERT_EQ(width()->text(), "640");
        ASSERT_EQ(height()->text(), "480");
        QLineEdit* edit = Item<QLineEdit>(page(), c.edit);
        QApplication::clipboard()->setText(QString::fromUtf8(c.text));
        edit->setFocus();
        // Select all, then paste. With an empty clipboard text the paste still removes the
        // selection, which is how the "" cases clear the edit.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(width()->text(), c.width);
        EXPECT_EQ(height()->text(), c.height);
        EXPECT_EQ(page().m_strWidth, c.width);
        EXPECT_EQ(page().m_strHeight, c.height);
    }
}

// Here the other edit is recomputed after each key. For "720" in the width the height runs through
// 5, 54 and 540.
TEST_F(ScreenPageTest, TheEditTypedInKeepsEachKeyAndTheOtherFollows)
{
    struct Case {
        int edit;
        const char* typed;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {1014, "720", "720", "540"},
        {1014, "1000", "1000", "750"},
        {1014, "999", "999", "749"},
        {1015, "540", "720", "540"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open();
        QLineEdit* edit = Item<QLineEdit>(page(), c.edit);
        QLineEdit* other = edit == width() ? height() : width();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(other->text(), "");
        // Every prefix stays as typed, and so does the cursor at its end.
        QString typed;
        // Would fail if the computed edit wrote back. A height of "5" gives a width of 6, and 6 *
        // 3 / 4 is 4, which would replace the key just typed.
        for (const char key : std::string(c.typed)) {
            QTest::keyClick(edit, key);
            typed += QChar(key);
            EXPECT_EQ(edit->text(), typed);
            EXPECT_EQ(edit->cursorPosition(), typed.size());
        }
        EXPECT_EQ(width()->text(), c.width);
        EXPECT_EQ(height()->text(), c.height);
    }
}

// Because of truncation the way back is not exact: 500 gives 666, and 666 * 3 / 4 is 499. A
// returning change would therefore show up as an extra "h499" entry.
TEST_F(ScreenPageTest, AChangeOfTheFollowingEditDoesNotComeBack)
{
    Open();
    QStringList changes;
    // Connected after the page's own slots, and Qt runs slots in the order of connection. The page
    // has thus already changed the width by the time the height's entry is added.
    QObject::connect(width(), &QLineEdit::textChanged, [&](const QString& t) { changes << "w" + t; });
    QObject::connect(height(), &QLineEdit::textChanged, [&](const QString& t) { changes << "h" + t; });
    height()->selectAll();
    // insert() over the selection makes a single change. Clearing the edit first would add entries
    // for the empty text.
    height()->insert("500");
    // Recorded as each change is finished: the width's inside the height's.
    EXPECT_EQ(changes, QStringList({"w666", "h500"}));
}

// The sample puts the page counter, "1/" and the slide count, before the arrows; each check box
// takes its own part away. The corner moves the point where the sample starts: x is 9 or 100, y is
// 13 or 100.
TEST_F(ScreenPageTest, SampleTextFollowsTheChecksAndTheCorner)
{
    Open(&Thumbnail(), 12);
    EXPECT_EQ(page().SampleText(), QString::fromUtf8("1/12◀▶"));
    EXPECT_EQ(page().m_ptCounter, QPoint(100, 100));

    // A click toggles the box. The clicks go arrows off, counter off, arrows on again, so the four
    // combinations are seen once the starting state is counted.
    QTest::mouseClick(Item(page(), 1021), Qt::LeftButton);
    EXPECT_EQ(page().m_bShowNavButtons, 0);
    EXPECT_EQ(page().SampleText(), "1/12");
    QTest::mouseClick(Item(page(), 1022), Qt::LeftButton);
    EXPECT_EQ(page().SampleText(), "");
    QTest::mouseClick(Item(page(), 1021), Qt::LeftButton);
    EXPECT_EQ(page().SampleText(), QString::fromUtf8("◀▶"));

    const struct {
        int radio;
        int32_t corner;
        QPoint at;
    } corners[] = {
        {1017, navTopLeft, {9, 13}},
        {1018, navTopRight, {100, 13}},
        {1019, navBottomLeft, {9, 100}},
        {1020, navBottomRight, {100, 100}},
    };
    for (const auto& c : corners) {
        QTest::mouseClick(Item(page(), c.radio), Qt::LeftButton);
        EXPECT_EQ(page().m_nCorner, c.corner) << c.radio;
        EXPECT_EQ(page().m_ptCounter, c.at) << c.radio;
    }
}

// Looks at the painted page instead of the fields: grab() renders the widget as it is now, so no
// repaint has to be awaited between a click and the next picture.
TEST_F(ScreenPageTest, SampleIsDrawnInTheThumbnailFrameInTheArrowColour)
{
    folder.settings.m_clrArrow = 0x0000A000;  // green
    const QRgb arrow = qRgb(0, 0xA0, 0);
    Open(&Thumbnail(), 12);
    const SettingsRect& t = folder.settings.m_rcScreenThumb;
    const QRect frame = GetDlgItem(page(), 1024)->geometry();
    EXPECT_LE(frame.left(), t.left);
    // QRect's right() is the last column inside, while the settings' right edge is one past it,
    // hence the + 1.
    EXPECT_GE(frame.right() + 1, t.right);

    // These areas begin at the points the page uses for the two corners. More than 20 matching
    // pixels is enough to show that text is there without depending on the exact glyphs of a font.
    const QRect bottomRight(100, 100, 60, 14), topLeft(9, 13, 60, 14);
    QImage shot = page().grab().toImage();
    EXPECT_EQ(PixelsOf(shot, QRect(t.left + 2, t.top + 30, 60, 40), kSlide), 60 * 40);
    EXPECT_GT(PixelsOf(shot, bottomRight, arrow), 20);
    EXPECT_EQ(PixelsOf(shot, topLeft, arrow), 0);

    QTest::mouseClick(Item(page(), 1017), Qt::LeftButton);
    shot = page().grab().toImage();
    EXPECT_GT(PixelsOf(shot, topLeft, arrow), 20);
    EXPECT_EQ(PixelsOf(shot, bottomRight, arrow), 0);

    QTest::mouseClick(Item(page(), 1021), Qt::LeftButton);
    QTest::mouseClick(Item(page(), 1022), Qt::LeftButton);
    shot = page().grab().toImage();
    EXPECT_EQ(PixelsOf(shot, topLeft, arrow), 0);
    // With both boxes off the sample is gone, so the slide's colour must fill the area but for one
    // row and one column. For an area of 162 by 112 that is at least 161 * 111 = 17871 of 18144
    // pixels.
    EXPECT_GE(PixelsOf(shot, QRect(t.left, t.top, t.right - t.left, t.bottom - t.top), kSlide),
              (t.right - t.left - 1) * (t.bottom - t.top - 1))
        << "only the frame's own line may cross the slide";
}

// No image and a slide count of 0. The arrow colour is set to green so that a sample drawn by
// mistake would differ from the background.
TEST_F(ScreenPageTest, WithoutAPresentationTheFrameStaysEmpty)
{
    folder.settings.m_clrArrow = 0x0000A000;
    Open(nullptr, 0);
    const QImage shot = page().grab().toImage();
    const QRgb background = shot.pixel(60, 60);
    // Two pixels are taken off each side to leave out the frame's own line; what remains must
    // match the one background pixel throughout, which rules out a picture as well as the sample.
    const QRect inside = GetDlgItem(page(), 1024)->geometry().adjusted(2, 2, -2, -2);
    EXPECT_EQ(PixelsOf(shot, inside, background), inside.width() * inside.height());
    // The rest of the page works as ever.
    QTest::mouseClick(Item(page(), 1017), Qt::LeftButton);
    EXPECT_EQ(page().m_ptCounter, QPoint(9, 13));
}

TEST_F(ScreenPageTest, ColourPickerReportsEachChoice)
{
    folder.settings.m_clrArrow = 0x000000FF;
    Open(&Thumbnail(), 12);
    auto* button = Item<ColorButton>(page(), 1040);
    int picked = 0;
    QObject::connect(button, &ColorButton::colorPicked, [&] { ++picked; });
    std::optional<uint32_t> otherAnswer = 0x00123456;
    std::vector<uint32_t> asked;
    ScopedColorDialog dialog([&](QWidget*, uint32_t initial) {
        asked.push_back(initial);
        return otherAnswer;
    });
    // Opens the popup anew for each use, since a choice closes it, and looks the entry up by its
    // object name.
    const auto entry = [&](const char* name) -> QWidget* {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->GetPopup());
        return button->GetPopup() ? button->GetPopup()->findChild<QWidget*>(name) : nullptr;
    };

    QTest::mouseClick(button, Qt::LeftButton);
    QFrame* popup = button->GetPopup();
    ASSERT_TRUE(popup);
    // The names count from 0, so "color1" is the second colour and "color11" the twelfth. With ten
    // columns, 11 = 1 * 10 + 1 puts both in the same column, one row apart.
    QWidget* second = popup->findChild<QWidget*>("color1");
    QWidget* twelfth = popup->findChild<QWidget*>("color11");
    ASSERT_TRUE(second && twelfth);
    EXPECT_FALSE(popup->findChild<QWidget*>("color40"));
    // Ten columns: the eleventh colour opens the second row.
    EXPECT_EQ(twelfth->geometry().left(), second->geometry().left());
    EXPECT_GT(twelfth->geometry().top(), second->geometry().top());
    QTest::mouseClick(twelfth, Qt::LeftButton);
    EXPECT_FALSE(button->GetPopup());
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(page().m_clrArrow, StandardColors()[11]);

    QTest::mouseClick(entry("other"), Qt::LeftButton);
    // The dialog is handed the colour chosen just before, not the one the page started from.
    EXPECT_EQ(asked, std::vector<uint32_t>{StandardColors()[11]});
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(page().m_clrArrow, 0x00123456u);
    const QImage shot = page().grab().toImage();
    // Colours in the settings have red in the lowest byte, while qRgb takes red first: 0x00123456
    // is red 0x56, green 0x34 and blue 0x12.
    EXPECT_GT(PixelsOf(shot, QRect(100, 100, 60, 14), qRgb(0x56, 0x34, 0x12)), 20);

    otherAnswer.reset();  // the colour dialog cancelled: no choice
    QTest::mouseClick(entry("other"), Qt::LeftButton);
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(page().m_clrArrow, 0x00123456u);

    // The automatic entry carries the colour the page started from.
    QTest::mouseClick(entry("automatic"), Qt::LeftButton);
    EXPECT_EQ(picked, 3);
    EXPECT_TRUE(button->IsAutomatic());
    EXPECT_EQ(page().m_clrArrow, 0x000000FFu);
}

TEST_F(ScreenPageTest, SheetHasTwoPagesOkAndCancelOnly)
{
    Open();
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("설정"));
    QTabWidget* tabs = sheet->GetTabControl();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("페이지 설정"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("페이지 전환 설정"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    QStringList buttons;
    for (const QAbstractButton* b : sheet->findChild<QDialogButtonBox*>()->buttons())
        buttons << b->text();
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8("확인"), QString::fromUtf8("취소")}));
    // The transition page waits for its tab.
    EXPECT_FALSE(sheet->m_pageEffect.IsCreated());
    // The lookup on a page that has not been created yet gives null instead of a widget, so tests
    // must activate the transition page before they use its controls.
    EXPECT_FALSE(GetDlgItem(sheet->m_pageEffect, 1025));
}

// The sheet as the settings command runs it; `script` plays the user once the
// sheet shows and should end it.
bool RunScripted(AppSettings& settings, const std::function<void(CPreferenceSheet&)>& script)
{
    bool ran = false;
    // Queued before the call below, which blocks until the sheet ends. The timer fires inside the
    // sheet's modal loop, where the sheet is the active modal widget. Captures by reference hold
    // because this function is still running then.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPreferenceSheet*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        ran = true;
        script(*sheet);
        // Ends a sheet that the script left open, for example after a refused OK or a failed
        // ASSERT; otherwise the modal loop would not return. The run then counts as cancelled and
        // gives false.
        if (sheet->isVisible())
            sheet->reject();
    });
    const bool ok = RunPreferenceSheet(nullptr, settings, 12, nullptr);
    // Without this check, a script that did not run could pass for a plain Cancel.
    EXPECT_TRUE(ran);
    return ok;
}

// Clicks the middle of the widget, so the change passes through the same signals as a user's
// click.
void Click(const QWidget& page, int id)
{
    QTest::mouseClick(GetDlgItem(page, id), Qt::LeftButton);
}

class SheetRunTest : public ::testing::Test {
protected:
    // Gives the transition fields known values, so that a test can tell values left alone from
    // values written by the sheet.
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        s.m_nEffect = effectSlideFromRight;
        s.m_nEffectFrames = 16;
        s.m_nEffectSound = effectSound3;
    }

    // Must stay ahead of s: members are initialised in the order of declaration, and s refers into
    // folder.
    SettingsFolder folder;
    AppSettings& s = folder.settings;
    RecordingMessageBoxes boxes;
};

TEST_F(SheetRunTest, OkWithoutTheTransitionPageLeavesTheTransitionValues)
{
    const bool ok = RunScripted(s, [](CPreferenceSheet& sheet) {
        CScreenSettingPage& page = sheet.m_pageScreen;
        Click(page, 1017);
        Click(page, 1021);
        // A text set from code moves the other edit too, so the height becomes 600 without being
        // typed.
        Item<QLineEdit>(page, 1014)->setText("800");
        QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    // The transition values are those from SetUp: a page that was not opened must not write its
    // fields over them.
    EXPECT_EQ(SheetValues(s),
              std::make_tuple(navTopLeft, 0, 1, 0x000000FFu, effectSlideFromRight, 16, effectSound3, 800, 600, 0));
}

// Key paging starts on; unchecked, OK turns it off for the next build.
TEST_F(SheetRunTest, KeyPagingStartsCheckedAndOkTakesItsState)
{
    EXPECT_EQ(s.m_bKeyNavigation, 1);
    const bool ok = RunScripted(s, [](CPreferenceSheet& sheet) {
        CScreenSettingPage& page = sheet.m_pageScreen;
        auto* keys = Item<QCheckBox>(page, 1058);
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys->text(), QString::fromUtf8("키보드로 페이지 넘기기"));
        EXPECT_TRUE(keys->isChecked());
        Click(page, 1058);
        QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.m_bKeyNavigation, 0);
}

// The transition page's values count in two ways: OK pressed while it shows, and OK pressed after
// going back to the other tab.
TEST_F(SheetRunTest, OkCopiesTheTransitionValuesOnceThePageWasShown)
{
    struct Case {
        const char* name;
        bool leaveItFirst;
    };
    for (const Case c : {Case{"OK while it shows", false}, Case{"shown, then left", true}}) {
        SCOPED_TRACE(c.name);
        // The settings live on from one case to the next, so the values the first case wrote are
        // put back; else the second would pass without a copy being made.
        s.m_nEffect = effectSlideFromRight;
        s.m_nEffectSound = effectSound3;
        const bool ok = RunScripted(s, [&](CPreferenceSheet& sheet) {
            sheet.SetActivePage(CPreferenceSheet::kEffectPage);
            CConvertEffectPage& page = sheet.m_pageEffect;
            ASSERT_TRUE(page.IsCreated());
            // 16 frames appear as slider position 8. The slider is not touched, and the check for
            // 16 after OK shows that the conversion there and back loses nothing.
            EXPECT_EQ(Item<QSlider>(page, 1032)->value(), 8);
            Click(page, 1029);
            Click(page, 1034);
            if (c.leaveItFirst)
                sheet.SetActivePage(CPreferenceSheet::kScreenPage);
            // Showing the page does not set the mark; leaving it or pressing OK does. Hence 0 here
            // while it still shows, and 1 after OK in both cases.
            EXPECT_EQ(page.m_bVisited, c.leaveItFirst ? 1 : 0);
            QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
            EXPECT_EQ(page.m_bVisited, 1);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(s.m_nEffect, effectSlideFromBottom);
        EXPECT_EQ(s.m_nEffectSound, effectSound2);
        EXPECT_EQ(s.m_bSkipHidden, 0);
        EXPECT_EQ(s.m_nEffectFrames, 16);
        EXPECT_EQ(s.m_nMovieWidth, 640);
        EXPECT_EQ(s.m_nMovieHeight, 480);
    }
}

// Both ways out are tried on the same settings. The second run starts from unchanged values, since
// the first one must have written nothing.
TEST_F(SheetRunTest, CancelOrTheCloseBoxAfterChangingEverythingChangesNothing)
{
    const auto before = SheetValues(s);
    ScopedColorDialog colours([](QWidget*, uint32_t) { return std::optional<uint32_t>(0x00ABCDEF); });
    const auto changeEverything = [](CPreferenceSheet& sheet) {
        CScreenSettingPage& screen = sheet.m_pageScreen;
        Click(screen, 1019);
        Click(screen, 1021);
        Click(screen, 1022);
        Item<QLineEdit>(screen, 1015)->setText("300");
        auto* colour = Item<ColorButton>(screen, 1040);
        QTest::mouseClick(colour, Qt::LeftButton);
        QTest::mouseClick(colour->GetPopup()->findChild<QWidget*>("other"), Qt::LeftButton);
        EXPECT_EQ(screen.m_clrArrow, 0x00ABCDEFu);
        sheet.SetActivePage(CPreferenceSheet::kEffectPage);
        CConvertEffectPage& effect = sheet.m_pageEffect;
        Click(effect, 1030);
        Click(effect, 1033);
        Click(effect, 1047);
        // Leaving the page marks it as visited, so the transition values are ready to be copied
        // when Cancel comes and must still be dropped.
        sheet.SetActivePage(CPreferenceSheet::kScreenPage);
        EXPECT_EQ(effect.m_bVisited, 1);
    };
    EXPECT_FALSE(RunScripted(s, [&](CPreferenceSheet& sheet) {
        changeEverything(sheet);
        QTest::mouseClick(sheet.GetCancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(SheetValues(s), before);
    EXPECT_FALSE(RunScripted(s, [&](CPreferenceSheet& sheet) {
        changeEverything(sheet);
        sheet.close();
    }));
    EXPECT_EQ(SheetValues(s), before);
}

// The results follow the edit set last: 12 gives a width of 16, 1228 gives 1637.33 and so 1637,
// and a width of 1638 gives 1228.5 and so 1228. " 12 34" is read up to the second space, as 12.
TEST_F(SheetRunTest, SizesAreReadAsNumbersOnOk)
{
    struct Case {
        const char* width;
        const char* height;
        int32_t movieWidth, movieHeight;
    };
    // The height is typed last, and the width follows it.
    const Case cases[] = {
        {"1024", "768", 1024, 768}, {"", " 12 34", 16, 12}, {"", "1228", 1637, 1228},
        {"1638", "", 1638, 1228},   {"4", "", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "/" + c.height);
        EXPECT_TRUE(RunScripted(s, [&](CPreferenceSheet& sheet) {
            Item<QLineEdit>(sheet.m_pageScreen, 1014)->setText(c.width);
            // An empty height is skipped, not set: clearing the height would clear the width as
            // well.
            if (*c.height)
                Item<QLineEdit>(sheet.m_pageScreen, 1015)->setText(c.height);
            QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
        }));
        EXPECT_EQ(s.m_nMovieWidth, c.movieWidth);
        EXPECT_EQ(s.m_nMovieHeight, c.movieHeight);
    }
}

// Both sizes must be from 1 to 1638. A refused OK writes nothing, shows one message, brings the
// screen page to the front and puts the focus in the edit at fault, the width first.
TEST_F(SheetRunTest, OkWithASizeNoMovieCanHaveKeepsTheSheetOpenAndSaysWhy)
{
    struct Case {
        const char* width;
        const char* height;
        bool fromTransitionPage;
        int edit;
    };
    // A width of 1639 is one too many, and its height of 1229 is already in place, so setting it
    // changes nothing. A width of 1 is in range, but its height, 0.75, truncates to 0 and is left
    // empty; so the height edit gets the focus.
    const Case cases[] = {
        {"", "", false, 1014},  {"0", "", false, 1014},    {"1639", "1229", false, 1014},
        {"1", "", false, 1015}, {"", "-300", false, 1014}, {"", "", true, 1014},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "/" + c.height + (c.fromTransitionPage ? " on the other page" : ""));
        boxes.texts.clear();
        const auto before = SheetValues(s);
        // False because the sheet is still open when the script ends, and RunScripted then rejects
        // it.
        EXPECT_FALSE(RunScripted(s, [&](CPreferenceSheet& sheet) {
            CScreenSettingPage& page = sheet.m_pageScreen;
            Item<QLineEdit>(page, 1014)->setText(c.width);
            Item<QLineEdit>(page, 1015)->setText(c.height);
            if (c.fromTransitionPage)
                sheet.SetActivePage(CPreferenceSheet::kEffectPage);
            QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(sheet.GetActiveIndex(), int(CPreferenceSheet::kScreenPage));
            EXPECT_EQ(sheet.focusWidget(), GetDlgItem(page, c.edit)) << "the edit to mend";
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find("1에서 1638 픽셀"), std::string::npos) << boxes.texts[0];
        }));
        EXPECT_EQ(SheetValues(s), before);
    }

    // Mended, the same sheet takes OK.
    boxes.texts.clear();
    EXPECT_TRUE(RunScripted(s, [&](CPreferenceSheet& sheet) {
        Item<QLineEdit>(sheet.m_pageScreen, 1014)->setText("0");
        QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
        Item<QLineEdit>(sheet.m_pageScreen, 1014)->setText("800");
        QTest::mouseClick(sheet.GetOkButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet.isVisible());
    }));
    // One message for the refused "0" and none for the second OK.
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(s.m_nMovieWidth, 800);
    EXPECT_EQ(s.m_nMovieHeight, 600);
}

// Goes in by the main window's button instead of calling the sheet directly. The settings carry
// over between the runs, so the cancelled 1000 must leave the line at the 800 X 600 of the run
// before.
TEST(MainWindowSettings, TheSettingsButtonRunsTheSheetOverTheMainWindowAndTheSizeLineFollowsOk)
{
    TestWorkFolder work;
    AppSettings settings = work.settings();
    RecordingMessageBoxes boxes;
    CMainDlg main(settings);
    main.show();
    const auto sizeLine = [&] { return qobject_cast<QLabel*>(GetDlgItem(main, 1042))->text(); };
    EXPECT_EQ(sizeLine(), "");
    // Each run types its width, then ends with OK or Cancel.
    struct Run {
        const char* width;
        bool ok;
        const char* line;
    };
    const Run runs[] = {{"800", true, "800 X 600"}, {"1000", false, "800 X 600"}, {"1200", true, "1200 X 900"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.width);
        // Made anew for each run, so the list of dialogs starts empty. It has to exist before the
        // click, which does not return until the sheet has closed.
        ModalWatch modals;
        modals.onShown = [&](QDialog& dialog) {
            auto* sheet = qobject_cast<CPreferenceSheet*>(&dialog);
            // Closes an unexpected dialog so that the run can end; its name then shows up in the
            // list and fails the comparison below.
            if (!sheet)
                return true;
            EXPECT_EQ(sheet->parentWidget(), &main);
            Item<QLineEdit>(sheet->m_pageScreen, 1014)->setText(run.width);
            Click(sheet->m_pageScreen, 1017);
            QTest::mouseClick(run.ok ? sheet->GetOkButton() : sheet->GetCancelButton(), Qt::LeftButton);
            // The button has already ended the sheet. Returning true would have ModalWatch call
            // done() with Accepted on top of it, even in the run that cancels.
            return false;
        };
        QTest::mouseClick(GetDlgItem(main, 1001), Qt::LeftButton);
        EXPECT_EQ(modals.shown, QStringList({"CPreferenceSheet"}));
        EXPECT_EQ(sizeLine(), run.line);
    }
    EXPECT_EQ(settings.m_nMovieWidth, 1200);
    EXPECT_EQ(settings.m_nMovieHeight, 900);
    EXPECT_EQ(settings.m_nNavCorner, navTopLeft);
    EXPECT_TRUE(boxes.texts.empty());
}

// Leading white space is skipped, a sign may follow, and digits are read up to the first other
// character. Without digits the value is 0, and a number too large for 32 bits stops at the
// nearest limit.
TEST(SizeText, ReadLikeTheSizeFields)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // The lowest value is written as -2147483647 - 1 because 2147483648 on its own does not fit an
    // int.
    const Case cases[] = {{"640", 640},
                          {"  480", 480},
                          {"+12", 12},
                          {"-7x", -7},
                          {"12 34", 12},
                          {"", 0},
                          {"abc", 0},
                          {"-", 0},
                          {"\t\n 9", 9},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(SizeTextValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
