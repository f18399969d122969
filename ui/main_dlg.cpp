/*
 * The commands work on the one AppSettings the window borrows: opening probes a presentation and
 * fills in its path, size and slide count, and settings, preview and conversion start from those.
 * Working files are entered in a clean-up record, and when the window ends the files are deleted
 * and their records dropped. Closing while a conversion dialog is visible cancels that job and
 * sets a flag; the command waiting for the dialog then sees the flag and ends the window, so the
 * window does not go away under a running command.
 */
#include "ui/main_dlg.h"

#include "convert/effect_preview.h"
#include "convert/killed_runs.h"
#include "convert/slide_export.h"
#include "convert/work_files.h"
#include "platform/exit_cleanup.h"
#include "ui/about_dlg.h"
#include "ui/convert_dlg.h"
#include "ui/converter_app.h"
#include "ui/desktop.h"
#include "ui/desktop_words.h"
#include "ui/device_context.h"
#include "ui/dialog_builder.h"
#include "ui/image_button.h"
#include "ui/kept_settings.h"
#include "ui/message_box.h"
#include "ui/movie_output.h"
#include "ui/open_folder.h"
#include "ui/preference_sheet.h"
#include "ui/preview_dlg.h"
#include "ui/resource_strings.h"
#include "ui/resources.h"
#include "ui/static_picture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int IDD_MAIN = 102;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDM_ABOUTBOX = 16;
constexpr int IDC_OPEN = 1000;
constexpr int IDC_SETTINGS = 1001;
constexpr int IDC_PREVIEW = 1002;
constexpr int IDC_CONVERT = 1003;
constexpr int IDC_HELP = 1005;
constexpr int IDC_EXIT = 1047;
constexpr int IDC_FILE_TITLE = 1041;
constexpr int IDC_SLIDE_COUNT = 1022;
constexpr int IDC_MOVIE_SIZE = 1042;
constexpr int IDC_LOGO = 1044;
constexpr int IDC_BANNER = 1051;

struct ButtonImages {
    int id;
    int normal;
    int hot;
};

// The hot picture is not always the next number: for IDC_CONVERT and IDC_EXIT it is the lower of
// the two, so neither id can be computed from the other.
const ButtonImages kButtonImages[] = {
    {IDC_OPEN, 135, 136},    {IDC_SETTINGS, 147, 148}, {IDC_PREVIEW, 137, 138},
    {IDC_CONVERT, 141, 140}, {IDC_HELP, 143, 144},     {IDC_EXIT, 146, 145},
};

// Every kind the presentation application opens as a presentation (shows and
// templates too): all of them first, so that the dialog starts by showing
// each kind, then one entry per family, then every file.
#define SLIDORA_POWERPOINT "*.ppt;*.pptx;*.pptm"
#define SLIDORA_SHOWS "*.pps;*.ppsx;*.ppsm"
#define SLIDORA_TEMPLATES "*.pot;*.potx;*.potm"
#define SLIDORA_OPENDOCUMENT "*.odp;*.fodp;*.otp"
// Adjacent literals join at compile time, so a pattern added to one family also enters the
// combined list; the separators between families have to be given here.
#define SLIDORA_PRESENTATIONS SLIDORA_POWERPOINT ";" SLIDORA_SHOWS ";" SLIDORA_TEMPLATES ";" SLIDORA_OPENDOCUMENT
QString presentationFilter()
{
    return DesktopWords(Word::appOpenFilter, {{"all", SLIDORA_PRESENTATIONS},
                                              {"powerpoint", SLIDORA_POWERPOINT},
                                              {"shows", SLIDORA_SHOWS},
                                              {"templates", SLIDORA_TEMPLATES},
                                              {"opendocument", SLIDORA_OPENDOCUMENT}});
}

// The working files, by the names they are created with.
std::string (*const kWorkingFiles[])(const std::string&) = {
    mainThumbPath, screenThumbPath, effectPreviewPath, defaultEffectMoviePath, previewMoviePath,
};

CRect ToCRect(const SettingsRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

bool IsFilteredKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

CMainDlg::CMainDlg(AppSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    m_hIcon = LoadIconResource(IDR_MAINFRAME);
    // The controls have to exist before OnInitDialog, which looks them up by id to give them
    // pictures and handlers.
    BuildFromTemplate(*this, IDD_MAIN);
    OnInitDialog();
    // Installed on the application because a key goes to the focused child first, where a filter
    // on the dialog alone would not see it.
    qApp->installEventFilter(this);
}

// Covers a window destroyed without passing through done. After done, a second pass does no harm:
// errors from removing absent files are ignored and the records are already dropped.
CMainDlg::~CMainDlg()
{
    qApp->removeEventFilter(this);
    DeleteWorkingFiles();
}

void CMainDlg::OnInitDialog()
{
    const QString about = LoadResourceString(IDS_ABOUTBOX);
    if (!about.isEmpty()) {
        m_pSystemMenu = new QMenu(this);
        m_pSystemMenu->addSeparator();
        m_pSystemMenu->addAction(about)->setData(IDM_ABOUTBOX);
        connect(m_pSystemMenu, &QMenu::triggered, this,
                [this](QAction* action) { OnSysCommand(action->data().toInt()); });
    }

    setWindowIcon(m_hIcon);

    for (const ButtonImages& b : kButtonImages)
        if (auto* button = qobject_cast<ImageButton*>(GetDlgItem(*this, b.id))) {
            button->SetImage(b.normal, b.hot);
            button->SetFlatStyle(ImageButton::BUTTONSTYLE_SEMIFLAT);
        }
    const std::pair<int, void (CMainDlg::*)()> commands[] = {
        {IDC_OPEN, &CMainDlg::OnOpenPresentation},
        {IDC_SETTINGS, &CMainDlg::OnSettings},
        {IDC_PREVIEW, &CMainDlg::OnPreview},
        {IDC_CONVERT, &CMainDlg::OnConvert},
        {IDC_HELP, &CMainDlg::OnHelp},
        {IDC_EXIT, &CMainDlg::OnExit},
    };
    for (const auto& [id, handler] : commands)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(*this, id)))
            connect(button, &QAbstractButton::clicked, this, handler);
    if (auto* logo = qobject_cast<StaticPicture*>(GetDlgItem(*this, IDC_LOGO)))
        connect(logo, &StaticPicture::clicked, this, &CMainDlg::OnLogo);

    m_pMainImage.reset();
    m_pScreenImage.reset();
    m_nSlideCount = 0;

    // What runs killed before they could remove it left, by their records.
    removeLeftoversOfKilledRuns();
    // Comes before BuildDefaultEffectMovie, so that working files made from here on are known to
    // the next start even if this run is killed.
    RecordWorkingFiles();

    // A failure is reported and the window goes on opening.
    const Result<> still = BuildDefaultEffectMovie(m_settings);
    if (!still.ok())
        AfxMessageBox(
            DesktopWords(Word::appNoSamplePicture, {{"reason", faultWords(still.fault(), kDesktopLanguage)}}));

    m_flash.SubclassDlgItem(IDC_BANNER, this);
    m_flash.SetMovie(QString::fromStdString(bannerMoviePath(m_settings.m_strWorkDir)));
}

void CMainDlg::SetItemText(int id, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(*this, id)))
        label->setText(text);
}

// A presentation that cannot be read leaves the window, the settings and the
// thumbnails as they were: nothing is taken over before the probe succeeded.
void CMainDlg::OnOpenPresentation()
{
    FileDialogRequest request;
    request.defaultExtension = "ppt";
    request.filter = presentationFilter();
    request.directory = OpenDialogFolder();
    request.pathMustExist = true;
    request.fileMustExist = true;
    const std::optional<QString> chosen = TheDesktop().GetOpenFileName(this, request);
    if (!chosen)
        return;
    // The folder is remembered before the probe, so it is kept even when the presentation turns
    // out to be unreadable.
    RememberOpenFolder(QFileInfo(*chosen).absolutePath());

    const std::string path = chosen->toStdString();
    const PresentationProbeResult probe = ProbePresentation(path, m_settings, DesktopOfficeOptions());
    if (!probe.ok()) {
        AfxMessageBox(DesktopWords(probe.problem));
        return;
    }

    m_settings.m_strPptPath = path;
    const QString fileName = QFileInfo(*chosen).fileName();
    // The title ends at the first dot: "talk.v2.pptx" shows "talk", and a name without a dot gives
    // an empty title.
    const qsizetype dot = fileName.indexOf('.');
    m_strFileTitle = dot < 0 ? QString() : fileName.left(dot);
    SetItemText(IDC_FILE_TITLE, m_strFileTitle);
    m_strCountText = DesktopWords(Word::appSlideCount, {{"count", std::to_string(probe.slideCount)}});
    SetItemText(IDC_SLIDE_COUNT, m_strCountText);
    m_settings.m_nMovieWidth = probe.slideWidth;
    m_settings.m_nMovieHeight = probe.slideHeight;
    ShowMovieSize();
    // With a side of 0 the ratios keep their earlier values, which avoids a division by zero. A
    // slide of 960 x 720 gives 1.333 and 0.75.
    if (probe.slideWidth > 0 && probe.slideHeight > 0) {
        m_settings.m_dAspectWH = double(probe.slideWidth) / double(probe.slideHeight);
        m_settings.m_dAspectHW = double(probe.slideHeight) / double(probe.slideWidth);
    }
    m_nSlideCount = probe.slideCount;
    // The maximum grows and is not lowered here: after 30 slides and then 10 it is still at least
    // 30, so DeleteWorkingFiles reaches the images of the longer presentation too. It has to be
    // raised before RecordWorkingFiles, which records up to it.
    if (m_nSlideCount > m_settings.m_nMaxSlideCount)
        m_settings.m_nMaxSlideCount = m_nSlideCount;
    RecordWorkingFiles();

    // A thumbnail that does not decode leaves its view empty.
    m_pMainImage.reset();
    // LoadJpeg leaves its object unchanged when the file is missing, so each opening starts with a
    // new one; a reused object would go on showing the previous presentation.
    m_pMainImage = std::make_unique<CImage>();
    m_pMainImage->LoadJpeg(mainThumbPath(m_settings.m_strWorkDir));
    m_pScreenImage.reset();
    m_pScreenImage = std::make_unique<CImage>();
    m_pScreenImage->LoadJpeg(screenThumbPath(m_settings.m_strWorkDir));
    update();
}

void CMainDlg::OnSettings()
{
    // Before a presentation is opened, the sheet gets a count of 0 and a null picture. The
    // settings are written to the user's file when the sheet returns true.
    if (RunPreferenceSheet(this, m_settings, m_nSlideCount, m_pScreenImage.get())) {
        ShowMovieSize();
        KeepSettings(m_settings);
    }
}

void CMainDlg::ShowMovieSize()
{
    m_strSizeText = QStringLiteral("%1 X %2").arg(m_settings.m_nMovieWidth).arg(m_settings.m_nMovieHeight);
    SetItemText(IDC_MOVIE_SIZE, m_strSizeText);
}

void CMainDlg::OnPreview()
{
    if (m_settings.m_strPptPath.empty()) {
        AfxMessageBox(DesktopWords(Word::appNoPresentation));
        return;
    }
    if (m_settings.IsRebuildNeeded()) {
        CConvertDlg convert(m_settings, this);
        const int result = convert.DoModal();
        // The close box can set this flag while DoModal waits. It is tested before the result,
        // because a cancelled job that is not accepted would otherwise return with the window
        // still open.
        if (m_bCloseAfterCommand) {
            DestroyWindow();
            return;
        }
        if (result != QDialog::Accepted)
            return;
        // Reached after an accepted build alone, so a cancelled one is not remembered as the last
        // build.
        m_settings.RememberLastBuild();
        // A copy saved from the preview gets the page this build would write.
        m_settings.m_pageContent = convert.GetPageContent();
    }
    CPreviewDlg preview(m_settings, this);
    preview.DoModal();
}

void CMainDlg::OnConvert()
{
    if (m_settings.m_strPptPath.empty()) {
        AfxMessageBox(DesktopWords(Word::appNoPresentation));
        return;
    }
    const std::optional<QString> chosen = ChooseMovieFile(this, DesktopWords(Word::appConvertTitle), m_settings);
    if (!chosen)
        return;

    PublishMovie(this, m_settings, *chosen, true);
    // closeEvent may have set the flag while PublishMovie ran, leaving the closing to this
    // command.
    if (m_bCloseAfterCommand)
        DestroyWindow();
}

void CMainDlg::OnHelp()
{
    OpenHelp([] { AfxMessageBox(DesktopWords(Word::appNoHelp)); });
}

void CMainDlg::OnLogo()
{
    TheDesktop().ShellOpen(ProductUrl(), [] {
        AfxMessageBox(DesktopWords(Word::appNoBrowserFor, {{"path", ProductUrl().toStdString()}}));
    });
}

void CMainDlg::OnExit()
{
    DestroyWindow();
}

void CMainDlg::OnSysCommand(int id)
{
    if (id == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CMainDlg::DestroyWindow()
{
    done(QDialog::Rejected);
}

// The close box, Alt+F4 and the window manager's close all end here, through
// the dialog's close handling.
void CMainDlg::done(int result)
{
    // The files go before QDialog::done, which ends the modal loop and lets the caller of DoModal
    // continue.
    DeleteWorkingFiles();
    QDialog::done(result);
}

void CMainDlg::RecordWorkingFiles()
{
    const std::string& folder = m_settings.m_strWorkDir;
    if (!m_bWorkingFilesRecorded) {
        for (const auto path : kWorkingFiles)
            registerCleanupPath(path(folder), CleanupKind::file);
        m_bWorkingFilesRecorded = true;
    }
    // Adds just the images not yet recorded: with 10 recorded and a maximum of 12 it registers 11
    // and 12. The increment comes first because slide numbers start at 1.
    while (m_nRecordedSlides < m_settings.m_nMaxSlideCount)
        registerCleanupPath(slideImagePathIn(folder, ++m_nRecordedSlides), CleanupKind::file);
}

void CMainDlg::DeleteWorkingFiles()
{
    std::error_code ignored;
    for (int32_t i = 1; i <= m_settings.m_nMaxSlideCount; ++i)
        std::filesystem::remove(slideImagePathIn(m_settings.m_strWorkDir, i), ignored);
    for (const auto path : kWorkingFiles)
        std::filesystem::remove(path(m_settings.m_strWorkDir), ignored);
    // Records are dropped after the removal, so a run killed in between still leaves the paths to
    // its next start. Counting down to 0, with the flag cleared below, lets a later
    // RecordWorkingFiles register everything again.
    for (; m_nRecordedSlides > 0; --m_nRecordedSlides)
        forgetCleanupPath(slideImagePathIn(m_settings.m_strWorkDir, m_nRecordedSlides));
    if (m_bWorkingFilesRecorded)
        for (const auto path : kWorkingFiles)
            forgetCleanupPath(path(m_settings.m_strWorkDir));
    m_bWorkingFilesRecorded = false;
}

void DeleteWorkingFilesOfRun(const std::string& workDir)
{
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the fixed files at the end are still tried.
    std::error_code ignored;
    // The slide images by their names: the count of the run is the window's.
    for (const auto& entry : std::filesystem::directory_iterator(imageTempFolder(workDir), ignored)) {
        const std::string name = entry.path().filename().string();
        // "Slide" takes 5 characters and the ending 4, so a name needs 10 to hold a digit.
        // "Slide12.jpg" has 11, which leaves 11 - 9 = 2 characters, "12".
        if (name.size() <= 9 || name.compare(0, 5, "Slide") != 0)
            continue;
        const std::string digits = name.substr(5, name.size() - 9);
        // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, while a
        // ten-digit number may not and would throw.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The path is built again from the number and compared, so a file that merely resembles a
        // slide image, such as one with another ending, stays.
        const std::string path = slideImagePathIn(workDir, std::stoi(digits));
        if (entry.path() == path)
            std::filesystem::remove(path, ignored);
    }
    for (const auto path : kWorkingFiles)
        std::filesystem::remove(path(workDir), ignored);
}

// Returning true swallows the key. The window test limits this to widgets of this window, so
// dialogs opened over it still receive Return and Esc.
bool CMainDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (IsFilteredKey(event))
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this)
            return true;
    return QDialog::eventFilter(watched, event);
}

void CMainDlg::paintEvent(QPaintEvent* event)
{
    // The dialog paints itself first, so that the slide lies on top of its background.
    QDialog::paintEvent(event);
    if (!m_pMainImage || m_pMainImage->IsEmpty())
        return;
    QPainter painter(this);
    CDC dc(painter);
    m_pMainImage->Draw(dc, m_pMainImage->GetImageRect(), ToCRect(m_settings.m_rcMainThumb));
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    for (CConvertDlg* job : findChildren<CConvertDlg*>()) {
        if (!job->isVisible())
            continue;
        // The close is refused for now, because a command further up the call stack is still
        // waiting for this dialog.
        event->ignore();
        // A job that has already ended is closed without the question; answering no leaves a
        // running one, and the window, as they are.
        if (job->IsRunning() && !AfxAskYesNo(DesktopWords(Word::appAskCancelAndQuit)))
            return;
        // Set before the cancel, so that the waiting command finds it whenever it continues.
        m_bCloseAfterCommand = true;
        job->CancelAndClose();
        return;
    }
    QDialog::closeEvent(event);
}

void CMainDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once; the choice arrives later through the triggered connection made in
    // OnInitDialog.
    if (m_pSystemMenu)
        m_pSystemMenu->popup(event->globalPos());
}
