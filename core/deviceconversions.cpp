/*
 * Small conversions of what devices report: copying frame text fields, converting temperatures
 * with rounding, and reading the shape and number held in a device text. Each function stands
 * alone and shares no state.
 */
#include "core/deviceconversions.h"

#include <QByteArray>

#include <cmath>
#include <cstring>

int copyDeviceText(char *dst, const quint8 *src, int length, bool printableOnly)
{
    if (length <= 0)
        return 0;
    // Devices fill an unset text field with 0xFF.
    bool allFF = true;
    // The scan stops at the first byte that is not 0xFF.
    for (int i = 0; i < length && allFF; ++i)
        allFF = src[i] == 0xFF;
    if (allFF)
        return 0;
    for (int i = 0; i < length; ++i) {
        if (printableOnly && (src[i] < 0x20 || src[i] > 0x7E))
            return i;
        dst[i] = static_cast<char>(src[i]);
    }
    return 0;
}

int celsiusToFahrenheit(int celsius)
{
    // Example: 37 °C gives 98.6, rounded to 99; 100 °F gives 37.78, rounded to 38.
    return static_cast<int>(std::lround(celsius * 1.8 + 32.0));
}

int fahrenheitToCelsius(int fahrenheit)
{
    return static_cast<int>(std::lround((fahrenheit - 32) * 5.0 / 9.0));
}

bool hasEightDashFields(QString text)
{
    int count = 0;
    int dash;
    while ((dash = text.indexOf('-')) >= 0) {
        // A dash at the start, or two dashes together, adds no piece, so "a--b" counts 2.
        if (dash > 0)
            ++count;
        text = text.mid(dash + 1);
    }
    if (!text.isEmpty())
        ++count;
    return count == 8;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

float parseDecimalNumber(const QString &text)
{
    char work[128];
    std::memset(work, 0, sizeof work);
    const QByteArray utf8 = text.toUtf8();
    // At most 127 bytes are copied, so work[127] stays 0 and the read of work[point + 1] stays
    // inside the buffer.
    std::memcpy(work, utf8.constData(), static_cast<size_t>(qMin(utf8.size(), 127)));

    for (int point = 1; point < 127; ++point) {
        if (work[point] != '.' || !isAsciiDigit(work[point - 1]) || !isAsciiDigit(work[point + 1]))
            continue;
        int start = point - 1;
        // Example: "123.456" has its point at 3, so start is 1 and end is 6, giving "23.45".
        if (start > 0 && isAsciiDigit(work[start - 1]))
            --start;
        int end = point + 2;
        if (end < 127 && isAsciiDigit(work[end]))
            ++end;
        return QByteArray(work + start, end - start).toFloat();
    }
    return 0.0f;
}
