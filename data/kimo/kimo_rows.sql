/*
  Fixed rows of the substances database at schema version 32. No example
  substance: a fresh template is an empty database at the current version.

  Attribute identifiers. Those named by the upgrade history are fixed (7 MolMass,
  21 ExpFre, 24-26, 49, 61-65, 67, 75, 76, 200, 201, 300-305, and the reference
  temperatures 9, 12, 19, 45, 46, 47, 70, 72 in degrees Celsius); the others
  follow the column order of SUBSTANCES, leaving 1-6, 40 and 41 unused (columns
  dropped long ago). The SYSTABLES counters stand at the highest identifier
  shipped, so NewID never hands out one of these.

  Attribute rows, columns in table order:
    ATTRIBUTEID, NAME (the SUBSTANCES column, mixed case), UNITTEXT, CAPTION,
    DESCRIPTION, MINVALUE, MAXVALUE (inclusive; NULL = no bound),
    DEFAULTVALUE (for new substances; NULL = no value), DATATYPE.
  Rules every row keeps (the store tests check them):
  - a default lies within its bounds, so a new substance passes its own checks;
  - integer attributes have a default: a NULL default would become 0, which
    no option code accepts;
  - Booleans use 0/1 bounds and a 0/1 default (1 = Yes);
  - options and Booleans have an empty unit, dimensionless values "-".
*/

INSERT INTO SYSDBINFO (DBVERSION) VALUES (32);

INSERT INTO COMPARTMENTS VALUES (1, 'Soil');
INSERT INTO COMPARTMENTS VALUES (2, 'Water');
INSERT INTO COMPARTMENTS VALUES (3, 'Sediment');

/* Host model versions. Identifier 0 is the test model of the editor's own
   tests; the notes of "ZOLVAR for Ganda" are shown to the user once. */
INSERT INTO MODELVERSIONS VALUES (0, 'TEST', 1, 'TEST for KIMO',
  '<p>These are the notes of the <b>TEST</b> model.</p><p>They are shown once, the first time the model is selected.</p>',
  'Yes');
INSERT INTO MODELVERSIONS VALUES (1, 'MODEL=VELDA/SHELL=GANDA', 1, 'VELDA for Ganda', NULL, 'Yes');
INSERT INTO MODELVERSIONS VALUES (2, 'MODEL=ZOLVAR/SHELL=GANDA', 1, 'ZOLVAR for Ganda',
  '<p><b>Substance data for Ganda</b></p>'
  || '<p>Ganda calculates rice paddies with VELDA and ZOLVAR in a chain. For these calculations:</p>'
  || '<ul><li>only the sorption on soil option "Kom, pH-independent" is available;</li>'
  || '<li>the canopy processes should be "Lumped", with a half-life of 10 d;</li>'
  || '<li>the half-life in soil should be measured under optimum moisture conditions (pF = 2 or wetter).</li></ul>'
  || '<p>Metabolites formed in the pond water and in the sediment are not calculated.</p>',
  'No');
INSERT INTO MODELVERSIONS VALUES (3, 'MODEL=ZOLVAR/SHELL=ORBA_ZOLVAR', 1, 'ORBA ZOLVAR', NULL, 'Yes');
INSERT INTO MODELVERSIONS VALUES (4, 'MODEL=MURVA/SHELL=ORBA_TAVIK', 1, 'MURVA/TOLKA for ORBA TAVIK', NULL, 'Yes');
INSERT INTO MODELVERSIONS VALUES (5, 'MODEL=ZOLVAR/SHELL=VARNAK', 1, 'ZOLVAR for VARNAK', NULL, 'Yes');
INSERT INTO MODELVERSIONS VALUES (6, 'MODEL=VELDA/SHELL=VARNAK', 1, 'VELDA for VARNAK', NULL, 'Yes');
INSERT INTO MODELVERSIONS VALUES (7, 'MODEL=TOLKA/SHELL=ORBA_TAVIK', 1, 'MURVA for ORBA  TAVIK', NULL, 'Yes');

INSERT INTO ATTRIBUTES VALUES (7, 'MolMass', 'g.mol-1', 'Molar mass', 'Molar mass of the substance', 10, 10000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (8, 'PreVapRef', 'Pa', 'Saturated vapour pressure', 'Saturated vapour pressure at the reference temperature', 0, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (9, 'TemRefVap', '°C', 'Reference temperature vapour pressure', 'Temperature at which the vapour pressure was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (10, 'MolEntVap', 'kJ.mol-1', 'Molar enthalpy of vaporisation', 'Molar enthalpy of vaporisation', -200, 200, 95, 'float');
INSERT INTO ATTRIBUTES VALUES (11, 'SlbWatRef', 'mg.L-1', 'Solubility in water', 'Solubility in water at the reference temperature', 0, 1E6, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (12, 'TemRefSlb', '°C', 'Reference temperature solubility', 'Temperature at which the solubility was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (13, 'MolEntSlb', 'kJ.mol-1', 'Molar enthalpy of dissolution', 'Molar enthalpy of dissolution', -200, 200, 27, 'float');
INSERT INTO ATTRIBUTES VALUES (14, 'SubSource', '-', 'Source of the substance data', 'Source of the substance data (not used by the models)', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (15, 'KomEql', 'L.kg-1', 'Kom', 'Coefficient for equilibrium sorption on organic matter', 0, 1E7, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (16, 'KomEqlAcid', 'L.kg-1', 'Kom acid', 'Coefficient for equilibrium sorption on organic matter of the acid form', 0, 1E7, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (17, 'KomEqlBase', 'L.kg-1', 'Kom base', 'Coefficient for equilibrium sorption on organic matter of the base form', 0, 1E7, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (18, 'MolEntSor', 'kJ.mol-1', 'Molar enthalpy of sorption', 'Molar enthalpy of sorption', -200, 200, 0, 'float');
INSERT INTO ATTRIBUTES VALUES (19, 'TemRefSor', '°C', 'Reference temperature sorption', 'Temperature at which the sorption coefficient was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (20, 'ConLiqRef', 'mg.L-1', 'Reference concentration in liquid phase', 'Reference concentration in the liquid phase of the Freundlich equation for soil', 1E-6, 10000.0, 1, 'float');
INSERT INTO ATTRIBUTES VALUES (21, 'ExpFre', '-', 'Freundlich exponent', 'Freundlich exponent of the sorption on soil', 0.1, 2, 0.9, 'float');
INSERT INTO ATTRIBUTES VALUES (22, 'ExpFreSed', '-', 'Freundlich exponent sediment', 'Freundlich exponent of the sorption on sediment', 0.1, 2, 0.9, 'float');
INSERT INTO ATTRIBUTES VALUES (23, 'ExpFreSus', '-', 'Freundlich exponent suspended solids', 'Freundlich exponent of the sorption on suspended solids', 0.1, 2, 0.9, 'float');
INSERT INTO ATTRIBUTES VALUES (24, 'FacSorNeqEql', '-', 'Factor non-equilibrium sorption', 'Ratio of the non-equilibrium and the equilibrium sorption coefficient', 0, 10, 0, 'float');
INSERT INTO ATTRIBUTES VALUES (25, 'CofDesRat', 'd-1', 'Desorption rate coefficient', 'Rate coefficient of desorption from the non-equilibrium sites', 0, 10, 0.01, 'float');
INSERT INTO ATTRIBUTES VALUES (26, 'OptCofFreCode', '', 'Sorption option', 'Option for the sorption on soil', 1, 3, 3, 'integer');
INSERT INTO ATTRIBUTES VALUES (27, 'KsorEql', 'L.kg-1', 'Kf', 'Freundlich coefficient of the equilibrium sorption on soil (user defined)', 0, 1E7, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (28, 'KsorMph', 'L.kg-1', 'Sorption coefficient macrophytes', 'Coefficient for the sorption on macrophytes', 0, 1E7, 0, 'float');
INSERT INTO ATTRIBUTES VALUES (29, 'PhCorrection', '-', 'pH correction', 'Correction of the soil pH for the pH near the sorption surfaces', -3, 3, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (30, 'PKA', '-', 'pKa', 'Negative logarithm of the acid dissociation constant', 0, 14, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (31, 'KomSed', 'L.kg-1', 'Kom sediment', 'Coefficient for equilibrium sorption on organic matter of sediment', 0, 1E7, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (32, 'KomSus', 'L.kg-1', 'Kom suspended solids', 'Coefficient for equilibrium sorption on organic matter of suspended solids', 0, 1E7, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (33, 'ConLiqRefSed', 'mg.L-1', 'Reference concentration sediment', 'Reference concentration in the liquid phase of the Freundlich equation for sediment', 1E-6, 10000.0, 1, 'float');
INSERT INTO ATTRIBUTES VALUES (34, 'ConLiqRefSus', 'mg.L-1', 'Reference concentration suspended solids', 'Reference concentration in the liquid phase of the Freundlich equation for suspended solids', 1E-6, 10000.0, 1, 'float');
INSERT INTO ATTRIBUTES VALUES (35, 'KclayEql', 'L.kg-1', 'Kclay', 'Coefficient for equilibrium sorption on clay', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (36, 'KfeQl0', 'L.kg-1', 'Kfe', 'Coefficient for equilibrium sorption on iron oxides', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (37, 'KoxEql', 'L.kg-1', 'Kox', 'Coefficient for equilibrium sorption on oxides', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (38, 'KSandEql', 'L.kg-1', 'Ksand', 'Coefficient for equilibrium sorption on sand', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (39, 'KSiltEql', 'L.kg-1', 'Ksilt', 'Coefficient for equilibrium sorption on silt', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (42, 'DT50Ref', 'd', 'DT50 soil', 'Half-life of transformation in soil at reference conditions', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (43, 'DT50SedRef', 'd', 'DT50 sediment', 'Half-life of transformation in sediment at the reference temperature', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (44, 'DT50WatRef', 'd', 'DT50 water', 'Half-life of transformation in water at the reference temperature', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (45, 'TemRefTra', '°C', 'Reference temperature transformation soil', 'Temperature at which the half-life in soil was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (46, 'TemRefTraSed', '°C', 'Reference temperature transformation sediment', 'Temperature at which the half-life in sediment was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (47, 'TemRefTraWat', '°C', 'Reference temperature transformation water', 'Temperature at which the half-life in water was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (48, 'MolEntTra', 'kJ.mol-1', 'Molar activation energy soil', 'Molar activation energy of transformation in soil', 0, 200, 65.4, 'float');
INSERT INTO ATTRIBUTES VALUES (49, 'OptCntLiqTraRef', '', 'Optimum moisture conditions', 'Option moisture conditions (pF = 2 or wetter)', 0, 1, 1, 'boolean');
INSERT INTO ATTRIBUTES VALUES (50, 'ExpLiqTra', '-', 'Exponent moisture transformation', 'Exponent for the effect of the liquid content on transformation', 0, 5, 0.7, 'float');
INSERT INTO ATTRIBUTES VALUES (51, 'CntLiqTraRef', 'kg.kg-1', 'Reference liquid content', 'Liquid content at which the half-life in soil was measured', 0, 1, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (52, 'OptDT50', '', 'DT50 option', 'Option for the input of the half-life in soil', NULL, NULL, 1, 'integer');
INSERT INTO ATTRIBUTES VALUES (53, 'PhDT50Ref', '-', 'pH reference DT50', 'Soil pH at which the half-life was measured', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (54, 'DT50Max', 'd', 'Maximum DT50', 'Maximum half-life in soil', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (55, 'DT50Min', 'd', 'Minimum DT50', 'Minimum half-life in soil', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (56, 'FacDT50Clay', '-', 'Clay factor DT50', 'Factor for the effect of clay on the half-life in soil', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (57, 'FactDT50Om', '-', 'Organic matter factor DT50', 'Factor for the effect of organic matter on the half-life in soil', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (58, 'FactDT50Ph', '-', 'pH factor DT50', 'Factor for the effect of the pH on the half-life in soil', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (59, 'FraClayDT50Ref', 'kg.kg-1', 'Reference clay fraction DT50', 'Clay fraction of the soil in which the half-life was measured', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (60, 'CntOmDT50Ref', 'kg.kg-1', 'Reference organic matter content DT50', 'Organic matter content of the soil in which the half-life was measured', NULL, NULL, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (61, 'FacUpt', '-', 'Uptake factor', 'Coefficient for the uptake by plant roots', 0, 10, 0.5, 'float');
INSERT INTO ATTRIBUTES VALUES (62, 'FacWasCrp', 'm-1', 'Wash-off factor', 'Wash-off factor of the crop canopy', 0, 1, 0.0001, 'float');
INSERT INTO ATTRIBUTES VALUES (63, 'DT50DspCrp', 'd', 'DT50 canopy (lumped)', 'Half-life of the lumped dissipation processes on the crop canopy', 0.001, 100000, 10, 'float');
INSERT INTO ATTRIBUTES VALUES (64, 'DT50PenCrp', 'd', 'DT50 penetration canopy', 'Half-life of the penetration into the crop canopy', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (65, 'DT50TraCrp', 'd', 'DT50 transformation canopy', 'Half-life of the transformation on the crop canopy', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (66, 'DT50VolCrp', 'd', 'DT50 volatilisation canopy', 'Half-life of the volatilisation from the crop canopy', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (67, 'OptDspCrp', '', 'Canopy process option', 'Option for the dissipation processes on the crop canopy', 1, 3, 1, 'integer');
INSERT INTO ATTRIBUTES VALUES (68, 'CofDifAirRef', 'm2.d-1', 'Diffusion coefficient in air', 'Reference diffusion coefficient in air', 0.01, 10, 0.43, 'float');
INSERT INTO ATTRIBUTES VALUES (69, 'CofDifWatRef', 'm2.d-1', 'Diffusion coefficient in water', 'Reference diffusion coefficient in water', 1E-7, 0.01, 4.3E-5, 'float');
INSERT INTO ATTRIBUTES VALUES (70, 'TemRefDif', '°C', 'Reference temperature diffusion', 'Temperature at which the diffusion coefficients were measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (71, 'DT50AnaRef', 'd', 'DT50 anaerobic soil', 'Half-life of transformation in anaerobic soil at the reference temperature', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (72, 'TemRefTraAna', '°C', 'Reference temperature anaerobic transformation', 'Temperature at which the half-life in anaerobic soil was measured', 0, 50, 20, 'float');
INSERT INTO ATTRIBUTES VALUES (73, 'DT50WatLayRef', 'd', 'DT50 paddy water layer', 'Half-life of transformation in the paddy water layer at the reference temperature', 1.0, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (74, 'MolEntTraAna', 'kJ.mol-1', 'Molar activation energy anaerobic soil', 'Molar activation energy of transformation in anaerobic soil', 0, 200, 65.4, 'float');
INSERT INTO ATTRIBUTES VALUES (75, 'MolEntTraSed', 'kJ.mol-1', 'Molar activation energy sediment', 'Molar activation energy of transformation in sediment', 0, 200, 65.4, 'float');
INSERT INTO ATTRIBUTES VALUES (76, 'MolEntTraWat', 'kJ.mol-1', 'Molar activation energy water', 'Molar activation energy of transformation in water (Arrhenius equation)', 0, 200, 75.0, 'float');
INSERT INTO ATTRIBUTES VALUES (200, 'ExpTemTra', 'K-1', 'Exponent temperature transformation', 'Exponent for the effect of the temperature on transformation', 0, 1, 0.0948, 'float');
INSERT INTO ATTRIBUTES VALUES (201, 'PfTra', '', 'pF transformation', 'pF of the soil moisture at which the half-life was measured (1 or 2)', 1, 2, 2, 'integer');
INSERT INTO ATTRIBUTES VALUES (300, 'OptTraBip', '', 'Bi-phasic transformation', 'Option for bi-phasic transformation in soil', 0, 1, 0, 'boolean');
INSERT INTO ATTRIBUTES VALUES (301, 'DT50TraBip', 'd', 'DT50 second phase', 'Half-life of the second phase of bi-phasic transformation in soil', 0.001, 100000, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (302, 'NumDayLagTraBip', 'd', 'Lag phase', 'Number of days before the second phase of bi-phasic transformation starts', 0, 1000, 0, 'integer');
INSERT INTO ATTRIBUTES VALUES (303, 'CntLiqTraMea', 'kg.kg-1', 'Measured liquid content', 'Liquid content of the soil during the transformation experiment', 0, 1, NULL, 'float');
INSERT INTO ATTRIBUTES VALUES (304, 'OptCntLiqTraMea', '', 'Liquid content option', 'Option for the reference of the measured liquid content', 1, 2, 1, 'integer');
INSERT INTO ATTRIBUTES VALUES (305, 'Q10FacTraSol', '-', 'Q10 factor', 'Q10 factor of transformation in soil', 1, 10, 2.58, 'float');

/*
  Attributes required per model version. The two Ganda versions hold exactly
  what Ganda writes into its engine inputs: VELDA (1, and 6 for VARNAK) the soil
  compound parameters, ZOLVAR (2; 3 and 5 for the other shells) the water and
  sediment parameters of the parent. "1;2" on OptCofFreCode leaves only
  "Kom, pH-independent" to the models that cannot handle the other options.
  The TEST model (0) requires a few attributes of every kind and each option
  that switches other attributes on or off.
*/

/* 0 TEST for KIMO */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 15, NULL); /* KomEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 16, NULL); /* KomEqlAcid */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 26, '1;2'); /* OptCofFreCode */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 27, NULL); /* KsorEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 42, NULL); /* DT50Ref */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 49, NULL); /* OptCntLiqTraRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 51, NULL); /* CntLiqTraRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 63, NULL); /* DT50DspCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 64, NULL); /* DT50PenCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 65, NULL); /* DT50TraCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 66, NULL); /* DT50VolCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 67, NULL); /* OptDspCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 201, NULL); /* PfTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 300, NULL); /* OptTraBip */
INSERT INTO ATTRIBUTESPERMODEL VALUES (0, 301, NULL); /* DT50TraBip */

/* 1 VELDA for Ganda */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 8, NULL); /* PreVapRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 9, NULL); /* TemRefVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 10, NULL); /* MolEntVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 11, NULL); /* SlbWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 12, NULL); /* TemRefSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 13, NULL); /* MolEntSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 15, NULL); /* KomEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 18, NULL); /* MolEntSor */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 19, NULL); /* TemRefSor */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 20, NULL); /* ConLiqRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 21, NULL); /* ExpFre */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 24, NULL); /* FacSorNeqEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 25, NULL); /* CofDesRat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 26, '1;2'); /* OptCofFreCode */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 42, NULL); /* DT50Ref */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 45, NULL); /* TemRefTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 48, NULL); /* MolEntTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 49, NULL); /* OptCntLiqTraRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 50, NULL); /* ExpLiqTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 51, NULL); /* CntLiqTraRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 61, NULL); /* FacUpt */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 62, NULL); /* FacWasCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 63, NULL); /* DT50DspCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 64, NULL); /* DT50PenCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 65, NULL); /* DT50TraCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 66, NULL); /* DT50VolCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 67, NULL); /* OptDspCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 68, NULL); /* CofDifAirRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 69, NULL); /* CofDifWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 70, NULL); /* TemRefDif */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 71, NULL); /* DT50AnaRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 72, NULL); /* TemRefTraAna */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 73, NULL); /* DT50WatLayRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 74, NULL); /* MolEntTraAna */

/* 2 ZOLVAR for Ganda */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 8, NULL); /* PreVapRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 9, NULL); /* TemRefVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 10, NULL); /* MolEntVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 11, NULL); /* SlbWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 12, NULL); /* TemRefSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 13, NULL); /* MolEntSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 22, NULL); /* ExpFreSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 23, NULL); /* ExpFreSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 28, NULL); /* KsorMph */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 31, NULL); /* KomSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 32, NULL); /* KomSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 33, NULL); /* ConLiqRefSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 34, NULL); /* ConLiqRefSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 43, NULL); /* DT50SedRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 44, NULL); /* DT50WatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 46, NULL); /* TemRefTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 47, NULL); /* TemRefTraWat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 69, NULL); /* CofDifWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 75, NULL); /* MolEntTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (2, 76, NULL); /* MolEntTraWat */

/* 3 ORBA ZOLVAR */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 8, NULL); /* PreVapRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 9, NULL); /* TemRefVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 10, NULL); /* MolEntVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 11, NULL); /* SlbWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 12, NULL); /* TemRefSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 13, NULL); /* MolEntSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 22, NULL); /* ExpFreSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 23, NULL); /* ExpFreSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 28, NULL); /* KsorMph */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 31, NULL); /* KomSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 32, NULL); /* KomSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 33, NULL); /* ConLiqRefSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 34, NULL); /* ConLiqRefSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 43, NULL); /* DT50SedRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 44, NULL); /* DT50WatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 46, NULL); /* TemRefTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 47, NULL); /* TemRefTraWat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 69, NULL); /* CofDifWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 75, NULL); /* MolEntTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (3, 76, NULL); /* MolEntTraWat */

/* 4 MURVA/TOLKA for ORBA TAVIK */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 8, NULL); /* PreVapRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 9, NULL); /* TemRefVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 10, NULL); /* MolEntVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 11, NULL); /* SlbWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 12, NULL); /* TemRefSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 13, NULL); /* MolEntSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 15, NULL); /* KomEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 20, NULL); /* ConLiqRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 21, NULL); /* ExpFre */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 26, '1;2'); /* OptCofFreCode */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 42, NULL); /* DT50Ref */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 43, NULL); /* DT50SedRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 44, NULL); /* DT50WatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 45, NULL); /* TemRefTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 46, NULL); /* TemRefTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 47, NULL); /* TemRefTraWat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 48, NULL); /* MolEntTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 75, NULL); /* MolEntTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 76, NULL); /* MolEntTraWat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 200, NULL); /* ExpTemTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (4, 201, NULL); /* PfTra */

/* 5 ZOLVAR for VARNAK */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 8, NULL); /* PreVapRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 9, NULL); /* TemRefVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 10, NULL); /* MolEntVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 11, NULL); /* SlbWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 12, NULL); /* TemRefSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 13, NULL); /* MolEntSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 22, NULL); /* ExpFreSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 23, NULL); /* ExpFreSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 28, NULL); /* KsorMph */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 31, NULL); /* KomSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 32, NULL); /* KomSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 33, NULL); /* ConLiqRefSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 34, NULL); /* ConLiqRefSus */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 43, NULL); /* DT50SedRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 44, NULL); /* DT50WatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 46, NULL); /* TemRefTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 47, NULL); /* TemRefTraWat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 69, NULL); /* CofDifWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 75, NULL); /* MolEntTraSed */
INSERT INTO ATTRIBUTESPERMODEL VALUES (5, 76, NULL); /* MolEntTraWat */

/* 6 VELDA for VARNAK */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 8, NULL); /* PreVapRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 9, NULL); /* TemRefVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 10, NULL); /* MolEntVap */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 11, NULL); /* SlbWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 12, NULL); /* TemRefSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 13, NULL); /* MolEntSlb */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 15, NULL); /* KomEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 18, NULL); /* MolEntSor */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 19, NULL); /* TemRefSor */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 20, NULL); /* ConLiqRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 21, NULL); /* ExpFre */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 24, NULL); /* FacSorNeqEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 25, NULL); /* CofDesRat */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 26, '1;2'); /* OptCofFreCode */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 42, NULL); /* DT50Ref */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 45, NULL); /* TemRefTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 48, NULL); /* MolEntTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 49, NULL); /* OptCntLiqTraRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 50, NULL); /* ExpLiqTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 51, NULL); /* CntLiqTraRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 61, NULL); /* FacUpt */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 62, NULL); /* FacWasCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 63, NULL); /* DT50DspCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 64, NULL); /* DT50PenCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 65, NULL); /* DT50TraCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 66, NULL); /* DT50VolCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 67, NULL); /* OptDspCrp */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 68, NULL); /* CofDifAirRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 69, NULL); /* CofDifWatRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 70, NULL); /* TemRefDif */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 71, NULL); /* DT50AnaRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 72, NULL); /* TemRefTraAna */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 73, NULL); /* DT50WatLayRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (6, 74, NULL); /* MolEntTraAna */

/* 7 MURVA for ORBA  TAVIK */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 7, NULL); /* MolMass */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 15, NULL); /* KomEql */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 20, NULL); /* ConLiqRef */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 21, NULL); /* ExpFre */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 26, '1;2'); /* OptCofFreCode */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 42, NULL); /* DT50Ref */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 45, NULL); /* TemRefTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 200, NULL); /* ExpTemTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 201, NULL); /* PfTra */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 300, NULL); /* OptTraBip */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 301, NULL); /* DT50TraBip */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 302, NULL); /* NumDayLagTraBip */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 303, NULL); /* CntLiqTraMea */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 304, NULL); /* OptCntLiqTraMea */
INSERT INTO ATTRIBUTESPERMODEL VALUES (7, 305, NULL); /* Q10FacTraSol */

INSERT INTO SYSTABLES (TABLENAME, HIGHESTID) VALUES ('ATTRIBUTES', 305);
INSERT INTO SYSTABLES (TABLENAME, HIGHESTID) VALUES ('MODELVERSIONS', 7);

COMMIT;
