// The settings sheet ("설정") run by the main window's settings command.
#pragma once

#include "convert/settings.h"

#include <cstdint>

class QWidget;
class CImage;

// Runs the sheet modally over `parent`, starting from `settings`; on OK copies
// the pages' values into `settings` by the sheet's rules and returns true; any
// other ending changes nothing and returns false.
bool RunPreferenceSheet(QWidget* parent, AppSettings& settings, int32_t slideCount, const CImage* screenImage);
