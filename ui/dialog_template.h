// A dialog template as data: caption, font, size and controls in dialog
// units, read from the JSON files embedded from ui/res/dialogs.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    ImageButton,
    LinkButton,
    ColorButton,
    Text,
    Picture,
    Icon,
    GroupBox,
    BlackFrame,
    ProgressBar,
    CheckBox,
    RadioButton,
    Edit,
    Slider,
    Flash,
};

// The Flash player control's initial properties, as a template states them;
// the defaults are the control's own.
struct FlashProperties {
    QString quality = "High";
    QString scale = "ShowAll";
    QString windowMode = "Window";
    QString scriptAccess = "always";
    bool playing = true;
    bool loop = true;
    bool menu = true;
};

struct TemplateControl {
    int id = -1;  // -1: a static control that no code addresses
    ControlKind kind = ControlKind::Text;
    QRect rect;  // dialog units
    QString text;
    QStringList style;
    int resource = 0;  // bitmap or icon id, 0 for none
    FlashProperties flash;

    bool HasStyle(const QString& flag) const { return style.contains(flag); }
};

struct DialogTemplate {
    int id = 0;
    QString caption;
    QString fontFace;
    int fontPoints = 9;
    QSize size;  // dialog units
    QStringList style;
    std::vector<TemplateControl> controls;

    bool HasStyle(const QString& flag) const { return style.contains(flag); }
};

std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json);

// The template with this resource id; nullopt when there is none.
std::optional<DialogTemplate> LoadDialogTemplate(int id);
