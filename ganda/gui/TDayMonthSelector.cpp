/*
 * A month list and a day list whose entries are refilled for the selected month in m_year.
 * Selection changes reach OnChange through Changed unless m_quiet is set. FillDays and SetDate set
 * it while they change the lists themselves.
 */
#include "TDayMonthSelector.h"

#include "Format.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

TDayMonthSelector::TDayMonthSelector(QWidget* parent) : QWidget(parent)
{
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("cbxMonth"));
    m_month->setFixedWidth(50);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(EnglishMonthShort(month));
    // Set before the handlers are connected, so the selector starts with no month selected and an
    // empty day list.
    m_month->setCurrentIndex(-1);
    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("cbxDay"));
    m_day->setFixedWidth(50);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_month);
    layout->addWidget(new QLabel(QStringLiteral("/"), this));
    layout->addWidget(m_day);
    layout->addStretch();
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] {
        FillDays();
        Changed();
    });
    connect(m_day, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
}

void TDayMonthSelector::SetYear(int year)
{
    m_year = year;
    FillDays();
}

void TDayMonthSelector::FillDays()
{
    const int position = m_day->currentIndex();
    const int month = m_month->currentIndex() + 1;
    const int days = month >= 1 ? QDate(m_year, month, 1).daysInMonth() : 0;
    const bool quiet = m_quiet;
    m_quiet = true;
    m_day->clear();
    for (int day = 1; day <= days; ++day)
        m_day->addItem(QString::number(day));
    // Example: with day 31 selected (position 30), switching the month to February 2001 gives
    // min(30, 27), which is day 28. With no month, days is 0 and the position becomes -1.
    m_day->setCurrentIndex(position < 0 ? -1 : std::min(position, days - 1));
    m_quiet = quiet;
}

void TDayMonthSelector::Changed()
{
    if (!m_quiet && OnChange)
        OnChange();
}

QDate TDayMonthSelector::Date() const
{
    if (m_month->currentIndex() < 0 || m_day->currentIndex() < 0)
        return QDate(1900, 1, 1);
    return QDate(m_year, m_month->currentIndex() + 1, m_day->currentIndex() + 1);
}

void TDayMonthSelector::SetDate(const QDate& date)
{
    m_quiet = true;
    if (date.isValid()) {
        m_month->setCurrentIndex(date.month() - 1);
        FillDays();
        // A day past the month's end takes its last day: 29 February set while the year is 2001
        // selects day 28.
        m_day->setCurrentIndex(std::min(date.day(), m_day->count()) - 1);
    } else {
        m_month->setCurrentIndex(-1);
        FillDays();
    }
    m_quiet = false;
}
