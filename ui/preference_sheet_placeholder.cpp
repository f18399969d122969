// Stands in for the settings sheet until it is built: says so and changes
// nothing.
#include "ui/preference_sheet.h"

#include "ui/message_box.h"

bool RunPreferenceSheet(QWidget*, AppSettings&, int32_t, const CImage*)
{
    AfxMessageBox(QString::fromUtf8("설정 화면을 열 수 없습니다."));
    return false;
}
