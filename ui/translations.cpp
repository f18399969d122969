/*
 * Switches the default locale to Korean and installs Qt's catalogue, then undoes both on
 * destruction; the application object must exist throughout.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

ProgramTranslations::ProgramTranslations() : m_pQt(std::make_unique<QTranslator>())
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // m_previousLocale, default-constructed before this body runs, already holds the old default
    // for the destructor.
    QLocale::setDefault(korean);
    // "qt_ko" names the catalogues of every module (qtbase_ko, ...).
    m_bLoaded = m_pQt->load(korean, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                QCoreApplication::installTranslator(m_pQt.get());
}

ProgramTranslations::~ProgramTranslations()
{
    if (m_bLoaded)
        QCoreApplication::removeTranslator(m_pQt.get());
    QLocale::setDefault(m_previousLocale);
}
