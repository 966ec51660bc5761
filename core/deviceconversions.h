#pragma once
// The small conversions the device panels apply to what devices report: text fields of received frames,
// temperatures between the two units, and the numbers and shapes of device texts. No storage here.

#include <QString>
#include <QtGlobal>

// Copies a text field of a received frame into dst without a terminator (callers clear dst, length + 1 bytes).
// A field of nothing but 0xFF counts as empty. With printableOnly the copy stops at the first byte outside
// 0x20..0x7E and answers its index; otherwise, or when every byte was copied, it answers 0.
int copyDeviceText(char *dst, const quint8 *src, int length, bool printableOnly);

// Rounded to the nearest degree, halves away from zero.
int celsiusToFahrenheit(int celsius);
int fahrenheitToCelsius(int fahrenheit);

// True when the text holds exactly eight non-empty pieces between dashes.
bool hasEightDashFields(QString text);
bool isAsciiDigit(char c);
// The first number of the form d.d found in the text (up to two digits on each side of the point); 0 when none.
float parseDecimalNumber(const QString &text);
