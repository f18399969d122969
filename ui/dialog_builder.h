// Builds a widget's child controls from a dialog template: sizes and places
// them in pixels by the template font's dialog units, names each control by
// its id so that code and tests find it, and gives the host the template's
// caption, font and client size.
#pragma once

#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

class QWidget;

// The Flash player control of a template is a placeholder widget carrying
// the initial properties; the dialog that owns it puts the player in its
// place (CShockwaveFlash::SubclassDlgItem).
constexpr const char* kFlashPlaceholderProperty = "slidoraFlashPlaceholder";

bool BuildFromTemplate(QWidget& host, const DialogTemplate& dialog);
// False when there is no template with this id.
bool BuildFromTemplate(QWidget& host, int templateId);

// The base units of the template's font.
DialogBaseUnits TemplateBaseUnits(const DialogTemplate& dialog);

// The direct child control with this id, or null.
QWidget* GetDlgItem(const QWidget& host, int id);

// The template properties stored on a Flash placeholder.
FlashProperties FlashPropertiesOf(const QWidget& placeholder);
