#include "core/forms/PreviewEntry.h"

bool gSpreadShadow = false;
int gSubTotalMode = 0;

namespace {
// Used until the grid services register theirs: keeps the name, prints nothing.
class BarePreviewEntry : public PreviewEntry
{
public:
    void SetAppName(const QString &name) override { m_name = name; }
    QString AppName() const override { return m_name; }

private:
    QString m_name;
};

PreviewFactory &factory()
{
    static PreviewFactory f;
    return f;
}
}

void RegisterPreviewFactory(PreviewFactory f) { factory() = std::move(f); }

PreviewEntry *CreatePreviewEntry()
{
    if (factory())
        return factory()();
    return new BarePreviewEntry;
}
