#pragma once

class QWidget;

// The login window's background picture.
void LoadLoginBG(QWidget *window);
