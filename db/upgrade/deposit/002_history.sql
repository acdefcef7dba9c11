/*
  The history of changes ("who did what"): its table, procedures and the triggers of the slips,
  kinds, tariffs and settings (see history.sql and history_deposit.sql).
*/
-- skip if table exists: GECMIS
INPUT history.sql;
INPUT history_deposit.sql;
