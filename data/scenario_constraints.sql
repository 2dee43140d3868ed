/*
  The message table of the error handler: one row per named constraint of the
  schema, read from the system tables so that a constraint can never lack its
  row. Runs after every table exists.

  Checks carry their rule text and no message, so the user sees the rule;
  keys carry their kind and a message, because the engine's own text for a
  key violation means nothing to a user.
*/

/* A fresh transaction: an older snapshot would not see the constraints
   created since it began. */
COMMIT;

INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT)
SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$RELATION_NAME),
       (SELECT FIRST 1 TRIM(SUBSTRING(CAST(TR.RDB$TRIGGER_SOURCE AS VARCHAR(1000)) FROM 7))
          FROM RDB$CHECK_CONSTRAINTS CC
          JOIN RDB$TRIGGERS TR ON TR.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME
         WHERE CC.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME),
       ''
  FROM RDB$RELATION_CONSTRAINTS RC
  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME
 WHERE RC.RDB$CONSTRAINT_TYPE = 'CHECK' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0;

INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT)
SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$RELATION_NAME), 'Primary key',
       'A record with this code already exists in ' || TRIM(RC.RDB$RELATION_NAME) || ', please choose another code.'
  FROM RDB$RELATION_CONSTRAINTS RC
  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME
 WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0;

INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT)
SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$RELATION_NAME), 'Unique key',
       'This value is already used in ' || TRIM(RC.RDB$RELATION_NAME) || ', please choose another one.'
  FROM RDB$RELATION_CONSTRAINTS RC
  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME
 WHERE RC.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0;

/* A foreign key is violated when a row names a master that does not exist. */
INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT)
SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$RELATION_NAME), 'Foreign key',
       'The chosen code does not exist in ' || TRIM(MASTER.RDB$RELATION_NAME) || '.'
  FROM RDB$RELATION_CONSTRAINTS RC
  JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME
  JOIN RDB$RELATION_CONSTRAINTS MASTER ON MASTER.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ
  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME
 WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0;

UPDATE CONSTRAINTS SET XTEXT = 'A substance with this code already exists, please choose another code.'
 WHERE CODE = 'PK_077_SUBSTANCES';
UPDATE CONSTRAINTS SET XTEXT = 'A substance with this name already exists, please choose another name.'
 WHERE CODE = 'UK_076_NAME_SUBSTANCES';

/* The record rules show their rule in the words users know them by. */
UPDATE CONSTRAINTS SET XCONSTRAINT = '(HLim4<=HLim3L And HLim3L<=HLim3U And' || ASCII_CHAR(13) || ASCII_CHAR(10) ||
                                     'HLim3U<=HLim2 And HLim2<=HLim1)', XTEXT = ''
 WHERE CODE = 'RC_CROPS';
UPDATE CONSTRAINTS SET XCONSTRAINT = '(HarvestYearOffSet>=EmergenceYearOffset)', XTEXT = ''
 WHERE CODE = 'TC_CULTSEQCROPSA';
UPDATE CONSTRAINTS SET XCONSTRAINT = '(ZSurWat<=ZDra)', XTEXT = ''
 WHERE CODE = 'RC_DRAINAGES';
UPDATE CONSTRAINTS SET XCONSTRAINT = '(Abs(FraSand+FraSilt+FraClay-1)<=0.001)', XTEXT = ''
 WHERE CODE = 'RC_SOILBUILDBLOCKS';

/* Kept from the time the irrigation threshold lived on CROPS; the column has
   moved to CULTIVATIONSEQUENCEXCROPSA, where CULTIVATIONSEQUENCEXCROPSA_6
   holds the same rule. */
INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT) VALUES ('CROPS_12', 'CROPS', '(IrgThreshold>=0)', '');
INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT) VALUES ('CROPS_15', 'CROPS', '(IrgThreshold>=0)', '');
