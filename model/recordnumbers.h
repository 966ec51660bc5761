#pragma once
// The numbers of a plain device record, kept without its texts. A session keeps the state a device last told beside
// its record, and a hotel has tens of thousands of sessions: a second whole record each would hold the record's
// texts, most of its size, twice. A record's numbers come before its texts, which are the record's own.

#include <cstddef>
#include <cstring>
#include <type_traits>

template <typename Record, std::size_t TextsAt> class RecordNumbers
{
    static_assert(std::is_trivially_copyable<Record>::value, "a record is copied by its bytes");
    static_assert(TextsAt > 0 && TextsAt <= sizeof(Record), "the texts start within the record");

public:
    explicit RecordNumbers(const Record &from) { take(from); }

    // Keeps from's numbers.
    void take(const Record &from) { std::memcpy(numbers, &from, TextsAt); }
    // The record with these numbers and the texts of texts.
    Record with(const Record &texts) const
    {
        Record record = texts;
        std::memcpy(&record, numbers, TextsAt);
        return record;
    }
    // Lets change set numbers of a record holding these (and no texts), and keeps them.
    template <typename Change> void set(Change change)
    {
        Record record{};
        std::memcpy(&record, numbers, TextsAt);
        change(record);
        take(record);
    }

private:
    unsigned char numbers[TextsAt];
};
