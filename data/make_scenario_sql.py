#!/usr/bin/env python3
"""Generates the parts of the scenario database scripts that are data rather
than hand-written SQL:

  print_variables.sql   output categories, the RUNPRINTVARIABLES table (one
                        yes/no column per engine output variable, in the order
                        of output_variables.csv) and the dictionary rows, so
                        the column list and the dictionary cannot drift apart;
  datetimecounting.sql  one row per day of a leap year ('1 Jan' .. '31 Dec');
  demo_series.sql       the SYNTHETIC time series of the demonstration data:
                        daily weather of two invented stations, a groundwater
                        level series, dated irrigations, tillages and
                        depositions;
  run_print_defaults.sql  a RUNPRINTVARIABLES row, from the dictionary's
                        default values, for every run that has none yet.

Everything is deterministic: the same inputs give the same bytes.

usage: make_scenario_sql.py OUTPUT_VARIABLES_CSV OUTPUT_FOLDER
"""

import csv
import datetime
import math
import os
import random
import re
import sys

CSV_COLUMNS = [
    'COLUMNNAME', 'VARIABLENAME', 'CATEGORYCODE', 'DESCRIPTIONNORMAL', 'UNITXYNORMAL', 'UNITGUINORMAL',
    'UNITXYCUMULATIVE', 'UNITGUICUMULATIVE', 'DESCRIPTIONCUMULATIVE', 'BASICTODISPLAYUNITCONVERSION',
    'DEFAULTVALUE', 'HASDEPTH', 'ISCOMPOUND', 'ISZOLVARVARIABLE', 'ISVERTPROFVARIABLE', 'UNITBASIC',
]
FLAG_COLUMNS = ['DEFAULTVALUE', 'HASDEPTH', 'ISCOMPOUND', 'ISZOLVARVARIABLE', 'ISVERTPROFVARIABLE']

# Output categories in the order the output windows list them; the vertical
# profiles keep sequence number 6.
CATEGORIES = [
    ('VeldaWaterFluxes', 'Water fluxes'),
    ('VeldaSoilState', 'Soil water, groundwater and temperature'),
    ('VeldaSubstanceMasses', 'Substance masses'),
    ('VeldaSubstanceFluxes', 'Substance fluxes'),
    ('VeldaSubstanceConcentrations', 'Substance concentrations'),
    ('VeldaVerticalProfiles', 'Velda Vertical Profiles'),
    ('VeldaCrop', 'Crop'),
    ('VeldaNumerics', 'Numerical solution and air boundary layer'),
]

MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']

WEATHER_FIRST = datetime.date(1990, 1, 1)
WEATHER_LAST = datetime.date(2010, 12, 31)


def fail(message):
    sys.stderr.write('make_scenario_sql.py: %s\n' % message)
    sys.exit(1)


def q(text):
    """An SQL string literal."""
    return "'" + text.replace("'", "''") + "'"


def num(value, decimals):
    """A number with at most `decimals` decimals and no trailing zeros."""
    text = '%.*f' % (decimals, value)
    if '.' in text:
        text = text.rstrip('0').rstrip('.')
    if text in ('-0', ''):
        text = '0'
    return text


def read_variables(path):
    with open(path, newline='', encoding='utf-8') as f:
        text = f.read()
    # Readers of this table split lines at commas: no quoting, no embedded commas.
    if '"' in text:
        fail('%s: double quotes are not allowed' % path)
    rows = list(csv.reader(text.splitlines()))
    if not rows or rows[0] != CSV_COLUMNS:
        fail('%s: the header must be %s' % (path, ','.join(CSV_COLUMNS)))
    known_categories = {c for c, _ in CATEGORIES}
    seen = set()
    variables = []
    for number, row in enumerate(rows[1:], start=2):
        if not row:
            continue
        where = '%s line %d' % (path, number)
        if len(row) != len(CSV_COLUMNS):
            fail('%s: %d fields instead of %d' % (where, len(row), len(CSV_COLUMNS)))
        v = dict(zip(CSV_COLUMNS, row))
        if not re.fullmatch(r'[A-Z][A-Z0-9_]{0,30}', v['COLUMNNAME']):
            fail('%s: %r is not an upper-case column name' % (where, v['COLUMNNAME']))
        if v['VARIABLENAME'].upper() != v['COLUMNNAME']:
            fail('%s: VARIABLENAME %r does not spell COLUMNNAME' % (where, v['VARIABLENAME']))
        if v['COLUMNNAME'] == 'RUNID' or v['COLUMNNAME'] in seen:
            fail('%s: column %s appears twice' % (where, v['COLUMNNAME']))
        seen.add(v['COLUMNNAME'])
        if v['CATEGORYCODE'] not in known_categories:
            fail('%s: unknown category %r' % (where, v['CATEGORYCODE']))
        for flag in FLAG_COLUMNS:
            if v[flag] not in ('Yes', 'No'):
                fail('%s: %s must be Yes or No' % (where, flag))
        if (v['CATEGORYCODE'] == 'VeldaVerticalProfiles') != (v['ISVERTPROFVARIABLE'] == 'Yes'):
            fail('%s: vertical-profile variables belong to VeldaVerticalProfiles' % where)
        try:
            float(v['BASICTODISPLAYUNITCONVERSION'])
        except ValueError:
            fail('%s: BASICTODISPLAYUNITCONVERSION is not a number' % where)
        for column in ('DESCRIPTIONNORMAL', 'DESCRIPTIONCUMULATIVE', 'UNITXYNORMAL', 'UNITGUINORMAL',
                       'UNITXYCUMULATIVE', 'UNITGUICUMULATIVE'):
            if not v[column]:
                fail('%s: %s is empty' % (where, column))
        variables.append(v)
    if not variables:
        fail('%s has no variables' % path)
    return variables


def print_variables_sql(variables):
    out = ['/* Generated by make_scenario_sql.py from output_variables.csv: do not edit. */', '']
    for number, (code, description) in enumerate(CATEGORIES, start=1):
        out.append('INSERT INTO RUNPRINTCATEGORIES (CATEGORYCODE, DESCRIPTION, SEQUENCENUMBER) VALUES (%s, %s, %d);'
                   % (q(code), q(description), number))
    out.append('')
    # The output section writes one print_ line per column in column order.
    out.append('CREATE TABLE RUNPRINTVARIABLES (')
    out.append('  RUNID INTEGER NOT NULL,')
    for v in variables:
        out.append("  %s VARCHAR(3) DEFAULT 'No' NOT NULL," % v['COLUMNNAME'])
    out.append('  CONSTRAINT PK_RUNPRINTVARIABLES PRIMARY KEY (RUNID),')
    out.append('  CONSTRAINT FK_RUNS_RUNPRINTVARIABLES_152 FOREIGN KEY (RUNID)')
    out.append('    REFERENCES RUNS (RUNID) ON UPDATE CASCADE ON DELETE CASCADE,')
    checks = ["  CONSTRAINT RUNPRINTVARIABLES_%d CHECK (%s='Yes' Or %s='No')"
              % (number, v['VARIABLENAME'], v['VARIABLENAME']) for number, v in enumerate(variables, start=1)]
    out.append(',\n'.join(checks))
    out.append(');')
    out.append('')
    for v in variables:
        out.append(
            'INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, '
            'UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, '
            'SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, '
            'ISVERTPROFVARIABLE) VALUES (%s);' % ', '.join([
                q(v['CATEGORYCODE']), q(v['VARIABLENAME']), q(v['DESCRIPTIONNORMAL']), q(v['UNITXYNORMAL']),
                q(v['UNITGUINORMAL']), q(v['UNITXYCUMULATIVE']), q(v['UNITGUICUMULATIVE']),
                q(v['DESCRIPTIONCUMULATIVE']), v['BASICTODISPLAYUNITCONVERSION'], q(' '), q(' '),
                q(v['DEFAULTVALUE']), q(v['HASDEPTH']), q(v['ISCOMPOUND']), q(v['ISZOLVARVARIABLE']),
                q(v['ISVERTPROFVARIABLE'])]))
    out.append('')
    return '\n'.join(out)


def run_print_defaults_sql(variables):
    columns = ', '.join(v['COLUMNNAME'] for v in variables)
    values = ', '.join(q(v['DEFAULTVALUE']) for v in variables)
    return '\n'.join([
        '/* Generated by make_scenario_sql.py from output_variables.csv: do not edit.',
        '   Every run without print options gets the dictionary defaults, as a',
        '   run saved by the program does. */',
        '',
        'INSERT INTO RUNPRINTVARIABLES (RUNID, %s)' % columns,
        'SELECT R.RUNID, %s' % values,
        '  FROM RUNS R',
        ' WHERE NOT EXISTS (SELECT 1 FROM RUNPRINTVARIABLES P WHERE P.RUNID = R.RUNID);',
        '',
    ])


def datetimecounting_sql():
    out = ['/* Generated by make_scenario_sql.py: one row per day of a leap year. */', '']
    day = datetime.date(2000, 1, 1)
    number = 1
    while day.year == 2000:
        month = MONTHS[day.month - 1]
        out.append('INSERT INTO DATETIMECOUNTING (DATEINYEAR, DAYINYEAR, DAYINMONTH, MONTHSHORTENGLISH) '
                   'VALUES (%s, %d, %d, %s);' % (q('%d %s' % (day.day, month)), number, day.day, q(month)))
        day += datetime.timedelta(days=1)
        number += 1
    out.append('')
    return '\n'.join(out)


# ---------------------------------------------------------------- weather

class Station:
    def __init__(self, code, seed, latitude, mean_temperature, temperature_amplitude, wet_after_dry,
                 wet_after_wet, mean_rain):
        self.code = code
        self.seed = seed
        self.latitude = latitude
        self.mean_temperature = mean_temperature
        self.temperature_amplitude = temperature_amplitude
        self.wet_after_dry = wet_after_dry
        self.wet_after_wet = wet_after_wet
        self.mean_rain = mean_rain


# Two invented stations: a mild maritime one and a more continental one
# (colder winters, warmer summers, less rain).
STATIONS = [
    Station('WESTDAL', 1101, 52.1, 10.2, 7.5, 0.38, 0.68, 3.6),
    Station('OOSTBRG', 2203, 50.8, 9.6, 9.5, 0.33, 0.62, 3.3),
]


def normal(rng):
    # Box-Muller on the generator's own uniform numbers, so the series does not
    # depend on how a library draws normal variates.
    u1 = max(rng.random(), 1e-12)
    u2 = rng.random()
    return math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * math.pi * u2)


def saturated_vapour_pressure(temperature):
    """kPa at a temperature in degrees C."""
    return 0.6108 * math.exp(17.27 * temperature / (temperature + 237.3))


def extraterrestrial_radiation(latitude, day_of_year):
    """MJ/m2/d at the top of the atmosphere."""
    phi = math.radians(latitude)
    declination = 0.409 * math.sin(2.0 * math.pi * day_of_year / 365.0 - 1.39)
    distance = 1.0 + 0.033 * math.cos(2.0 * math.pi * day_of_year / 365.0)
    sunset = math.acos(max(-1.0, min(1.0, -math.tan(phi) * math.tan(declination))))
    return (24.0 * 60.0 / math.pi * 0.0820 * distance *
            (sunset * math.sin(phi) * math.sin(declination) +
             math.cos(phi) * math.cos(declination) * math.sin(sunset)))


def weather_rows(station):
    rng = random.Random(station.seed)
    anomaly = 0.0
    wet = False
    day = WEATHER_FIRST
    while day <= WEATHER_LAST:
        doy = day.timetuple().tm_yday
        season = math.sin(2.0 * math.pi * (doy - 105) / 365.25)  # +1 mid July, -1 mid January
        wet = rng.random() < (station.wet_after_wet if wet else station.wet_after_dry - 0.05 * season)
        anomaly = 0.7 * anomaly + 1.6 * normal(rng)
        mean = station.mean_temperature + station.temperature_amplitude * season + anomaly - (0.8 if wet else 0.0)
        spread = max(2.0, 8.0 + 3.0 * season - (3.0 if wet else 0.0) + 0.8 * normal(rng))
        tmin = mean - spread / 2.0
        tmax = mean + spread / 2.0
        sunshine = 0.10 + 0.25 * rng.random() if wet else 0.40 + 0.45 * rng.random()
        radiation = extraterrestrial_radiation(station.latitude, doy) * (0.25 + 0.50 * sunshine)  # MJ/m2/d
        vapour = saturated_vapour_pressure(tmin) * (0.97 if wet else 0.82 + 0.12 * rng.random())
        wind = 1.5 + 2.5 * rng.random() + (1.2 if wet else 0.0) - 0.6 * season
        rain = 0.0
        if wet:
            rain = max(0.1, -station.mean_rain * (1.0 + 0.25 * season) * math.log(1.0 - rng.random() * 0.999))
        # Makkink reference evapotranspiration, mm/d.
        slope = 4098.0 * saturated_vapour_pressure(mean) / (mean + 237.3) ** 2
        etref = max(0.0, 0.65 * slope / (slope + 0.066) * radiation / 2.45)
        yield (day, round(radiation * 1000.0), tmin, tmax, vapour, wind, rain, etref)
        day += datetime.timedelta(days=1)


def weather_sql():
    out = []
    for station in STATIONS:
        out.append('/* Station %s: SYNTHETIC daily weather %s to %s. */'
                   % (station.code, WEATHER_FIRST.isoformat(), WEATHER_LAST.isoformat()))
        for day, rdd, tmin, tmax, vp, wn, rain, etref in weather_rows(station):
            out.append('INSERT INTO METEODATA (METEOSTATIONCODE, MDATE, RDD, TMMN, TMMX, VP, WN, RAIN, ETREF) '
                       'VALUES (%s, %s, %d, %s, %s, %s, %s, %s, %s);'
                       % (q(station.code), q(day.isoformat()), rdd, num(tmin, 1), num(tmax, 1), num(vp, 2),
                          num(wn, 1), num(rain, 1), num(etref, 2)))
        out.append('')
    return out


def groundwater_sql():
    """Twice-monthly groundwater levels (cm, negative below the surface) of
    ZANDVLIET: high in late winter, low in late summer, wetter and drier years."""
    rng = random.Random(3307)
    out = ['/* Location ZANDVLIET: SYNTHETIC groundwater levels. */']
    year_offset = 0.0
    for year in range(WEATHER_FIRST.year, WEATHER_LAST.year + 1):
        year_offset = 0.5 * year_offset + 8.0 * normal(rng)
        for month in range(1, 13):
            for dom in (1, 15):
                day = datetime.date(year, month, dom)
                doy = day.timetuple().tm_yday
                level = -115.0 + 35.0 * math.cos(2.0 * math.pi * (doy - 50) / 365.25) + year_offset + 2.0 * normal(rng)
                level = min(-30.0, level)
                out.append('INSERT INTO LOCATIONLBOGROUNDWATERTS (LOCATIONCODE, MDATE, GRWLEV) VALUES (%s, %s, %s);'
                           % (q('ZANDVLIET'), q(day.isoformat()), num(level, 1)))
    out.append('')
    return out


def schemes_sql():
    rng = random.Random(4409)
    out = ['/* Irrigation scheme DEMO_DATED: SYNTHETIC sprinkler dates each summer. */']
    for year in range(WEATHER_FIRST.year, WEATHER_LAST.year + 1):
        for month, dom in ((6, 15), (7, 1), (7, 15), (8, 1), (8, 15)):
            amount = 15.0 + 5.0 * rng.randrange(3)
            out.append('INSERT INTO IRRIGATIONS (IRRIGATIONSCHEMECODE, MDATE, AMOUNT) VALUES (%s, %s, %s);'
                       % (q('DEMO_DATED'), q(datetime.date(year, month, dom).isoformat()), num(amount, 1)))
    out.append('')
    out.append('/* Tillage scheme PLOUGH: ploughing every autumn. */')
    for year in range(WEATHER_FIRST.year, WEATHER_LAST.year + 1):
        out.append('INSERT INTO TILLAGES (TILLAGESCHEMECODE, MDATE, DEPTH) VALUES (%s, %s, 0.25);'
                   % (q('PLOUGH'), q(datetime.date(year, 10, 20).isoformat())))
    out.append('')
    out.append('/* Deposition scheme DRIFT01: SYNTHETIC deposition of drifted spray each May. */')
    for year in range(WEATHER_FIRST.year, WEATHER_LAST.year + 1):
        out.append('INSERT INTO DEPOSITIONS (DEPOSITIONSCHEMECODE, MDATE, FLMDEP) VALUES (%s, %s, %s);'
                   % (q('DRIFT01'), q(datetime.date(year, 5, 2).isoformat()), num(0.0005 + 0.0001 * (year % 5), 4)))
    out.append('')
    return out


def demo_series_sql():
    out = ['/* Generated by make_scenario_sql.py: SYNTHETIC demonstration series, made up by a',
           '   deterministic generator; they resemble, but are not, measured data. */', '']
    out += weather_sql()
    out += groundwater_sql()
    out += schemes_sql()
    return '\n'.join(out)


def write(folder, name, text):
    path = os.path.join(folder, name)
    temporary = path + '.tmp'
    with open(temporary, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(temporary, path)


def main(argv):
    if len(argv) != 3:
        fail('usage: make_scenario_sql.py OUTPUT_VARIABLES_CSV OUTPUT_FOLDER')
    variables = read_variables(argv[1])
    folder = argv[2]
    os.makedirs(folder, exist_ok=True)
    write(folder, 'print_variables.sql', print_variables_sql(variables))
    write(folder, 'run_print_defaults.sql', run_print_defaults_sql(variables))
    write(folder, 'datetimecounting.sql', datetimecounting_sql())
    write(folder, 'demo_series.sql', demo_series_sql())


if __name__ == '__main__':
    main(sys.argv)
