// The weather file with values at the edges of its columns.
#include "inputfile/AuxiliaryFiles.h"
#include "Errors.h"
#include "InputFixture.h"

#include <QDir>

namespace {

TEST(WeatherFileTest, ValuesStaySeparatedAndKeepTheirDigits)
{
    TInputFixture fixture(false);
    // The station row is inserted before the METEODATA rows that name it.
    fixture.Exec(QStringLiteral("INSERT INTO METEOSTATIONS (METEOSTATIONCODE) VALUES ('EXTREM')"));
    // The rows are inserted out of date order, and the file lists them by date ascending. They
    // hold extreme values: a long fraction, negative zero, a big integer and exponents.
    fixture.Exec(QStringLiteral("INSERT INTO METEODATA (METEOSTATIONCODE, MDATE, RDD, TMMN, TMMX, VP, WN, RAIN, ETREF) "
                                "VALUES ('EXTREM', '2000-01-02', 0.666666666666666667, -0.0, -273.15, 1, 12345678, 0, "
                                "1234567.5)"));
    fixture.Exec(QStringLiteral("INSERT INTO METEODATA (METEOSTATIONCODE, MDATE, RDD, TMMN, TMMX, VP, WN, RAIN, ETREF) "
                                "VALUES ('EXTREM', '2000-01-01', 1E15, -1.5E-7, 123456789.123, 0.0001, 1E-5, 99999.5, "
                                "1E100)"));
    fixture.Exec(QStringLiteral("INSERT INTO METEODATA (METEOSTATIONCODE, MDATE, RDD, TMMN, TMMX, VP, WN, RAIN, ETREF) "
                                "VALUES ('EXTREM', '1999-12-31', 1, 2, 3, 4, 5, 6, 7)"));
    // Writes EXTREM.met into the run directory, and the fixed Stamp keeps the header time line the
    // same on every run.
    WriteWeatherFile(fixture.Db(), fixture.RunDirectory(), QStringLiteral("EXTREM"), TInputFixture::Stamp());
    // Exponents come out with four digits (1E0015), the long fraction rounded to 15 significant
    // digits, and -0.0 as 0. Wide values push the later columns right and are not cut, so at least
    // one space still separates each pair of values.
    EXPECT_EQ(FileLines(fixture.RunFile(QStringLiteral("EXTREM.met"))),
              QStringList({
                  "**************************************************************************",
                  "* Contents: Meteo data of 'EXTREM'      weather station",
                  "* 24/12/2010 13:45:30",
                  "***************************************************************************",
                  "*   Station   DD MM YYYY     RAD   Tmin   Tmax    HUM   WIND   RAIN   ETref",
                  "*             nr nr   nr   kJ/m2      C      C    kPa    m/s     mm      mm",
                  "'EXTREM'      31 12 1999        1      2      3      4      5      6       7",
                  "'EXTREM'       1  1 2000   1E0015 -1.5E-0007 123456789.123 0.0001 1E-0005 99999.5  1E0100",
                  "'EXTREM'       2  1 2000 0.666666666666667      0 -273.15      1 12345678      0 1234567.5",
              }));
}

// A weather file that cannot be written ends the writing like any other file error.
TEST(WeatherFileTest, WriteErrorIsRaised)
{
    TInputFixture fixture;
    // A directory with the weather file's name stands where the file must be written, so opening
    // it as a file fails.
    ASSERT_TRUE(QDir(fixture.RunDirectory()).mkdir(QStringLiteral("ZUIDWND.met")));
    TTestUserInterface ui;
    // The failure surfaces from WriteInput as EInOutError.
    EXPECT_THROW(fixture.WriteInput(101, ui), EInOutError);
}

} // namespace
