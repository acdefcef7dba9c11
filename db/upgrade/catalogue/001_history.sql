/*
  The history of changes ("who did what") of the catalogue: its table, procedures and the
  triggers of the companies and the users (see history.sql and history_catalogue.sql).
*/
-- skip if table exists: GECMIS
INPUT history.sql;
INPUT history_catalogue.sql;
