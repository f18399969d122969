/*
 * Scales the template's size to pixels by the base units of its own font, and touches the page
 * only once the template has loaded.
 */
#include "ui/property_page.h"

#include "ui/dialog_builder.h"

#include <QWidget>

bool PreparePropertyPage(QWidget& page, int templateId)
{
    const auto dialog = LoadDialogTemplate(templateId);
    if (!dialog)
        return false;
    page.setFixedSize(MapDialogRect(QRect(QPoint(0, 0), dialog->size), TemplateBaseUnits(*dialog)).size());
    page.setWindowTitle(dialog->caption);
    page.setFont(TemplateFont(dialog->fontFace, dialog->fontPoints));
    return true;
}
