/*
  Rows every scenario database carries, also an otherwise empty one: the
  option lookups with the codes the program compares against, the placeholder
  records coded 'No' that a new run points at until the user chooses, the
  standard-scenario choices, graph templates and the system rows.

  The placeholders are locked: deleting one would, through the cascading
  foreign keys, delete every run that uses it.
*/

INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('GrwLev', 'Groundwater level time series', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('Dirichlet', 'Pressure head time series at the bottom of the profile', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('Flux', 'Sine-shaped flux at the bottom of the profile', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('Cauchy', 'Flux from the head of a deep aquifer through a resistance', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('FncGrwLev', 'Flux as a function of the groundwater level', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('ZeroFlux', 'No flux at the bottom of the profile', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('FreeDrain', 'Free drainage (unit gradient)', 'Yes');
INSERT INTO LBONAMES (LBONAMECODE, DESCRIPTION, LOCKED) VALUES ('Lysimeter', 'Seepage face of a lysimeter', 'Yes');

INSERT INTO OPTSHAPEGRWLEVS (OPTSHAPEGRWLEVCODE, NAME) VALUES ('ELLIPTIC', 'Elliptic groundwater level between drains');
INSERT INTO OPTSHAPEGRWLEVS (OPTSHAPEGRWLEVCODE, NAME) VALUES ('SINUSOIDAL', 'Sinusoidal groundwater level between drains');

INSERT INTO OPTDRAINAGETYPES (OPTDRAINAGETYPECODE, NAME) VALUES ('Channel', 'Open channel or ditch');
INSERT INTO OPTDRAINAGETYPES (OPTDRAINAGETYPECODE, NAME) VALUES ('Tube', 'Subsurface tube drain');

INSERT INTO TORTNAMES (TORTNAMECODE, DESCRIPTION) VALUES ('MillingtonQuirk', 'Millington and Quirk');
INSERT INTO TORTNAMES (TORTNAMECODE, DESCRIPTION) VALUES ('Troeh', 'Troeh');
INSERT INTO TORTNAMES (TORTNAMECODE, DESCRIPTION) VALUES ('Currie', 'Currie');

INSERT INTO OPTRHOS (OPTRHO) VALUES ('Calculate');
INSERT INTO OPTRHOS (OPTRHO) VALUES ('Input');

INSERT INTO EVAPORATIONOPTIONS (EVAPORATIONOPTIONCODE, DESCRIPTION) VALUES ('Input', 'Reference evapotranspiration from the weather file');
INSERT INTO EVAPORATIONOPTIONS (EVAPORATIONOPTIONCODE, DESCRIPTION) VALUES ('Penman', 'Penman, from radiation, temperature, humidity and wind');
INSERT INTO EVAPORATIONOPTIONS (EVAPORATIONOPTIONCODE, DESCRIPTION) VALUES ('Makkink', 'Makkink, from radiation and temperature');

INSERT INTO OPTLENCRPS (OPTLENCRP) VALUES ('Fixed');
INSERT INTO OPTLENCRPS (OPTLENCRP) VALUES ('Variable');

INSERT INTO CROPEVENTS (CROPEVENTCODE, NAME) VALUES ('Emg', 'Emergence');
INSERT INTO CROPEVENTS (CROPEVENTCODE, NAME) VALUES ('Har', 'Harvest');

INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES ('No', 'No irrigation', 'Yes');
INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES ('Sprinkler_Auto', 'Sprinkler, automatic when the soil gets too dry', 'Yes');
INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES ('Surface_Auto', 'Surface, automatic when the soil gets too dry', 'Yes');
INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES ('Sprinkler_Weekly', 'Sprinkler Weekly, irrigation depth calculated by model', 'Yes');
INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES ('Sprinkler_Fixed', 'Sprinkler, dates and amounts of the irrigation scheme', 'Yes');
INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES ('Surface_Fixed', 'Surface, dates and amounts of the irrigation scheme', 'Yes');

INSERT INTO APPLICATIONTYPES (APPLICATIONTYPECODE, NAME, LOCKED) VALUES ('AppSolSur', 'Application to the soil surface', 'Yes');
INSERT INTO APPLICATIONTYPES (APPLICATIONTYPECODE, NAME, LOCKED) VALUES ('AppCrpUsr', 'Application to the crop, intercepted fraction given', 'Yes');
INSERT INTO APPLICATIONTYPES (APPLICATIONTYPECODE, NAME, LOCKED) VALUES ('AppCrpLAI', 'Application to the crop, interception from the leaf area', 'Yes');
INSERT INTO APPLICATIONTYPES (APPLICATIONTYPECODE, NAME, LOCKED) VALUES ('AppSolTil', 'Application incorporated by tillage, depth (m) given', 'Yes');
INSERT INTO APPLICATIONTYPES (APPLICATIONTYPECODE, NAME, LOCKED) VALUES ('AppSolInj', 'Injection into the soil, depth (m) given', 'Yes');

INSERT INTO OPTCOFFRES (OPTCOFFRECODE, NAME) VALUES ('pH-independent', 'Sorption independent of pH');
INSERT INTO OPTCOFFRES (OPTCOFFRECODE, NAME) VALUES ('pH-dependent', 'Sorption depending on pH (acid and base forms)');
INSERT INTO OPTCOFFRES (OPTCOFFRECODE, NAME) VALUES ('UserDefined', 'Sorption coefficient given by the user');

INSERT INTO OPTDSPCRPS (OPTDSPCRP) VALUES ('Lumped');

INSERT INTO OPTDATEFORMATS (OPTDATEFORMATCODE, DESCRIPTION) VALUES ('DaysFromSta', 'Days from start');
INSERT INTO OPTDATEFORMATS (OPTDATEFORMATCODE, DESCRIPTION) VALUES ('YearsFromSta', 'Years from start');

INSERT INTO OPTHYDS (OPTHYD, DESCRIPTION) VALUES ('OnLine', 'Water flow calculated together with substance fate');

/* The simulation periods lie within the weather of the demonstration
   stations (1990 to 2010); the first year is the warming-up year. */
INSERT INTO OPTDELTIMEVTS (OPTDELTIMEVT, TIMSTART, TIMEND) VALUES ('NoRepeat', '1991-01-01', '2010-12-31');
INSERT INTO OPTDELTIMEVTS (OPTDELTIMEVT, TIMSTART, TIMEND) VALUES ('1', '1991-01-01', '2010-12-31');
INSERT INTO OPTDELTIMEVTS (OPTDELTIMEVT, TIMSTART, TIMEND) VALUES ('2', '1991-01-01', '2010-12-31');
INSERT INTO OPTDELTIMEVTS (OPTDELTIMEVT, TIMSTART, TIMEND) VALUES ('3', '1993-01-01', '2010-12-31');

INSERT INTO OPTDELTIMPRNS (OPTDELTIMPRNCODE) VALUES ('Other');
INSERT INTO OPTDELTIMPRNS (OPTDELTIMPRNCODE) VALUES ('Day');
INSERT INTO OPTDELTIMPRNS (OPTDELTIMPRNCODE) VALUES ('Month');
INSERT INTO OPTDELTIMPRNS (OPTDELTIMPRNCODE) VALUES ('Year');

INSERT INTO OPTHYSTERESISCODES (OPTHYSTERESISCODE, DESCRIPTION) VALUES ('No', 'No hysteresis');
INSERT INTO OPTHYSTERESISCODES (OPTHYSTERESISCODE, DESCRIPTION) VALUES ('Scanning', 'Hysteresis along scanning curves');

INSERT INTO OPTOUTPUTDEPTHTYPECODES (OPTOUTPUTDEPTHTYPECODE) VALUES ('Other');
INSERT INTO OPTOUTPUTDEPTHTYPECODES (OPTOUTPUTDEPTHTYPECODE) VALUES ('All');
INSERT INTO OPTOUTPUTDEPTHTYPECODES (OPTOUTPUTDEPTHTYPECODE) VALUES ('None');

INSERT INTO OPTREPORTS (OPTREPORTCODE) VALUES ('Leaching');
INSERT INTO OPTREPORTS (OPTREPORTCODE) VALUES ('None');

/* ------------------------------------------------------- placeholders */

INSERT INTO SUBSTANCES (SUBSTANCECODE, NAME, ISPARENT, OPTCNTLIQTRAREF, EXPLIQTRA, CNTLIQTRAREF, MOLENTTRA,
  OPTCOFFRECODE, PHCORRECTION, EXPFRE, CONLIQREF, COFDESRAT, FACSORNEQEQL, MOLENTSLB, MOLENTVAP, MOLENTSOR,
  TEMREFSOR, FACUPT, TEMREFDIF, COFDIFWATREF, COFDIFAIRREF, OPTDSPCRP, DT50DSPCRP, DT50PENCRP, DT50VOLCRP,
  DT50TRACRP, FACWASCRP, COMMENTS, LOCKED)
VALUES ('No', 'No substance', 'Yes', 'No', 0.7, 1, 65.4,
  'pH-independent', 0, 0.9, 1, 0, 0, 27, 95, 0,
  20, 0.5, 20, 4.3E-5, 0.43, 'Lumped', 1000000, 1000000, 1000000,
  1000000, 0.0001, 'Placeholder for runs without a substance', 'Yes');

INSERT INTO APPLICATIONSCHEMES (APPLICATIONSCHEMECODE, DESCRIPTION, LOCKED) VALUES ('No', 'No applications', 'Yes');
INSERT INTO IRRIGATIONSCHEMES (IRRIGATIONSCHEMECODE, IRRIGATIONTYPECODE, DESCRIPTION, LOCKED) VALUES ('No', 'No', 'No irrigation', 'Yes');
INSERT INTO DEPOSITIONSCHEMES (DEPOSITIONSCHEMECODE, DESCRIPTION, LOCKED) VALUES ('No', 'No deposition', 'Yes');
INSERT INTO TILLAGESCHEMES (TILLAGESCHEMECODE, DESCRIPTION, LOCKED) VALUES ('No', 'No tillage', 'Yes');
INSERT INTO CULTIVATIONSEQUENCES (CULTIVATIONSEQUENCECODE, NAME, REPEATCROPS, OPTLENCRP, LOCKED) VALUES ('No', 'No crops', 'Yes', 'Fixed', 'Yes');

/* ------------------------------------------ standard-scenario choices */

INSERT INTO ORBAIRRIGATIONSCHEMES (IRRIGATIONSCHEMECODE) VALUES ('No');
INSERT INTO ORBAOPTDELTIMEVTS (OPTDELTIMEVT) VALUES ('1');
INSERT INTO ORBAOPTDELTIMEVTS (OPTDELTIMEVT) VALUES ('2');
INSERT INTO ORBAOPTDELTIMEVTS (OPTDELTIMEVT) VALUES ('3');
INSERT INTO ORBAOPTDELTIMEVT (OPTDELTIMEVT) VALUES ('1');
INSERT INTO ORBASUBSTANCE (SUBSTANCECODE) VALUES ('No');
INSERT INTO ORBAAPPLICATIONSCHEME (APPLICATIONSCHEMECODE) VALUES ('No');

/* Graph jobs for the standard scenarios: annual leaching at 1 m and the
   water balance, in the viewer's command language. */
INSERT INTO ORBASETFILES (ORBASETFILENAME, FILETEXT) VALUES ('Leaching.set',
  'escape=^' || ASCII_CHAR(10) || 'open_graph' || ASCII_CHAR(10) || 'no_legendbox' || ASCII_CHAR(10) ||
  'legend_columns 1' || ASCII_CHAR(10) || 'x_text Days from start' || ASCII_CHAR(10) ||
  'title_1 Leaching across the lower boundary' || ASCII_CHAR(10));
INSERT INTO ORBASETFILES (ORBASETFILENAME, FILETEXT) VALUES ('WaterBalance.set',
  'escape=^' || ASCII_CHAR(10) || 'open_graph' || ASCII_CHAR(10) || 'no_legendbox' || ASCII_CHAR(10) ||
  'legend_columns 1' || ASCII_CHAR(10) || 'x_text Days from start' || ASCII_CHAR(10) ||
  'title_1 Water balance of the soil profile' || ASCII_CHAR(10));

/* ------------------------------------------------------ graph templates */

INSERT INTO XYGRAPHTEMPLATES (GRAPHTEMPLATECODE, NAME, FREETEXT, XUSE, YUSE, XMIN, XMAX, XMAJORDIV, XMINORDIV,
  Y1MIN, Y1MAX, Y1MAJORDIV, Y1MINORDIV)
VALUES ('Time20Years', 'Time axis of twenty years, free y axis', 'x_text Days from start' || ASCII_CHAR(10),
  'Yes', 'No', 0, 7305, 20, 2, NULL, NULL, NULL, NULL);
INSERT INTO XYGRAPHTEMPLATES (GRAPHTEMPLATECODE, NAME, FREETEXT, XUSE, YUSE, XMIN, XMAX, XMAJORDIV, XMINORDIV,
  Y1MIN, Y1MAX, Y1MAJORDIV, Y1MINORDIV)
VALUES ('Conc0to1', 'Concentration axis from 0 to 1, free time axis', 'y1_text Concentration' || ASCII_CHAR(10),
  'No', 'Yes', NULL, NULL, NULL, NULL, 0, 1, 10, NULL);
INSERT INTO XYGRAPHTEMPLATES (GRAPHTEMPLATECODE, NAME, FREETEXT, XUSE, YUSE, XMIN, XMAX, XMAJORDIV, XMINORDIV,
  Y1MIN, Y1MAX, Y1MAJORDIV, Y1MINORDIV)
VALUES ('Theta', 'Water content from 0 to 0.5 over twenty years', ASCII_CHAR(10),
  'Yes', 'Yes', 0, 7305, 20, 2, 0, 0.5, 5, 1);

/* ------------------------------------------------------------- system */

/* ACCESSED 'No': the program asks its first-access question once. The
   website is opened by the Help menu, so it is an https address. */
INSERT INTO DBINFO (DBVERSION, DBDATE, ACCESSED, EMAILSUPPORTADDRESS, WEBSITE)
VALUES (89, CURRENT_TIMESTAMP, 'No', 'helpdesk@kaldavelda.example.org', 'https://www.kaldavelda.example.org');

/* No project yet; the program re-points this row when the user opens one. */
INSERT INTO PROJECTLAST (PROJECTID) VALUES (0);
