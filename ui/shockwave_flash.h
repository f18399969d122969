// The Flash player control: a web view running Ruffle on a page of ours from
// the data folder. The C++ object and its window are separate, as with any
// framework window wrapper: Create or SubclassDlgItem makes the window, the
// destructor or DestroyWindow removes it.
#pragma once

#include "ui/dialog_template.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

class QWebEngineView;
class QWidget;

// Before the application object exists: what the web engine needs to start
// (shared GL contexts; no sandbox when running as root, where it cannot run).
void PrepareFlashPlayer();

class CShockwaveFlash {
public:
    CShockwaveFlash() = default;
    ~CShockwaveFlash();
    CShockwaveFlash(const CShockwaveFlash&) = delete;
    CShockwaveFlash& operator=(const CShockwaveFlash&) = delete;

    // A visible child of the parent with the control's own defaults.
    bool Create(const QRect& rect, QWidget* parent, int id);
    bool Create(const QRect& rect, QWidget* parent, int id, const FlashProperties& properties);
    // Takes the place, id and initial properties of the template's
    // placeholder control with this id; false when there is none.
    bool SubclassDlgItem(int id, QWidget* parent);
    void DestroyWindow();

    // Loads the movie file (any path; made absolute here) and, when the
    // control is playing, starts it. A missing file leaves the control empty.
    void SetMovie(const QString& path);
    QString GetMovie() const { return m_strMovie; }

    // The control's window, null before Create.
    QWebEngineView* GetView() const;

    // The player page with the properties in its query, as the view loads it.
    static QUrl PlayerPageUrl(const FlashProperties& properties);

private:
    QPointer<QWebEngineView> m_pView;
    QString m_strMovie;
};
