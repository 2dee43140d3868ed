#pragma once
// Fixed waits and the current time go through these, so tests neither sleep nor
// depend on the wall clock.
#include <QDateTime>
#include <QList>

class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void Sleep(int milliseconds) = 0;
};

class TRealSleeper : public ISleeper {
public:
    void Sleep(int milliseconds) override;
};

// Records the waits asked for and returns at once.
class TNoSleeper : public ISleeper {
public:
    void Sleep(int milliseconds) override { m_waits << milliseconds; }
    const QList<int>& Waits() const { return m_waits; }

private:
    QList<int> m_waits;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }
};

class TSystemClock : public IClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

class TFixedClock : public IClock {
public:
    explicit TFixedClock(const QDateTime& now) : m_now(now) {}
    QDateTime Now() const override { return m_now; }
    void Set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};
