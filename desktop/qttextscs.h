#pragma once

#include <QTranslator>

// Qt's own texts that its Czech catalogue lacks: the file dialog's type of a
// folder, among others, moved to a context of Qt 6 that the catalogue does
// not know. Installed before Qt's catalogue, which goes first where it has a text.
class QtTextsCs : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
