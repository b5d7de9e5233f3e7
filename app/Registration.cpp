#include "core/AppStart.h"

// Each business subsystem adds its windows here as it is built.
void RegisterBusinessWindows()
{
}
