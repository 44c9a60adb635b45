#include "ProgramSettings.h"

#include <QVariant>

namespace {

const QString NaamgevingSection = QStringLiteral("Naamgeving");
const QString NaamgevingKey = QStringLiteral("Wetenschappelijk");

} // namespace

QSettings ProgramSettings()
{
    return QSettings(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
}

int ReadProgramSetting(const QString &section, const QString &key, int defaultValue)
{
    const QVariant value = ProgramSettings().value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

void WriteProgramSetting(const QString &section, const QString &key, int value)
{
    ProgramSettings().setValue(section + QLatin1Char('/') + key, QString::number(value));
}

TNaamGeving StoredNaamGeving()
{
    return ReadProgramSetting(NaamgevingSection, NaamgevingKey, 1) == 1 ? ngWetenschappelijk : ngNederlands;
}

void StoreNaamGeving(TNaamGeving naamGeving)
{
    WriteProgramSetting(NaamgevingSection, NaamgevingKey, naamGeving == ngWetenschappelijk ? 1 : 0);
}
