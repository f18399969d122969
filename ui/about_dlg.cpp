/*
 * Builds the dialog from template 100, then points its link control, if found as a LinkButton, at
 * ProductUrl().
 */
#include "ui/about_dlg.h"

#include "ui/desktop.h"
#include "ui/dialog_builder.h"
#include "ui/link_button.h"

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_PRODUCT_LINK = 1046;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    BuildFromTemplate(*this, IDD_ABOUTBOX);
    m_pLink = qobject_cast<LinkButton*>(GetDlgItem(*this, IDC_PRODUCT_LINK));
    if (m_pLink)
        m_pLink->SetURL(ProductUrl());
}
