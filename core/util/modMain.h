#pragma once
#include <QString>

class PreviewEntry;

// Application-wide values.
extern QString gAppTitle;
extern QString gDBFile;
extern QString gDBPath;
extern int gCSType;
extern PreviewEntry *gPreview;
extern int gDecPlace;
extern QString gPrintHeadLeft;
extern QString gLoginID;
extern QString LoginUserCode;
extern QString LoginUserName;

// The program's entry: refuses a second instance, then starts. Returns the exit code.
int Main();
// The start-up after Main: true when the login window is up.
bool StartUp();
bool InitApp();
void DestroyApp();
void SetDBPath(const QString &path);
// The local file system path of the database folder (a drive letter resolved).
QString LocalDBPath();
// The program folder joined with a relative path.
QString AppPath(const QString &rel = QString());

QString GetOption(const QString &name, const QString &def);
void GetLoginUserInfo();

// The number a text begins with, 0 for none ("12ab" gives 12) — how stored settings are read.
long long LeadingNumber(const QString &text);
// The decimal number a text begins with ("1.5pt" gives 1.5), 0 for none; found tells which.
double LeadingReal(const QString &text, bool *found = nullptr);

// Names of the settings kept in the registry store.
namespace Setting {
extern const char *const SecEnv;      // "환경설정"
extern const char *const SecConfig;   // "Config"
}

