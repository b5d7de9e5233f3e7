/*
 * Leaves the login window's background unchanged.
 */
#include "core/modCompileEnv.h"

void LoadLoginBG(QWidget *) {}
