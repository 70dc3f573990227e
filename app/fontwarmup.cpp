#include "fontwarmup.h"

#include <QFontDatabase>
#include <QStringList>

// Qt's font database is thread-safe; the first caller pays for fontconfig's set-up and the font list.
FontWarmUp::FontWarmUp() : m_worker([] { QFontDatabase::families(); }) {}

FontWarmUp::~FontWarmUp() { m_worker.join(); }
