#include "devicelink/messagerecords.h"

#include <type_traits>

// Ten 32-bit integers and the reception time in 64 bits, which outlives the year 2038.
static_assert(sizeof(universalSwitchMessage) == 10 * 4 + 8, "ten 32-bit integers and a 64-bit time");
static_assert(std::is_trivially_copyable<universalSwitchMessage>::value, "copied by value");

void registerMessageRecordTypes()
{
    qRegisterMetaType<universalSwitchMessage>("universalSwitchMessage");
    qRegisterMetaType<messageRecord>("messageRecord");
}
