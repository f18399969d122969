// The settings sheet: the screen page and the transition page on tabs, with
// OK and Cancel (no Apply, no Help). A page is built when its tab is first
// selected, so the transition page's values exist only once it was shown.
#pragma once

#include "convert/settings.h"
#include "ui/convert_effect_page.h"
#include "ui/screen_setting_page.h"

#include <QDialog>

#include <cstdint>

class CImage;
class QPushButton;
class QTabWidget;

class CPreferenceSheet : public QDialog {
    Q_OBJECT
public:
    CPreferenceSheet(const QString& caption, const AppSettings& settings, QWidget* parent = nullptr);
    ~CPreferenceSheet() override;

    enum { kScreenPage = 0, kEffectPage = 1 };
    int GetActiveIndex() const { return m_nActive; }
    void SetActivePage(int index);
    QTabWidget* GetTabControl() const { return m_pTabs; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetCancelButton() const { return m_pCancel; }

    // OK: the showing page is left as if another tab were chosen; a movie
    // size outside the allowed range is told and the sheet stays open.
    void accept() override;
    // Every ending silences a sound preview that still plays.
    void done(int result) override;

    // Set by the caller before the sheet is shown.
    int32_t m_nSlideCount = 0;
    const CImage* m_pScreenImage = nullptr;  // borrowed, may be null
    CScreenSettingPage m_pageScreen;
    CConvertEffectPage m_pageEffect;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);
    void CreatePage(int index);
    bool LeavePage(int index);

    QTabWidget* m_pTabs = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    int m_nActive = kScreenPage;
};
