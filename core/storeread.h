#pragma once
// What a read of the stores answers: the value read, or why the statement failed. A failed read must never pass
// for "no rows" (an editor that read nothing would write its empty form over the row), so the answer cannot be
// dropped and its value cannot be had without looking at ok() first.
//
// The kinds of read answer:
//     StoreRead<QVector<Row>>          the rows, possibly none;
//     StoreRead<std::optional<Row>>    one row, or none when there is no such row;
//     StoreRead<bool>, <int>, <QString> a fact, a count, a name (empty without a row).
// A caller asks once what a failure means to it:
//     const StoreRead<QVector<RoomRow>> rooms = RoomStore::inOrder();
//     if (!rooms.ok())
//         return tell(rooms.error());
//     for (const RoomRow &room : *rooms) ...

#include <QString>

#include <optional>
#include <utility>

// The reason a statement failed, as the connection gave it; turns into the failed answer of any read.
struct StoreFailure
{
    QString reason;
};

template <typename T> class [[nodiscard]] StoreRead
{
public:
    StoreRead(T value) : m_value(std::move(value)) {}
    StoreRead(StoreFailure failure)
        : m_error(failure.reason.isEmpty() ? QStringLiteral("unknown error") : std::move(failure.reason))
    {
    }

    // False when the statement failed: value() then holds nothing and error() says why.
    bool ok() const { return m_value.has_value(); }
    const QString &error() const { return m_error; }

    const T &value() const
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    const T &operator*() const { return value(); }
    const T *operator->() const { return &value(); }

private:
    std::optional<T> m_value;
    QString m_error;
};
