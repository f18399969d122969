/*
 * Shows a Flash movie in a web view that loads a local player page. SubclassDlgItem and the
 * shorter Create both end in the longer Create, which passes the properties to the page in its URL
 * query, so they are fixed for the life of that window. SetMovie then hands the movie's URL to the
 * page's script, or leaves it waiting in the view until the page has loaded. The parent widget
 * owns the view as well, and the QPointer turns null if the parent deletes it first, so the
 * methods test it before use.
 */
#include "ui/shockwave_flash.h"

#include "platform/data_dir.h"
#include "ui/dialog_builder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include <utility>

namespace {

// Case is ignored. "AutoLow" becomes "low", while "high", an empty text or an unknown word falls
// through to "high".
QString RuffleQuality(const QString& quality)
{
    const QString q = quality.toLower();
    if (q == "low" || q == "autolow")
        return "low";
    if (q == "medium")
        return "medium";
    if (q == "best")
        return "best";
    return "high";
}

// The page is given mixed-case names, so "ExactFit" is matched in lower case and returned as
// "exactFit"; anything unmatched gives "showAll".
QString RuffleScale(const QString& scale)
{
    const QString s = scale.toLower();
    if (s == "noborder")
        return "noBorder";
    if (s == "exactfit")
        return "exactFit";
    if (s == "noscale")
        return "noScale";
    return "showAll";
}

// The player page only: the control never navigates anywhere else, and it
// keeps the page's console to itself.
class FlashPage : public QWebEnginePage {
public:
    FlashPage(const QUrl& page, QObject* parent) : QWebEnginePage(parent), m_page(page) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Frames inside the page may load anything. The main frame is compared without the query,
        // so a difference in the properties alone does not block the player page.
        return !isMainFrame || url.adjusted(QUrl::RemoveQuery) == m_page.adjusted(QUrl::RemoveQuery);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    QUrl m_page;
};

// The window: the web view, which remembers a movie asked for before the
// player page has finished loading.
class FlashView : public QWebEngineView {
public:
    FlashView(const QUrl& pageUrl, QWidget* parent) : QWebEngineView(parent), m_page(pageUrl)
    {
        setPage(new FlashPage(pageUrl, this));
        setContextMenuPolicy(Qt::NoContextMenu);
        QWebEngineSettings* s = settings();
        // A movie has to be able to start without a click.
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // The page and the movies are both file URLs, and the page has to read the movie.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        // Loading the page must not take the keyboard focus from the dialog around it.
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        page()->setBackgroundColor(Qt::white);
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            m_bReady = ok;
            // The exchange empties the pending movie, so a later load of the page does not start
            // it again. After a failed load it stays pending.
            if (ok && !m_pendingMovie.isEmpty())
                RunLoad(std::exchange(m_pendingMovie, QUrl()));
        });
        load(pageUrl);
    }

    void LoadMovie(const QUrl& movie)
    {
        if (m_bReady) {
            RunLoad(movie);
        } else {
            // Only the latest request is kept; a second call before the page is ready replaces the
            // first.
            m_pendingMovie = movie;
        }
    }

    // A fresh page with no movie.
    void Clear()
    {
        // Cleared before the load begins, so that a LoadMovie arriving meanwhile waits for the new
        // page instead of running in the one being replaced.
        m_bReady = false;
        m_pendingMovie.clear();
        load(m_page);
    }

private:
    void RunLoad(const QUrl& movie)
    {
        // The address reaches the script as a JSON string, never as code.
        const QByteArray argument =
            QJsonDocument(QJsonArray{movie.toString(QUrl::FullyEncoded)}).toJson(QJsonDocument::Compact);
        // A JSON document has an array or object at its root, hence the one-element array and the
        // [0]. A single arg() call leaves escapes such as %20 in the address alone.
        page()->runJavaScript(QStringLiteral("slidoraLoad(%1[0]);").arg(QString::fromUtf8(argument)));
    }

    // Kept with its query, so Clear reloads the page with the same properties.
    QUrl m_page;
    QUrl m_pendingMovie;
    bool m_bReady = false;
};

}  // namespace

void PrepareFlashPlayer()
{
    // A value already set in the environment is kept.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QUrl CShockwaveFlash::PlayerPageUrl(const FlashProperties& p)
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(dataDirectory()) + "/player/player.html");
    QUrlQuery query;
    query.addQueryItem("quality", RuffleQuality(p.quality));
    query.addQueryItem("scale", RuffleScale(p.scale));
    query.addQueryItem("wmode", p.windowMode.toLower());
    query.addQueryItem("scriptAccess", p.scriptAccess.toLower());
    query.addQueryItem("playing", p.playing ? "1" : "0");
    // Looping needs no switch: Ruffle, like the control, loops every movie
    // that has no Stop action, and every template asks for looping.
    query.addQueryItem("menu", p.menu ? "1" : "0");
    url.setQuery(query);
    return url;
}

CShockwaveFlash::~CShockwaveFlash()
{
    DestroyWindow();
}

bool CShockwaveFlash::Create(const QRect& rect, QWidget* parent, int id)
{
    return Create(rect, parent, id, FlashProperties());
}

bool CShockwaveFlash::Create(const QRect& rect, QWidget* parent, int id, const FlashProperties& properties)
{
    // One window at a time: a second call fails until DestroyWindow, or the parent's deletion of
    // the view, has emptied the pointer.
    if (!parent || m_pView)
        return false;
    auto* view = new FlashView(PlayerPageUrl(properties), parent);
    view->setObjectName(QString::number(id));
    view->setGeometry(rect);
    view->show();
    m_pView = view;
    m_strMovie.clear();
    return true;
}

bool CShockwaveFlash::SubclassDlgItem(int id, QWidget* parent)
{
    if (!parent || m_pView)
        return false;
    QWidget* placeholder = GetDlgItem(*parent, id);
    // A control with this id that is not a Flash placeholder is left in place.
    if (!placeholder || !placeholder->property(kFlashPlaceholderProperty).toBool())
        return false;
    // Both are copied out before the placeholder is deleted. The tests above already cover what
    // Create would refuse, so the placeholder is not lost to a failed call.
    const QRect rect = placeholder->geometry();
    const FlashProperties properties = FlashPropertiesOf(*placeholder);
    delete placeholder;
    return Create(rect, parent, id, properties);
}

QWebEngineView* CShockwaveFlash::GetView() const
{
    return m_pView.data();
}

void CShockwaveFlash::DestroyWindow()
{
    delete m_pView.data();
    m_pView = nullptr;
}

void CShockwaveFlash::SetMovie(const QString& path)
{
    // The cast holds because Create is the one place that sets m_pView to a window, and it makes a
    // FlashView.
    auto* view = static_cast<FlashView*>(m_pView.data());
    if (!view)
        return;
    const QFileInfo file(path);
    // Stored before the file is checked, so GetMovie returns the path even when the file is
    // missing. Without a window the old value stays.
    m_strMovie = file.absoluteFilePath();
    if (!file.isFile()) {
        view->Clear();
        return;
    }
    view->LoadMovie(QUrl::fromLocalFile(m_strMovie));
}
