#include "ui/about_dlg.h"

#include "ui/desktop.h"
#include "ui/desktop_words.h"
#include "ui/dialog_builder.h"
#include "ui/link_button.h"

#include <QLabel>

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_PRODUCT_LINK = 1046;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    BuildFromTemplate(*this, IDD_ABOUTBOX);
    // The template's version is the one of the program it came with; the
    // box shows this build's, the one --version prints.
    const QString versionLine = DesktopWords(Word::appVersionLine, {{"version", SLIDORA_VERSION}});
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->text().startsWith("Slidora lite Version "))
            label->setText(versionLine);
    m_pLink = qobject_cast<LinkButton*>(GetDlgItem(*this, IDC_PRODUCT_LINK));
    if (m_pLink)
        m_pLink->SetURL(ProductUrl());
}
