#pragma once
// Shared by the tests of the two reference views: a requirements database
// built from SQL text with the project's own build tool, and a main window
// started on it.

#include "TestSupport.h"

#include "MainForm.h"
#include "common/VochtIndeling.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <memory>

namespace refviews {

// Writes sql into folder and builds folder/VereistenKorvelind3.sqlite from
// it (protected with the shipped password), with the own-data template
// beside it. Returns an empty text on success, else what went wrong.
inline QString buildRequirements(const QString &folder, const QString &sql)
{
    return buildProgramFolder(folder, sql);
}

// A main window on the databases in folder, without splash or update check.
inline std::unique_ptr<TformMain> startMainWindow(const QString &folder)
{
    MainOptions options;
    options.showSplash = false;
    options.checkForUpdate = false;
    options.applicationPath = folder;
    return std::make_unique<TformMain>(options);
}

// SQL text of a table qVochtIndelingKorvelindNieuw with the given columns
// (by default all of the moisture classification), and of one of its rows.
inline QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

inline QString vochtIndelingTable(QStringList columns = vochtIndelingColumns())
{
    QStringList defs;
    for (const QString &c : columns)
        defs << quoted(c);
    return QStringLiteral("CREATE TABLE qVochtIndelingKorvelindNieuw (%1);\n").arg(defs.join(QStringLiteral(", ")));
}

// values: column name -> SQL literal.
inline QString vochtIndelingRow(const QMap<QString, QString> &values)
{
    QStringList names, literals;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << quoted(it.key());
        literals << it.value();
    }
    return QStringLiteral("INSERT INTO qVochtIndelingKorvelindNieuw (%1) VALUES (%2);\n")
        .arg(names.join(QStringLiteral(", ")), literals.join(QStringLiteral(", ")));
}

} // namespace refviews
