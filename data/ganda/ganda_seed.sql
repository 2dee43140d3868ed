-- What a new Ganda store ships with: application types, BBCH growth stages, two
-- demonstration paddy scenarios with their engine templates, side files and
-- interception periods, and one predefined (locked) application scheme.
--
-- The weather, ponding and rain texts are short synthetic series, made up for the
-- demonstration; they are not measurements.

-- Ganda's windows offer type 1 only (its parameter is the interception fraction);
-- the other two are written by the input writer when a scheme uses them.
INSERT INTO APPLICATIONTYPES VALUES (1, 'Spray on the crop (interception by growth stage)', 'AppCrpUsr');
INSERT INTO APPLICATIONTYPES VALUES (2, 'Incorporation into the soil', 'AppSolTil');
INSERT INTO APPLICATIONTYPES VALUES (3, 'Injection into the soil', 'AppSolInj');

INSERT INTO BBCH VALUES (1, '00-09', 'Germination');
INSERT INTO BBCH VALUES (2, '10-19', 'Leaf development');
INSERT INTO BBCH VALUES (3, '21-29', 'Tillering');
INSERT INTO BBCH VALUES (4, '30-39', 'Stem elongation');
INSERT INTO BBCH VALUES (5, '41-49', 'Booting');
INSERT INTO BBCH VALUES (6, '51-59', 'Heading');
INSERT INTO BBCH VALUES (7, '61-69', 'Flowering');
INSERT INTO BBCH VALUES (8, '71-79', 'Development of fruit');
INSERT INTO BBCH VALUES (9, '81-89', 'Ripening');
INSERT INTO BBCH VALUES (10, '97-99', 'Senescence and harvest');

-- Scenario captions are file stems of the engines' side files: letters, digits
-- and underscores only. The side texts follow in the order named: Velda's weather
-- and ponding depths, then Zolvar's weather and rain.
INSERT INTO SCENARIOS (SCENARIOID, CAPTION, DESCRIPTION, STARTYEAR, ENDYEAR, VELDA_data, ZOLVAR_data,
  VELDA_meteo, VELDA_pond, ZOLVAR_meteo, ZOLVAR_rain) VALUES (1, 'Paddy_North', 'Demonstration paddy, northern plain, single rice crop', 2001, 2003,
'* Velda input for a rice paddy assessment
* Scenario Paddy_North: single rice crop, flooded from May to September
*
* Period
@START
@STOP
*
* Output
Year             OptDelTimPrn
1                DelTimPrn
*
* Weather and water layer
@METEO
@PONDINGDEPTHFILE
0.05             ZPndMax (m)
*
* Applications
@APPLICATIONSCHEME
@APPLICATIONSTABLE
*
* Compounds
@SUBSTANCE
* Sorption in the puddled layer follows the reference value (-99 factors)
* End of the compound section
*
* End of file',
'* Zolvar input for a rice paddy assessment
* Scenario Paddy_North: drainage canal next to the paddy
*
@START
@STOP
*
@METEO
@APPLICATIONSCHEME
@APPLICATIONSTABLE
Loadings: @APPDATE @DOSAGE
*
* Compound parameters (lines between the markers override generated ones)
@SUBSTANCE
@END_SUBSTANCE
*
* End of file',
'* Weather station Paddy_North (synthetic demonstration series)
* Station  Day Month Year  Rad Tmin Tmax  Hum Wind Rain ETref
''PADN''  01 05 2001  18.2 14.1 26.3  1.6  2.1  0.0  4.1
''PADN''  02 05 2001  17.9 14.6 25.8  1.7  2.4  3.2  3.8
''PADN''  03 05 2001  16.5 15.0 24.9  1.8  1.9 12.5  3.2
''PADN''  04 05 2001  19.1 13.8 27.0  1.5  2.2  0.0  4.4
''PADN''  05 05 2001  20.3 14.2 27.9  1.4  2.6  0.0  4.7',
'* Ponding depth Paddy_North (m), synthetic
* Day Month Depth
01 05 0.00
15 05 0.05
30 09 0.05
01 10 0.00',
'* Weather station Paddy_North for Zolvar (synthetic demonstration series)
* Day Month Year  Tmin Tmax  Rad  Wind
01 05 2001  14.1 26.3  18.2  2.1
02 05 2001  14.6 25.8  17.9  2.4
03 05 2001  15.0 24.9  16.5  1.9',
'* Rainfall Paddy_North (mm/d), synthetic
01 05 2001  0.0
02 05 2001  3.2
03 05 2001 12.5');

INSERT INTO SCENARIOS (SCENARIOID, CAPTION, DESCRIPTION, STARTYEAR, ENDYEAR, VELDA_data, ZOLVAR_data,
  VELDA_meteo, VELDA_pond, ZOLVAR_meteo, ZOLVAR_rain) VALUES (2, 'Paddy_Delta', 'Demonstration paddy, river delta, early planting', 2001, 2002,
'* Velda input for a rice paddy assessment
* Scenario Paddy_Delta: early rice crop on a clay soil
*
@START
@STOP
Year             OptDelTimPrn
1                DelTimPrn
@METEO
@PONDINGDEPTHFILE
0.08             ZPndMax (m)
@APPLICATIONSCHEME
@APPLICATIONSTABLE
@SUBSTANCE
* Sorption factors of the clay horizons follow the reference value
* End of the compound section
* End of file',
'* Zolvar input for a rice paddy assessment
* Scenario Paddy_Delta: slow-flowing delta ditch
@START
@STOP
@METEO
@APPLICATIONSCHEME
@APPLICATIONSTABLE
Loadings: @APPDATE @DOSAGE
@SUBSTANCE
20                 TemRefSed_@ (C)
@END_SUBSTANCE
* End of file',
'* Weather station Paddy_Delta (synthetic demonstration series)
* Station  Day Month Year  Rad Tmin Tmax  Hum Wind Rain ETref
''PADD''  01 04 2001  16.0 17.2 29.1  1.9  1.2  0.0  4.0
''PADD''  02 04 2001  15.4 17.9 28.4  2.0  1.4  8.1  3.6
''PADD''  03 04 2001  17.7 16.8 30.2  1.8  1.1  0.0  4.5
''PADD''  04 04 2001  18.0 17.0 30.8  1.7  1.0  0.0  4.6',
'* Ponding depth Paddy_Delta (m), synthetic
* Day Month Depth
01 04 0.00
10 04 0.08
31 08 0.08
01 09 0.00',
'* Weather station Paddy_Delta for Zolvar (synthetic demonstration series)
* Day Month Year  Tmin Tmax  Rad  Wind
01 04 2001  17.2 29.1  16.0  1.2
02 04 2001  17.9 28.4  15.4  1.4',
'* Rainfall Paddy_Delta (mm/d), synthetic
01 04 2001  0.0
02 04 2001  8.1');

-- Interception of a spray by the crop per growth stage (fraction of the dosage).
INSERT INTO Interceptions VALUES (1, 1, 2, 5, 1, 5, 31, 0.10);
INSERT INTO Interceptions VALUES (2, 1, 3, 6, 1, 7, 15, 0.50);
INSERT INTO Interceptions VALUES (3, 1, 6, 7, 16, 8, 31, 0.70);
INSERT INTO Interceptions VALUES (4, 1, 9, 9, 1, 10, 15, 0.90);
INSERT INTO Interceptions VALUES (5, 2, 2, 4, 10, 4, 30, 0.15);
INSERT INTO Interceptions VALUES (6, 2, 3, 5, 1, 6, 15, 0.55);
INSERT INTO Interceptions VALUES (7, 2, 7, 6, 16, 7, 31, 0.80);

-- The predefined scheme: ID 1 is what a new assessment starts with, so it can be
-- read but not changed or deleted.
INSERT INTO APPLICATIONSCHEMES VALUES (1, 'Two_sprays', 'Two sprays on the crop, May and July', 'True');
INSERT INTO APPLICATIONS VALUES (1, 1, 1, '2001/05/15 00:00:00', 0.5, 0, 2.5);
INSERT INTO APPLICATIONS VALUES (2, 1, 1, '2001/07/20 00:00:00', 0.75, 0, 2.5);

-- New keys continue after the shipped rows.
INSERT INTO SYSTABLES VALUES ('APPLICATIONTYPES', 3);
INSERT INTO SYSTABLES VALUES ('SCENARIOS', 2);
INSERT INTO SYSTABLES VALUES ('APPLICATIONSCHEMES', 1);
INSERT INTO SYSTABLES VALUES ('APPLICATIONS', 2);
