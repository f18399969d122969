/*
 * Turns the JSON text of a dialog into a DialogTemplate, either from bytes the caller holds or
 * from an embedded resource found by id. LoadDialogTemplate only fetches the bytes;
 * ParseDialogTemplate does the reading and hands the parts of a control to small readers. A
 * missing or mistyped optional value falls back to a default, while a bad dialog size, control
 * kind or rectangle rejects the whole template, so a caller never gets half a dialog.
 */
#include "ui/dialog_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

// A kind without a row here can't be named in a template: KindNamed finds nothing and the parse
// fails.
const std::pair<const char*, ControlKind> kKinds[] = {
    {"button", ControlKind::PushButton},
    {"default-button", ControlKind::DefaultPushButton},
    {"image-button", ControlKind::ImageButton},
    {"link-button", ControlKind::LinkButton},
    {"color-button", ControlKind::ColorButton},
    {"text", ControlKind::Text},
    {"picture", ControlKind::Picture},
    {"icon", ControlKind::Icon},
    {"group", ControlKind::GroupBox},
    {"black-frame", ControlKind::BlackFrame},
    {"progress", ControlKind::ProgressBar},
    {"check", ControlKind::CheckBox},
    {"radio", ControlKind::RadioButton},
    {"edit", ControlKind::Edit},
    {"slider", ControlKind::Slider},
    {"flash", ControlKind::Flash},
};

std::optional<ControlKind> KindNamed(const QString& name)
{
    for (const auto& [text, kind] : kKinds)
        if (name == QLatin1String(text))
            return kind;
    return std::nullopt;
}

// The four numbers are x, y, width and height, not two corners: [7, 7, 50, 14] spans x from 7 up
// to 57.
std::optional<QRect> ReadRect(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return std::nullopt;
    for (const auto& v : a)
        if (!v.isDouble())
            return std::nullopt;
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QStringList ReadStyle(const QJsonValue& value)
{
    QStringList flags;
    for (const auto& v : value.toArray())
        flags << v.toString();
    return flags;
}

// Each field's own initial value is passed as the fallback, so {"loop": false} changes loop alone,
// and a control with no flash object gets the struct's defaults.
FlashProperties ReadFlash(const QJsonObject& o)
{
    FlashProperties p;
    p.quality = o.value("quality").toString(p.quality);
    p.scale = o.value("scale").toString(p.scale);
    p.windowMode = o.value("windowMode").toString(p.windowMode);
    p.scriptAccess = o.value("scriptAccess").toString(p.scriptAccess);
    p.playing = o.value("playing").toBool(p.playing);
    p.loop = o.value("loop").toBool(p.loop);
    p.menu = o.value("menu").toBool(p.menu);
    return p;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    DialogTemplate t;
    t.id = root.value("id").toInt();
    t.caption = root.value("caption").toString();
    const QJsonObject font = root.value("font").toObject();
    t.fontFace = font.value("face").toString();
    t.fontPoints = font.value("points").toInt(t.fontPoints);
    const QJsonArray size = root.value("size").toArray();
    // A missing size reads as an empty array and fails here too.
    if (size.size() != 2)
        return std::nullopt;
    t.size = QSize(size[0].toInt(), size[1].toInt());
    t.style = ReadStyle(root.value("style"));

    for (const auto& value : root.value("controls").toArray()) {
        const QJsonObject o = value.toObject();
        const auto kind = KindNamed(o.value("kind").toString());
        const auto rect = ReadRect(o.value("rect"));
        if (!kind || !rect)
            return std::nullopt;
        TemplateControl c;
        // A control without an id gets -1, the mark of a static control, rather than toInt's usual
        // 0.
        c.id = o.value("id").toInt(-1);
        c.kind = *kind;
        c.rect = *rect;
        c.text = o.value("text").toString();
        c.style = ReadStyle(o.value("style"));
        c.resource = o.value("resource").toInt(0);
        c.flash = ReadFlash(o.value("flash").toObject());
        t.controls.push_back(std::move(c));
    }
    return t;
}

std::optional<DialogTemplate> LoadDialogTemplate(int id)
{
    QFile file(QStringLiteral(":/dialogs/%1.json").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseDialogTemplate(file.readAll());
}
