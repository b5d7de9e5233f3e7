#pragma once
#include <QString>
#include <functional>

// The program's one print entry. Its class belongs to the grid services; the start-up makes
// it through the factory that main() registers, so the core never includes the grid.
class PreviewEntry
{
public:
    virtual ~PreviewEntry() = default;
    virtual void SetAppName(const QString &name) = 0;
    virtual QString AppName() const = 0;
};

using PreviewFactory = std::function<PreviewEntry *()>;
void RegisterPreviewFactory(PreviewFactory factory);
PreviewEntry *CreatePreviewEntry();

// The common grid style switches, read by the window style and the grid design.
extern bool gSpreadShadow;
extern int gSubTotalMode;
