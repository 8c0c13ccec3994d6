// Message boxes for benchmarks: what would be shown goes to standard error, and nothing waits.
#pragma once

#include "preview/MessageBoxes.h"

#include <QStringList>

#include <cstdio>

namespace lbl::bench {

class SilentBoxes : public lbl::preview::MessageBoxes
{
public:
    void showError(const QString&, const QString& text) override { note(text); }
    void showPlain(const QString&, const QString& text) override { note(text); }
    void showEngineErrors(const QString&, const QStringList& errors) override
    {
        ++engineBoxes;
        note(errors.join('\n'));
    }
    Answer ask(const QString&, const QString&) override { return Answer::Cancel; }

    int engineBoxes = 0;
    bool quiet = false;

private:
    void note(const QString& text) const
    {
        if (!quiet) {
            std::fprintf(stderr, "engine: %s\n", qPrintable(text.left(300)));
        }
    }
};

} // namespace lbl::bench
