// The About box: product name and version, the notice line and a link to
// the product web page.
#pragma once

#include <QDialog>

class LinkButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    LinkButton* GetLink() const { return m_pLink; }

private:
    LinkButton* m_pLink = nullptr;  // control 1046, owned by the dialog
};
