#pragma once
// Picks a day of the year for an application: a month list, "/", and a day list
// holding the days of that month in the selector's year (2001 unless set).
#include <QDate>
#include <QWidget>

#include <functional>

class QComboBox;

class TDayMonthSelector : public QWidget {
public:
    explicit TDayMonthSelector(QWidget* parent = nullptr);

    int Year() const { return m_year; }
    void SetYear(int year);
    // 1 January 1900 while no month or day is selected.
    QDate Date() const;
    // Selects the date's month and day without telling anybody.
    void SetDate(const QDate& date);

    QComboBox* MonthList() const { return m_month; }
    QComboBox* DayList() const { return m_day; }

    // Told after the user changed the month or the day.
    std::function<void()> OnChange;

private:
    // Refills the days of the selected month, keeping the selected position as
    // far as the month has days.
    void FillDays();
    void Changed();

    QComboBox* m_month;
    QComboBox* m_day;
    int m_year = 2001;
    bool m_quiet = false;
};
