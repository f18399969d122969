// What a settings page takes from its dialog template before its controls
// exist: the size the sheet makes room for, the caption its tab shows and
// the font of the sheet.
#pragma once

class QWidget;

// False when there is no template with this id.
bool PreparePropertyPage(QWidget& page, int templateId);
