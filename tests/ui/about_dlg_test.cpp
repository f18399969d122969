/*
 * Exercises the about box, the translation of classic file filters into Qt name filters, and the
 * help command. The tests that open something first create a RecordingDesktop, so the click or the
 * help call leaves its target in the desktop's opened list, which the test then reads. Dialog
 * controls are found by number through GetDlgItem and driven with real mouse clicks. The help test
 * goes one step further and reads the opened page from disk.
 */
#include "ui/about_dlg.h"
#include "ui/desktop.h"
#include "ui/dialog_builder.h"
#include "ui/link_button.h"

#include "recording_desktop.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList LabelTexts(const QWidget& dialog)
{
    QStringList texts;
    // The search stops at direct children, so a label nested inside another control does not
    // count, and labels without text are left out. The caller compares the whole list, so the
    // order of the labels matters too.
    for (const QLabel* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

TEST(AboutBox, ShowsNameVersionAndNotice)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Slidora");
    // The version of this build, the one `slidora --version` prints.
    EXPECT_EQ(LabelTexts(about),
              QStringList({"Slidora lite Version " SLIDORA_VERSION, "Copyright (C) 2026 Slidora"}));
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(about, 1));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    ASSERT_TRUE(about.GetLink());
    EXPECT_EQ(about.GetLink()->text(), ProductUrl());
    EXPECT_EQ(about.GetLink()->URL(), ProductUrl());
}

TEST(AboutBox, LinkOpensTheProductPageThroughTheShell)
{
    RecordingDesktop desktop;
    CAboutDlg about;
    about.show();
    QTest::mouseClick(about.GetLink(), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, QStringList({ProductUrl()}));
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutBox, OkEndsTheDialogWithOk)
{
    CAboutDlg about;
    about.show();
    QTest::mouseClick(qobject_cast<QPushButton*>(GetDlgItem(about, 1)), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(Desktop, ClassicFiltersBecomeNameFilters)
{
    EXPECT_EQ(NameFiltersOf(QString::fromUtf8("파워포인트 파일(*.ppt)|*.ppt||")),
              QStringList({QString::fromUtf8("파워포인트 파일(*.ppt)")}));
    EXPECT_EQ(NameFiltersOf("SWF Files(*.swf)|*.swf|All Files(*.*)|*.*||"),
              QStringList({"SWF Files(*.swf)", "All Files(*.*)"}));
    // A description without its patterns gets them added in brackets, with the semicolons turned
    // into the spaces that Qt expects. The descriptions above already end in their pattern and
    // stay as they are.
    EXPECT_EQ(NameFiltersOf("Pictures|*.jpg;*.png||"), QStringList({"Pictures (*.jpg *.png)"}));
}

}  // namespace

namespace {

TEST(Desktop, HelpOpensOurPageThroughTheShell)
{
    RecordingDesktop desktop;
    bool failed = false;
    OpenHelp([&] { failed = true; });
    ASSERT_FALSE(failed);
    // Stops the test unless exactly one target was opened, because the lines below index the first
    // entry.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].endsWith("/" SLIDORA_DATA_SUBDIR "/help/index.html"))
        << desktop.opened[0].toStdString();
    QFile page(desktop.opened[0]);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* word : {"불러오기", "화면설정", "미리보기", "변환하기", "도움말", "종 료", "전환효과",
                             "전환 효과음", "전환속도", "화면크기", "이동버튼 위치", "화살표 색상"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(word))) << word;
}

}  // namespace
