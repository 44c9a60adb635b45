#pragma once
// The program's preferences, stored under its settings path (the registry on
// Windows, a settings file elsewhere). The naming preference is read and
// written only here; its database word is NaamWoord (KorvelindFunctions.h).

#include "common/KorvelindFunctions.h"

#include <QSettings>
#include <QString>

// The settings store of the program ("Dunsmar", "Korvelind 3").
QSettings ProgramSettings();

// A whole number under section/key; defaultValue when it is missing or not a
// number.
int ReadProgramSetting(const QString &section, const QString &key, int defaultValue);
void WriteProgramSetting(const QString &section, const QString &key, int value);

// The stored naming preference: "Naamgeving/Wetenschappelijk" 1 (the default)
// for scientific names, any other number for Dutch names.
TNaamGeving StoredNaamGeving();
void StoreNaamGeving(TNaamGeving naamGeving);
