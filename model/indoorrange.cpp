/*
 * Reads the current project's indoor temperature bounds from its project properties, then checks a
 * set point against them: any exceeded limit is appended to an event text and 1 is returned, else
 * 0.
 */
#include "model/indoorrange.h"

#include "core/projectlist.h"

namespace {

std::optional<int> projectBound(const QString &projectName, const QString &property)
{
    QString text;
    getProjectProperty(projectName, property, text);
    bool ok = false;
    // Trimmed first, so " 18 " gives 18; text that is not a number fails toInt and leaves that
    // side unbounded.
    const int bound = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return bound;
}

} // namespace

IndoorRange IndoorRange::ofCurrentProject()
{
    IndoorRange range;
    QString projectName;
    // With no current project both bounds stay empty, so appendAlert returns 0.
    if (!getCurrentProjectName(projectName))
        return range;
    range.low = projectBound(projectName, QStringLiteral("indoor_temperature_low"));
    range.high = projectBound(projectName, QStringLiteral("indoor_temperature_high"));
    return range;
}

int IndoorRange::appendAlert(QString &event, int setPoint, const QString &unit) const
{
    // With low 18 and high 26, a set point of 16 appends the lower text with 18 and returns 1, 27
    // appends the upper text, and 20 returns 0.
    if (low && setPoint < *low) {
        event += QStringLiteral(",the lower effective temperature limit(%1%2) has been exceeded").arg(*low).arg(unit);
        return 1;
    }
    if (high && setPoint > *high) {
        event += QStringLiteral(",the upper effective temperature limit(%1%2) has been exceeded").arg(*high).arg(unit);
        return 1;
    }
    return 0;
}

QString temperatureUnitText(int temperatureUnit)
{
    return temperatureUnit > 0 ? QStringLiteral("\u00B0F") : QStringLiteral("\u00B0C");
}
