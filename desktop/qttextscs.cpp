#include "qttextscs.h"

namespace {

constexpr struct
{
    const char *context;
    const char *source;
    const char *text;
} Texts[] = {
    // Qt's file dialog: the type column and the side bar's root; the same words as its Qt 5 catalogue.
    {"QAbstractFileIconProvider", "Folder", "Složka"},
    {"QAbstractFileIconProvider", "Drive", "Disková jednotka"},
    {"QAbstractFileIconProvider", "Unknown", "Neznámý"},
};

} // namespace

QString QtTextsCs::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    for (const auto &entry : Texts) {
        if (qstrcmp(entry.context, context) == 0 && qstrcmp(entry.source, sourceText) == 0)
            return QString::fromUtf8(entry.text);
    }
    return {};
}
