/*
 * Builds a dialog or page from its template: window style, font and size first, then one child
 * widget per control. BuildFromTemplate sends each control through MakeControl, places it in
 * pixels and names it by its id, which is how GetDlgItem finds it later. Flash controls start as
 * plain placeholder widgets whose settings travel as dynamic properties and are read back by
 * FlashPropertiesOf. The widgets belong to the host, which deletes them.
 */
#include "ui/dialog_builder.h"

#include "ui/color_button.h"
#include "ui/image_button.h"
#include "ui/link_button.h"
#include "ui/resources.h"
#include "ui/static_picture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Without SS_NOPREFIX an "&" marks the next character and "&&" is a plain "&".
QString WithoutPrefixMarks(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // The mark is stepped over and the next character copied unexamined, so the second "&" of
        // a pair survives: "R&&D &Go" gives "R&D Go". A lone "&" at the end is dropped.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return out;
}

QWidget* MakeText(QWidget& host, const TemplateControl& c)
{
    auto* label = new QLabel(c.HasStyle("no-prefix") ? c.text : WithoutPrefixMarks(c.text), &host);
    // Keeps the label from reading template text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Qt::Alignment align = Qt::AlignLeft;
    if (c.HasStyle("center"))
        align = Qt::AlignHCenter;
    else if (c.HasStyle("right"))
        align = Qt::AlignRight;
    label->setAlignment(align | Qt::AlignTop);
    return label;
}

QWidget* MakePicture(QWidget& host, const TemplateControl& c)
{
    auto* picture = new StaticPicture(&host);
    picture->setPixmap(LoadBitmapResource(c.resource));
    picture->setAlignment(c.HasStyle("center-image") ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    if (c.HasStyle("border")) {
        picture->setFrameStyle(QFrame::Box | QFrame::Plain);
        picture->setLineWidth(1);
    }
    picture->SetNotify(c.HasStyle("notify"));
    return picture;
}

QWidget* MakeIcon(QWidget& host, const TemplateControl& c)
{
    auto* label = new QLabel(&host);
    // Icons are drawn at 32 x 32, and BuildFromTemplate gives the control that same size whatever
    // its template rectangle says.
    label->setPixmap(LoadIconResource(c.resource).pixmap(32, 32));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* MakeBlackFrame(QWidget& host)
{
    auto* frame = new QFrame(&host);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    // A plain frame is drawn in the WindowText colour, so that is the palette entry to set to
    // black.
    palette.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(palette);
    return frame;
}

// The frame line runs through the middle of the title, which sits on it
// near the left end, as group boxes of this kind of dialog look.
QWidget* MakeGroupBox(QWidget& host, const TemplateControl& c)
{
    auto* box = new QGroupBox(WithoutPrefixMarks(c.text), &host);
    // The metrics are those of the template font, as BuildFromTemplate sets the host's font before
    // it makes the controls. A font 16 pixels high gives a top margin of 8.
    const int half = box->fontMetrics().height() / 2;
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 2px groove palette(mid); margin-top: %1px; }"
                                      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                      " left: 7px; top: 0px; padding: 0px; }")
                           .arg(half));
    return box;
}

QWidget* MakeEdit(QWidget& host, const TemplateControl& c)
{
    auto* edit = new QLineEdit(c.text, &host);
    // The pattern also accepts an empty field and sets no limit on length, so code that reads the
    // number must deal with both.
    if (c.HasStyle("digits"))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

QWidget* MakeSlider(QWidget& host, const TemplateControl& c)
{
    auto* slider = new QSlider(Qt::Horizontal, &host);
    // A starting range; the owner may set its own, as the transition page does with 1 to 10.
    slider->setRange(0, 100);
    if (c.HasStyle("auto-ticks")) {
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
    }
    return slider;
}

QWidget* MakeFlashPlaceholder(QWidget& host, const TemplateControl& c)
{
    auto* placeholder = new QWidget(&host);
    placeholder->setProperty(kFlashPlaceholderProperty, true);
    // FlashPropertiesOf reads these back by the same names, so a rename must be made in both
    // places.
    placeholder->setProperty("flash.quality", c.flash.quality);
    placeholder->setProperty("flash.scale", c.flash.scale);
    placeholder->setProperty("flash.windowMode", c.flash.windowMode);
    placeholder->setProperty("flash.scriptAccess", c.flash.scriptAccess);
    placeholder->setProperty("flash.playing", c.flash.playing);
    placeholder->setProperty("flash.loop", c.flash.loop);
    placeholder->setProperty("flash.menu", c.flash.menu);
    return placeholder;
}

QWidget* MakePushButton(QWidget& host, const TemplateControl& c, bool isDefault)
{
    auto* button = new QPushButton(WithoutPrefixMarks(c.text), &host);
    button->setDefault(isDefault);
    // OK and Cancel are wired here only when the host is a dialog; on a page the two ids get no
    // action. accept and reject are virtual, so a dialog's own override runs.
    if (auto* dialog = qobject_cast<QDialog*>(&host)) {
        if (c.id == IDOK)
            QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
        else if (c.id == IDCANCEL)
            QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    return button;
}

QWidget* MakeImageButton(QWidget& host, const TemplateControl& c)
{
    auto* button = new ImageButton(&host);
    // Resource 0 leaves the button without a picture until its owner sets one.
    if (c.resource)
        button->SetImage(c.resource);
    if (c.HasStyle("flat"))
        button->SetFlatStyle(ImageButton::BUTTONSTYLE_SEMIFLAT);
    return button;
}

QWidget* MakeControl(QWidget& host, const TemplateControl& c)
{
    switch (c.kind) {
    case ControlKind::PushButton:
        return MakePushButton(host, c, false);
    case ControlKind::DefaultPushButton:
        return MakePushButton(host, c, true);
    case ControlKind::ImageButton:
        return MakeImageButton(host, c);
    case ControlKind::LinkButton: {
        auto* link = new LinkButton(&host);
        link->setText(c.text);
        return link;
    }
    case ControlKind::ColorButton:
        return new ColorButton(&host);
    case ControlKind::Text:
        return MakeText(host, c);
    case ControlKind::Picture:
        return MakePicture(host, c);
    case ControlKind::Icon:
        return MakeIcon(host, c);
    case ControlKind::GroupBox:
        return MakeGroupBox(host, c);
    case ControlKind::BlackFrame:
        return MakeBlackFrame(host);
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(&host);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(WithoutPrefixMarks(c.text), &host);
    case ControlKind::RadioButton:
        return new QRadioButton(WithoutPrefixMarks(c.text), &host);
    case ControlKind::Edit:
        return MakeEdit(host, c);
    case ControlKind::Slider:
        return MakeSlider(host, c);
    case ControlKind::Flash:
        return MakeFlashPlaceholder(host, c);
    }
    // Reached for a kind outside the list; the null makes BuildFromTemplate give up.
    return nullptr;
}

void ApplyWindowStyle(QWidget& host, const DialogTemplate& dialog)
{
    // A page lives inside its parent: the flags below would turn it into a window of its own.
    if (dialog.HasStyle("child"))
        return;
    // CustomizeWindowHint turns off the default title bar hints, so the ones added below decide
    // what the frame shows.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dialog.HasStyle("caption"))
        flags |= Qt::WindowTitleHint;
    if (dialog.HasStyle("sysmenu"))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    host.setWindowFlags(flags);
    host.setWindowTitle(dialog.caption);
}

}  // namespace

DialogBaseUnits TemplateBaseUnits(const DialogTemplate& dialog)
{
    return TemplateFontBaseUnits(dialog.fontFace, dialog.fontPoints);
}

bool BuildFromTemplate(QWidget& host, const DialogTemplate& dialog)
{
    const QFont font = TemplateFont(dialog.fontFace, dialog.fontPoints);
    const DialogBaseUnits units = TemplateBaseUnits(dialog);
    ApplyWindowStyle(host, dialog);
    host.setFont(font);
    host.setFixedSize(MapDialogRect(QRect(QPoint(0, 0), dialog.size), units).size());

    // Radio buttons are exclusive within a group, which starts at a button
    // with the "group" style and runs to the next one.
    QButtonGroup* radios = nullptr;
    for (const TemplateControl& c : dialog.controls) {
        QWidget* control = MakeControl(host, c);
        // Controls made before this one stay on the host, so after false the host is left partly
        // built.
        if (!control)
            return false;
        // A negative id leaves the control unnamed, so GetDlgItem cannot find it.
        if (c.id >= 0)
            control->setObjectName(QString::number(c.id));
        control->setGeometry(MapDialogRect(c.rect, units));
        if (c.kind == ControlKind::Icon)
            control->resize(32, 32);
        // A group box only frames its neighbours: it never covers them or
        // takes their clicks, wherever it stands in the template.
        if (c.kind == ControlKind::GroupBox) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
            control->lower();
        }
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            // A first radio button without the style opens a group too. Buttons marked group,
            // plain, plain, group, plain fall into one set of three and one of two.
            if (c.HasStyle("group") || !radios) {
                radios = new QButtonGroup(&host);
                radios->setObjectName(QStringLiteral("group") + QString::number(c.id));
            }
            radios->addButton(radio, c.id);
        }
        // A child added to a host that is already on screen stays hidden until it is shown.
        control->show();
    }
    return true;
}

bool BuildFromTemplate(QWidget& host, int templateId)
{
    const auto dialog = LoadDialogTemplate(templateId);
    // The load is tested first, so a template that could not be loaded returns false with the host
    // untouched.
    return dialog && BuildFromTemplate(host, *dialog);
}

QWidget* GetDlgItem(const QWidget& host, int id)
{
    // Looks at direct children only, so a page nested in the host may reuse an id. Gives null when
    // no child has it, which callers must check.
    return host.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

FlashProperties FlashPropertiesOf(const QWidget& placeholder)
{
    // A property that was not set reads as an empty string or false, so the result means something
    // just for a widget made by MakeFlashPlaceholder.
    FlashProperties p;
    p.quality = placeholder.property("flash.quality").toString();
    p.scale = placeholder.property("flash.scale").toString();
    p.windowMode = placeholder.property("flash.windowMode").toString();
    p.scriptAccess = placeholder.property("flash.scriptAccess").toString();
    p.playing = placeholder.property("flash.playing").toBool();
    p.loop = placeholder.property("flash.loop").toBool();
    p.menu = placeholder.property("flash.menu").toBool();
    return p;
}
