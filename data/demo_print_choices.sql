/*
  Print options of the demonstration runs beyond the dictionary defaults
  (after run_print_defaults.sql): run 1 writes all vertical profiles, run 3
  the drainage of its two levels.
*/

UPDATE RUNPRINTVARIABLES SET CONGAS_VPRF = 'Yes', CONLIQ_VPRF = 'Yes', CONSYS_VPRF = 'Yes', CONSYSEQL_VPRF = 'Yes',
  CONSYSNEQ_VPRF = 'Yes', PREHEA_VPRF = 'Yes', TEM_VPRF = 'Yes', THETA_VPRF = 'Yes'
 WHERE RUNID = 1;

UPDATE RUNPRINTVARIABLES SET FLVLIQDRA_1 = 'Yes', FLVLIQDRA_2 = 'Yes', CONLIQDRA = 'Yes', AMADRA_1 = 'Yes', AMADRA_2 = 'Yes'
 WHERE RUNID = 3;
