/*
 * Declarations only: a bool query by name and a styling call for an SSPanel.
 */
#pragma once
#include <QString>

class SSPanel;

bool IsFormLoaded(const QString &name);
void SetTitlePanelStyle(SSPanel *panel);
