/*
 * One table of fields drives both directions: saving walks it and turns each setting into text
 * under its key, and loading walks it again and parses the text back with its checks. Loading
 * works on a copy that replaces the caller's settings after the last key has passed, so a bad
 * value never leaves them half changed. Both writers take their path from WritableFile, which
 * moves an unreadable file aside, and both readers ask IsReadable before they use a value. The
 * dialogs' folders share the file through the single-value calls and stay outside the table.
 */
#include "ui/kept_settings.h"

#include "convert/color_value.h"
#include "ui/desktop_words.h"
#include "ui/open_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>

namespace {

// One kept setting: its key, how it is written and how it is read back; a
// read that fails leaves the field alone and says so.
struct KeptField {
    const char* key;
    std::function<QString(const AppSettings&)> write;
    std::function<bool(const QString&, AppSettings&)> read;
};

// Both bounds are inclusive, and `field` is written after the last test: with bounds 0 and 1, "1"
// is stored, while "2", "yes" and an empty text return false and leave the field as it was.
bool ReadNumber(const QString& text, int lowest, int highest, int32_t& field)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return false;
    field = value;
    return true;
}

// The lambdas capture a pointer to a member, not an object, so one entry serves whichever
// AppSettings it is given. The key is kept as a bare pointer and has to outlive the entry, as a
// string literal does.
KeptField Number(const char* key, int32_t AppSettings::*field, int lowest, int highest)
{
    return {key, [field](const AppSettings& s) { return QString::number(s.*field); },
            [field, lowest, highest](const QString& text, AppSettings& s) {
                return ReadNumber(text, lowest, highest, s.*field);
            }};
}

// Writing and reading share these words: the reader compares the text with the name of each
// player, so changing a word here makes files that hold the old one unreadable.
const char* PlayerName(PagePlayer player)
{
    switch (player) {
    case PagePlayer::plugin:
        return "plugin";
    case PagePlayer::ruffle:
        return "ruffle";
    case PagePlayer::inlined:
        break;
    }
    return "inline";
}

// Built at the first call and shared from then on. IsOurKey searches the same table, so an entry
// added here is at once saved, loaded and recognised as ours.
const std::vector<KeptField>& Fields()
{
    static const std::vector<KeptField> fields = {
        Number("Screen/Corner", &AppSettings::m_nNavCorner, navTopLeft, navBottomRight),
        Number("Screen/ShowNavButtons", &AppSettings::m_bShowNavButtons, 0, 1),
        Number("Screen/ShowPageCount", &AppSettings::m_bShowPageCount, 0, 1),
        Number("Screen/KeyNavigation", &AppSettings::m_bKeyNavigation, 0, 1),
        {"Screen/ArrowColor",
         [](const AppSettings& s) {
             // The text is in red, green, blue order however the colour is packed: 255, 128, 0
             // gives 0xFF8000 and "#FF8000". Padding to six digits keeps the length the reader
             // insists on.
             const ColorParts c = splitColor(s.m_clrArrow);
             return QStringLiteral("#%1").arg((c.red << 16) | (c.green << 8) | c.blue, 6, 16, QChar('0')).toUpper();
         },
         [](const QString& text, AppSettings& s) {
             bool ok = false;
             // The length is tested too because toUInt takes shorter numbers: "#FFF" parses but
             // has 4 characters, not 7. The casts below keep the low byte, so 0xFF8000 >> 8 =
             // 0xFF80 becomes 0x80.
             const uint rgb = text.mid(1).toUInt(&ok, 16);
             if (text.size() != 7 || !text.startsWith('#') || !ok)
                 return false;
             s.m_clrArrow = joinColor({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
             return true;
         }},
        Number("Transition/Effect", &AppSettings::m_nEffect, effectSlideFromLeft, effectDeck),
        {"Transition/Frames", [](const AppSettings& s) { return QString::number(s.m_nEffectFrames); },
         [](const QString& text, AppSettings& s) {
             int32_t frames = 0;
             // The count has to be even as well as within 2 to 20: "7" passes the range and is
             // refused for its remainder of 1.
             if (!ReadNumber(text, 2, 20, frames) || frames % 2)
                 return false;
             s.m_nEffectFrames = frames;
             return true;
         }},
        Number("Transition/Sound", &AppSettings::m_nEffectSound, effectSound1, effectSoundNone),
        Number("Transition/SkipHidden", &AppSettings::m_bSkipHidden, 0, 1),
        Number("Transition/BuildSteps", &AppSettings::m_bBuildSteps, 0, 1),
        {"Transition/Page", [](const AppSettings& s) { return QString(PlayerName(s.m_pagePlayer)); },
         [](const QString& text, AppSettings& s) {
             for (const PagePlayer player : {PagePlayer::inlined, PagePlayer::ruffle, PagePlayer::plugin})
                 if (text == PlayerName(player)) {
                     s.m_pagePlayer = player;
                     return true;
                 }
             return false;
         }},
    };
    return fields;
}

// The keys of the dialogs' folders, which are ours too.
bool IsOurKey(const QString& key)
{
    if (key == "OpenDialog/Folder" || key == "SaveDialog/Folder")
        return true;
    for (const KeptField& field : Fields())
        if (key == field.key)
            return true;
    return false;
}

// The file readable as ours: parsed without error, and holding some key of
// ours unless it is empty.
bool IsReadable(const QSettings& file)
{
    if (file.status() != QSettings::NoError)
        return false;
    const QStringList keys = file.allKeys();
    // No keys can mean an empty or absent file, which is fine to use, or content from which no key
    // could be read, which the size test refuses.
    if (keys.isEmpty())
        return QFileInfo(file.fileName()).size() == 0 || !QFileInfo::exists(file.fileName());
    for (const QString& key : keys)
        if (IsOurKey(key))
            return true;
    return false;
}

// The file to write, a damaged one moved aside first so that the settings
// written now are read back next time.
std::optional<QString> WritableFile()
{
    const QString path = UserConfigFile();
    if (path.isEmpty())
        return std::nullopt;
    if (QFileInfo::exists(path) && !IsReadable(QSettings(path, QSettings::IniFormat))) {
        // An earlier .bad file has to go first, because QFile::rename does not overwrite an
        // existing file.
        QFile::remove(path + ".bad");
        QFile::rename(path, path + ".bad");
    }
    return path;
}

}  // namespace

std::optional<QString> LoadKeptSettings(AppSettings& settings)
{
    const QString path = UserConfigFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const QSettings file(path, QSettings::IniFormat);
    const QString unreadable = DesktopWords(Word::appSettingsUnreadable, {{"path", path.toStdString()}});
    if (!IsReadable(file))
        return unreadable;
    AppSettings kept = settings;
    for (const KeptField& field : Fields()) {
        const QVariant value = file.value(field.key);
        // An absent key gives an invalid value and is skipped, while a key that is present but
        // refused by its reader rejects the whole file.
        if (value.isValid() && !field.read(value.toString().trimmed(), kept))
            return unreadable;
    }
    settings = kept;
    return std::nullopt;
}

void KeepSettings(const AppSettings& settings)
{
    const std::optional<QString> path = WritableFile();
    if (!path)
        return;
    QSettings file(*path, QSettings::IniFormat);
    for (const KeptField& field : Fields())
        file.setValue(field.key, field.write(settings));
    // Writes the staged values now; keys outside the table, such as the dialogs' folders, stay in
    // the file.
    file.sync();
}

QString ReadKeptValue(const char* key)
{
    const QString path = UserConfigFile();
    if (path.isEmpty())
        return {};
    const QSettings file(path, QSettings::IniFormat);
    return IsReadable(file) ? file.value(key).toString() : QString();
}

// If this call is the first to meet a damaged file, that file is moved aside here, and the new one
// starts with this value alone.
void KeepValue(const char* key, const QString& value)
{
    const std::optional<QString> path = WritableFile();
    if (!path)
        return;
    QSettings file(*path, QSettings::IniFormat);
    file.setValue(key, value);
    file.sync();
}
