/*
  History of changes ("who did what"), shared by the catalogue and the deposit databases.

  Every recorded change is one row of GECMIS with its changed fields in GECMIS_ALAN. Rows are
  written by triggers of the watched tables in the transaction that makes the change, so a
  change that commits is recorded and one that is rolled back leaves nothing. While that
  transaction runs, its own rows stay open: further changes of the same record in it are merged
  into the same row (an intake is one row however often the slip was posted before "Kaydet").
  Once the transaction has ended, a row can no longer be changed or deleted (GECMIS_BUD).

  The operator and the workstation are what the program hands the connection after the login
  (USER_SESSION variables EMANET_KULLANICI and EMANET_ISTASYON, set through a WIN1254
  connection: the engine keeps them as bytes without a character set, read back here as WIN1254);
  a connection without them (an older program, a tool) is recorded under its database account
  and client host.

  Chain: each row names the newest row its transaction could see when the row was opened
  (ONCEKI_ID) and that row's digest (ONCEKI_OZET); its own digest OZET covers its content, its
  fields and ONCEKI_OZET. A row changed afterwards no longer matches its digest; a row removed
  leaves the row after it pointing at nothing. The digest is the engine's HASH(), a 64-bit
  non-cryptographic hash: it shows changes made without recomputing the chain, not a forger who
  recomputes it.
*/

CREATE SEQUENCE GEN_GECMIS_ID;

CREATE TABLE GECMIS (
  ID              BIGINT NOT NULL,
  ZAMAN           TIMESTAMP NOT NULL,
  KULLANICI       VARCHAR(50),
  ISTASYON        VARCHAR(100),
  ISLEM           VARCHAR(40),
  TABLO           VARCHAR(31) COLLATE WIN1254,
  KAYIT_ID        INTEGER,
  EVRAK_NO        VARCHAR(20) COLLATE WIN1254,
  BARKOD          VARCHAR(20) COLLATE WIN1254,
  ALINAN_ESKI     NUMERIC(18,2),
  ALINAN_YENI     NUMERIC(18,2),
  ISLEM_NO        BIGINT,
  ONCEKI_ID       BIGINT,
  ONCEKI_OZET     BIGINT,
  OZET            BIGINT,
  CONSTRAINT PK_GECMIS PRIMARY KEY (ID)
);

CREATE TABLE GECMIS_ALAN (
  GECMIS_ID       BIGINT NOT NULL,
  ALAN            VARCHAR(40) NOT NULL,
  ESKI            VARCHAR(500),
  YENI            VARCHAR(500),
  CONSTRAINT PK_GECMIS_ALAN PRIMARY KEY (GECMIS_ID, ALAN)
);

CREATE EXCEPTION E_GECMIS_DEGISMEZ 'Geçmiş kayıtları değiştirilemez ve silinemez.';
COMMIT;

/* The newest row (chain head), the rows by time (history window, cash-up), the rows of a record
   (a slip's history), the open rows of a transaction, the row that follows a row. */
CREATE DESCENDING INDEX IX_GECMIS_ID_DESC ON GECMIS (ID);
CREATE INDEX IX_GECMIS_ZAMAN ON GECMIS (ZAMAN);
CREATE INDEX IX_GECMIS_KAYIT ON GECMIS (TABLO, KAYIT_ID);
CREATE INDEX IX_GECMIS_ISLEM_NO ON GECMIS (ISLEM_NO);
CREATE INDEX IX_GECMIS_ONCEKI_ID ON GECMIS (ONCEKI_ID);
COMMIT;

SET TERM ^ ;

/* A value as the history shows it: dd.mm.yyyy hh:mm:ss for a moment. */
CREATE FUNCTION F_GECMIS_ZAMAN (T TIMESTAMP) RETURNS VARCHAR(20)
AS
BEGIN
  IF (T IS NULL) THEN
    RETURN NULL;
  RETURN LPAD(EXTRACT(DAY FROM T), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM T), 2, '0') || '.'
         || EXTRACT(YEAR FROM T) || ' ' || LPAD(EXTRACT(HOUR FROM T), 2, '0') || ':'
         || LPAD(EXTRACT(MINUTE FROM T), 2, '0') || ':' || LPAD(TRUNC(EXTRACT(SECOND FROM T)), 2, '0');
END^

/* An amount with a decimal comma. */
CREATE FUNCTION F_GECMIS_TUTAR (N NUMERIC(18,2)) RETURNS VARCHAR(30)
AS
BEGIN
  IF (N IS NULL) THEN
    RETURN NULL;
  RETURN REPLACE(CAST(N AS VARCHAR(30)), '.', ',');
END^

/* One value of the digest's text: its length before it, so that no two different contents give
   the same text; NULL is marked apart from every text. */
CREATE FUNCTION F_GECMIS_PARCA (V VARCHAR(600)) RETURNS VARCHAR(620)
AS
BEGIN
  IF (V IS NULL) THEN
    RETURN 'N;';
  RETURN CHAR_LENGTH(V) || ':' || V || ';';
END^

/* The digest a row should carry, from its stored content and fields. */
CREATE PROCEDURE SP_GECMIS_OZET (GID BIGINT)
RETURNS (OZET BIGINT)
AS
DECLARE ALAN VARCHAR(40);
DECLARE ESKI VARCHAR(500);
DECLARE YENI VARCHAR(500);
BEGIN
  OZET = NULL;
  SELECT HASH(F_GECMIS_PARCA(G.ID) || F_GECMIS_PARCA(CAST(G.ZAMAN AS VARCHAR(30)))
              || F_GECMIS_PARCA(G.KULLANICI) || F_GECMIS_PARCA(G.ISTASYON) || F_GECMIS_PARCA(G.ISLEM)
              || F_GECMIS_PARCA(G.TABLO) || F_GECMIS_PARCA(G.KAYIT_ID) || F_GECMIS_PARCA(G.EVRAK_NO)
              || F_GECMIS_PARCA(G.BARKOD) || F_GECMIS_PARCA(G.ALINAN_ESKI)
              || F_GECMIS_PARCA(G.ALINAN_YENI) || F_GECMIS_PARCA(G.ONCEKI_ID)
              || F_GECMIS_PARCA(G.ONCEKI_OZET))
    FROM GECMIS G
    WHERE G.ID = :GID
    INTO :OZET;
  IF (OZET IS NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  FOR SELECT A.ALAN, A.ESKI, A.YENI
      FROM GECMIS_ALAN A
      WHERE A.GECMIS_ID = :GID
      ORDER BY A.ALAN
      INTO :ALAN, :ESKI, :YENI
  DO
    OZET = HASH(OZET || ';' || F_GECMIS_PARCA(ALAN) || F_GECMIS_PARCA(ESKI) || F_GECMIS_PARCA(YENI));
  SUSPEND;
END^

/* Seals a row of this transaction again after a change: its digest, and the link of the row of
   this transaction that follows it (rows of one transaction follow each other in a line), and so
   on while digests change. A change of the newest row, the common case, touches it alone. */
CREATE PROCEDURE SP_GECMIS_MUHURLE (GID BIGINT)
AS
DECLARE ESKI_OZET BIGINT;
DECLARE YENI_OZET BIGINT;
DECLARE SONRAKI BIGINT;
BEGIN
  WHILE (GID IS NOT NULL) DO
  BEGIN
    ESKI_OZET = NULL;
    SELECT G.OZET FROM GECMIS G WHERE G.ID = :GID INTO :ESKI_OZET;
    SELECT S.OZET FROM SP_GECMIS_OZET(:GID) S INTO :YENI_OZET;
    IF (YENI_OZET IS NOT DISTINCT FROM ESKI_OZET) THEN
      LEAVE;
    UPDATE GECMIS G SET G.OZET = :YENI_OZET WHERE G.ID = :GID;
    SONRAKI = NULL;
    SELECT FIRST 1 G.ID FROM GECMIS G
      WHERE G.ONCEKI_ID = :GID AND G.ISLEM_NO = CURRENT_TRANSACTION
      ORDER BY G.ID
      INTO :SONRAKI;
    IF (SONRAKI IS NOT NULL) THEN
      UPDATE GECMIS G SET G.ONCEKI_OZET = :YENI_OZET WHERE G.ID = :SONRAKI;
    GID = SONRAKI;
  END
END^

/* The row of this transaction for a record, made when there is none yet (YENI_SATIR 1 always
   makes a new one; YENI says whether it was made now). ISLEM given replaces the row's action;
   EVRAK_NO and BARKOD follow the record. */
CREATE PROCEDURE SP_GECMIS_AC (TABLO VARCHAR(31), KAYIT_ID INTEGER, ISLEM VARCHAR(40),
                               EVRAK_NO VARCHAR(20), BARKOD VARCHAR(20), YENI_SATIR INTEGER)
RETURNS (GID BIGINT, YENI BIGINT)
AS
DECLARE ONCEKI BIGINT;
DECLARE ONCEKI_OZET BIGINT;
BEGIN
  GID = NULL;
  YENI = 0;
  IF (YENI_SATIR = 0) THEN
    SELECT FIRST 1 G.ID
      FROM GECMIS G
      WHERE G.TABLO = :TABLO AND G.KAYIT_ID = :KAYIT_ID AND G.ISLEM_NO = CURRENT_TRANSACTION
      ORDER BY G.ID DESC
      INTO :GID;
  IF (GID IS NOT NULL) THEN
  BEGIN
    UPDATE GECMIS G
      SET G.ISLEM = COALESCE(:ISLEM, G.ISLEM), G.EVRAK_NO = :EVRAK_NO, G.BARKOD = :BARKOD
      WHERE G.ID = :GID;
    SUSPEND;
    EXIT;
  END
  SELECT FIRST 1 G.ID, G.OZET FROM GECMIS G ORDER BY G.ID DESC INTO :ONCEKI, :ONCEKI_OZET;
  GID = NEXT VALUE FOR GEN_GECMIS_ID;
  YENI = 1;
  INSERT INTO GECMIS (ID, ZAMAN, KULLANICI, ISTASYON, ISLEM, TABLO, KAYIT_ID, EVRAK_NO, BARKOD,
                      ISLEM_NO, ONCEKI_ID, ONCEKI_OZET)
  VALUES (:GID, CURRENT_TIMESTAMP,
          COALESCE(CAST(RDB$GET_CONTEXT('USER_SESSION', 'EMANET_KULLANICI') AS VARCHAR(50) CHARACTER SET WIN1254),
                   CURRENT_USER),
          CAST(LEFT(COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'EMANET_ISTASYON'),
                             RDB$GET_CONTEXT('SYSTEM', 'CLIENT_HOST'),
                             RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS')), 100) AS VARCHAR(100) CHARACTER SET WIN1254),
          COALESCE(:ISLEM, 'Değiştirildi'), :TABLO, :KAYIT_ID, :EVRAK_NO, :BARKOD,
          CURRENT_TRANSACTION, :ONCEKI, :ONCEKI_OZET);
  SUSPEND;
END^

/* One changed field of a row of this transaction: the first old value stays, the new value
   follows the latest change; a field changed back to its first value leaves the row. */
CREATE PROCEDURE SP_GECMIS_ALAN (GID BIGINT, ALAN VARCHAR(40), ESKI VARCHAR(500), YENI VARCHAR(500))
AS
DECLARE ILK VARCHAR(500);
DECLARE VAR_ INTEGER;
BEGIN
  IF (GID IS NULL OR ESKI IS NOT DISTINCT FROM YENI) THEN
    EXIT;
  VAR_ = 0;
  FOR SELECT A.ESKI FROM GECMIS_ALAN A WHERE A.GECMIS_ID = :GID AND A.ALAN = :ALAN INTO :ILK DO
    VAR_ = 1;
  IF (VAR_ = 0) THEN
    INSERT INTO GECMIS_ALAN (GECMIS_ID, ALAN, ESKI, YENI) VALUES (:GID, :ALAN, :ESKI, :YENI);
  ELSE IF (ILK IS NOT DISTINCT FROM YENI) THEN
    DELETE FROM GECMIS_ALAN A WHERE A.GECMIS_ID = :GID AND A.ALAN = :ALAN;
  ELSE
    UPDATE GECMIS_ALAN A SET A.YENI = :YENI WHERE A.GECMIS_ID = :GID AND A.ALAN = :ALAN;
END^

/* Rows of ended transactions stay as they are. */
CREATE TRIGGER GECMIS_BUD FOR GECMIS
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (OLD.ISLEM_NO IS DISTINCT FROM CURRENT_TRANSACTION) THEN
    EXCEPTION E_GECMIS_DEGISMEZ;
  IF (UPDATING) THEN
    IF (NEW.ID IS DISTINCT FROM OLD.ID OR NEW.ISLEM_NO IS DISTINCT FROM OLD.ISLEM_NO) THEN
      EXCEPTION E_GECMIS_DEGISMEZ;
END^

CREATE TRIGGER GECMIS_ALAN_BIUD FOR GECMIS_ALAN
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE GID BIGINT;
BEGIN
  GID = IIF(DELETING, OLD.GECMIS_ID, NEW.GECMIS_ID);
  IF (NOT EXISTS (SELECT 1 FROM GECMIS G WHERE G.ID = :GID AND G.ISLEM_NO = CURRENT_TRANSACTION)) THEN
    EXCEPTION E_GECMIS_DEGISMEZ;
  IF (UPDATING) THEN
    IF (OLD.GECMIS_ID IS DISTINCT FROM NEW.GECMIS_ID OR OLD.ALAN IS DISTINCT FROM NEW.ALAN) THEN
      EXCEPTION E_GECMIS_DEGISMEZ;
END^

/* The check of the chain, from the oldest row: the first row that breaks it and why (1 its
   content no longer matches its digest, 2 the row it links to is gone, 3 the row it links to
   has another digest than the one recorded, 4 it links to no row although rows before it do);
   SATIR NULL when the chain is whole. SAYI: rows checked. Only the first rows may link to
   nothing (several when counters wrote the very first changes at the same moment). */
CREATE PROCEDURE SP_GECMIS_DENETLE
RETURNS (SATIR BIGINT, NEDEN INTEGER, ONCEKI BIGINT, SAYI BIGINT)
AS
DECLARE GID BIGINT;
DECLARE OZET BIGINT;
DECLARE HESAP BIGINT;
DECLARE ONCEKI_OZET BIGINT;
DECLARE GERCEK BIGINT;
DECLARE VAR_ INTEGER;
DECLARE BAGLI INTEGER;
BEGIN
  SATIR = NULL;
  NEDEN = 0;
  BAGLI = 0;
  ONCEKI = NULL;
  SAYI = 0;
  FOR SELECT G.ID, G.OZET, G.ONCEKI_ID, G.ONCEKI_OZET
      FROM GECMIS G
      ORDER BY G.ID
      INTO :GID, :OZET, :ONCEKI, :ONCEKI_OZET
  DO
  BEGIN
    SAYI = SAYI + 1;
    SELECT S.OZET FROM SP_GECMIS_OZET(:GID) S INTO :HESAP;
    IF (HESAP IS DISTINCT FROM OZET) THEN
      NEDEN = 1;
    ELSE IF (ONCEKI IS NULL) THEN
    BEGIN
      IF (BAGLI = 1) THEN
        NEDEN = 4;
    END
    ELSE
    BEGIN
      BAGLI = 1;
      VAR_ = 0;
      FOR SELECT P.OZET FROM GECMIS P WHERE P.ID = :ONCEKI INTO :GERCEK DO
        VAR_ = 1;
      IF (VAR_ = 0) THEN
        NEDEN = 2;
      ELSE IF (GERCEK IS DISTINCT FROM ONCEKI_OZET) THEN
        NEDEN = 3;
    END
    IF (NEDEN > 0) THEN
    BEGIN
      SATIR = GID;
      SUSPEND;
      EXIT;
    END
  END
  ONCEKI = NULL;
  SUSPEND;
END^

SET TERM ; ^
COMMIT;
