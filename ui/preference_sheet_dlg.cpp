#include "ui/preference_sheet_dlg.h"

#include "ui/desktop_words.h"

#include <QDialogButtonBox>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPreferenceSheet::CPreferenceSheet(const QString& caption, const AppSettings& settings, QWidget* parent)
    : QDialog(parent), m_pageScreen(settings), m_pageEffect(settings)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(m_pageScreen.font());

    m_pTabs = new QTabWidget(this);
    m_pTabs->addTab(&m_pageScreen, m_pageScreen.windowTitle());
    m_pTabs->addTab(&m_pageEffect, m_pageEffect.windowTitle());
    m_pTabs->setCurrentIndex(kScreenPage);

    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(DesktopWords(Word::appOk), QDialogButtonBox::AcceptRole);
    m_pCancel = buttons->addButton(DesktopWords(Word::appCancel), QDialogButtonBox::RejectRole);
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferenceSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferenceSheet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);

    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPreferenceSheet::OnTabChanged);

    // The transition page's player composes its picture through OpenGL,
    // which the sheet's window must be made for: a window made without it is
    // made again when that page first shows, and the window manager puts
    // the new one elsewhere. A hidden GL widget asks for it from the start,
    // where OpenGL is there at all (the shared context the player needs).
    if (QOpenGLContext* shared = QOpenGLContext::globalShareContext(); shared && shared->isValid()) {
        auto* composed = new QOpenGLWidget(this);
        composed->setObjectName("composedSurface");
        composed->hide();
    }
}

CPreferenceSheet::~CPreferenceSheet()
{
    // The pages are members: out of the tabs before the dialog deletes its
    // children.
    m_pageEffect.StopSoundPreview();
    m_pTabs->disconnect(this);
    m_pTabs->removeTab(kEffectPage);
    m_pTabs->removeTab(kScreenPage);
    m_pageEffect.setParent(nullptr);
    m_pageScreen.setParent(nullptr);
}

void CPreferenceSheet::SetActivePage(int index)
{
    m_pTabs->setCurrentIndex(index);
}

void CPreferenceSheet::showEvent(QShowEvent* event)
{
    CreatePage(m_nActive);
    QDialog::showEvent(event);
}

void CPreferenceSheet::CreatePage(int index)
{
    if (index == kScreenPage && !m_pageScreen.IsCreated()) {
        m_pageScreen.m_nSlideCount = m_nSlideCount;
        m_pageScreen.m_pImage = m_pScreenImage;
        m_pageScreen.Create();
    } else if (index == kEffectPage && !m_pageEffect.IsCreated()) {
        m_pageEffect.Create();
    }
}

bool CPreferenceSheet::LeavePage(int index)
{
    if (index == kScreenPage)
        return m_pageScreen.OnKillActive();
    return m_pageEffect.OnKillActive();
}

void CPreferenceSheet::OnTabChanged(int index)
{
    if (index == m_nActive || index < 0)
        return;
    LeavePage(m_nActive);
    m_nActive = index;
    if (isVisible())
        CreatePage(index);
}

// A movie size that cannot be built keeps the sheet open on the screen page.
void CPreferenceSheet::accept()
{
    if (!LeavePage(m_nActive))
        return;
    if (!m_pageScreen.IsSizeAllowed()) {
        SetActivePage(kScreenPage);
        m_pageScreen.RefuseSize();
        return;
    }
    QDialog::accept();
}

void CPreferenceSheet::done(int result)
{
    m_pageEffect.StopSoundPreview();
    QDialog::done(result);
}
