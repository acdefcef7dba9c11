/*
  Deposit database of one company: slips, their lines, item kinds, tariffs and settings,
  with the rules that compute durations, prices and totals.

  The database is created with default character set WIN1254; human text sorts with the
  Turkish collation PXW_TURK, codes (slip number, barcode, identity number, file name)
  compare byte by byte (WIN1254), so a barcode differing only in letter case is another
  barcode.

  Computed columns (the slip's durations, PARCA_ADET, TUTAR, KALAN_TUTAR; a line's UCRET
  and TUTAR) are recomputed on every insert and update; values sent for them are ignored.
  See PRICING.md for the pricing rule in the counter's words.
*/

ALTER CHARACTER SET WIN1254 SET DEFAULT COLLATION PXW_TURK;
COMMIT;

CREATE SEQUENCE GEN_EMANET_FISI_ID;
CREATE SEQUENCE GEN_EMANET_CINSI_ID;
CREATE SEQUENCE GEN_CINSI_ID;
CREATE SEQUENCE GEN_TARIFE_ID;
CREATE SEQUENCE GEN_TANIMLAR_ID;

/* The deposit slip. */
CREATE TABLE EMANET_FISI (
  ID              INTEGER NOT NULL,
  EVRAK_NO        VARCHAR(20) COLLATE WIN1254,
  BARKOD          VARCHAR(20) COLLATE WIN1254,
  EMANET_ALAN     VARCHAR(100),
  EMANET_VEREN    VARCHAR(100),
  ALIS_TARIH      TIMESTAMP,
  VERIS_TARIH     TIMESTAMP,
  ADI_SOYADI      VARCHAR(100),
  BABA_ADI        VARCHAR(100),
  DOGUM_TARIHI    DATE,
  DOGUM_YERI      VARCHAR(100),
  CILT            VARCHAR(20) COLLATE WIN1254,
  SAYFA           VARCHAR(20) COLLATE WIN1254,
  KUTUK           VARCHAR(20) COLLATE WIN1254,
  TC_NO           VARCHAR(20) COLLATE WIN1254,
  PARCA_ADET      INTEGER,
  RAF             VARCHAR(50),
  TAHMINI_TESLIM  TIMESTAMP,
  TAHMINI_SAAT    INTEGER,
  TAHMINI_GUN     INTEGER,
  TAHMINI_HAFTA   INTEGER,
  TAHMINI_AY      INTEGER,
  SAAT            INTEGER,
  GUN             INTEGER,
  HAFTA           INTEGER,
  AY              INTEGER,
  TESLIMAT        INTEGER DEFAULT 0,
  NOTLAR          BLOB SUB_TYPE TEXT,
  ALINAN_UCRET    NUMERIC(18,2),
  TUTAR           NUMERIC(18,2),
  KALAN_TUTAR     NUMERIC(18,2),
  RESIM           VARCHAR(255) COLLATE WIN1254,
  CONSTRAINT PK_EMANET_FISI PRIMARY KEY (ID)
);

/* One line per kind on a slip. GUNCEL is a change counter: raising it re-prices the line. */
CREATE TABLE EMANET_CINSI (
  ID              INTEGER NOT NULL,
  EMANET_ID       INTEGER,
  CINSI_ID        INTEGER,
  ADET            INTEGER DEFAULT 1,
  UCRET           NUMERIC(18,4),
  TUTAR           NUMERIC(18,2),
  GUNCEL          INTEGER DEFAULT 0,
  CONSTRAINT PK_EMANET_CINSI PRIMARY KEY (ID)
);

/* Item kinds. */
CREATE TABLE CINSI (
  ID              INTEGER NOT NULL,
  EMANET_CINSI    VARCHAR(100),
  CONSTRAINT PK_CINSI PRIMARY KEY (ID)
);

/* Tariff rows: for a kind, a time unit (0 hours, 1 days, 2 weeks, 3 months), a band
   ILK..SON in that unit and the band's price. */
CREATE TABLE TARIFE (
  ID              INTEGER NOT NULL,
  CINSI_ID        INTEGER,
  TURU            INTEGER,
  ILK             NUMERIC(18,2),
  SON             NUMERIC(18,2),
  UCRET           NUMERIC(18,2),
  CONSTRAINT PK_TARIFE PRIMARY KEY (ID)
);

/* Working settings (one row): working time unit and the last slip number given out. */
CREATE TABLE TANIMLAR (
  ID              INTEGER NOT NULL,
  CALISMA_TURU    INTEGER,
  FIS_NO          VARCHAR(20) COLLATE WIN1254,
  CONSTRAINT PK_TANIMLAR PRIMARY KEY (ID)
);
COMMIT;

/* Lists: all deposits by intake or return time, held ones by TESLIMAT and intake time,
   returned ones by return time; ordered by slip number or a date. */
CREATE INDEX IX_EMANET_FISI_ALIS_TARIH ON EMANET_FISI (ALIS_TARIH);
CREATE INDEX IX_EMANET_FISI_VERIS_TARIH ON EMANET_FISI (VERIS_TARIH);
CREATE INDEX IX_EMANET_FISI_TESLIMAT ON EMANET_FISI (TESLIMAT, ALIS_TARIH);
CREATE INDEX IX_EMANET_FISI_EVRAK_NO ON EMANET_FISI (EVRAK_NO);
/* Return by barcode. Barcodes are random and not unique by rule, so the index is not unique. */
CREATE INDEX IX_EMANET_FISI_BARKOD ON EMANET_FISI (BARKOD);
/* A slip's lines (every list row names its kinds); lines of a kind (guard before a kind is
   deleted); tariff rows of a kind. */
CREATE INDEX IX_EMANET_CINSI_EMANET_ID ON EMANET_CINSI (EMANET_ID);
CREATE INDEX IX_EMANET_CINSI_CINSI_ID ON EMANET_CINSI (CINSI_ID);
CREATE INDEX IX_TARIFE_CINSI_ID ON TARIFE (CINSI_ID);
COMMIT;

SET TERM ^ ;

/*
  Durations from BASLA to BITIS in started units.
  The clock counts whole seconds: fractions of a second are dropped from both ends (DATEDIFF
  in seconds counts second boundaries). Elapsed seconds are rounded up to whole minutes,
  minutes up to hours, hours up to days (24), days up to weeks (7). Months: the smallest m for
  which BASLA plus m calendar months reaches BITIS (31 January plus one month is the last day
  of February). A span of zero, or one that ends before it starts, is 0 in every unit.
  NULL when either end is missing.
*/
CREATE PROCEDURE SP_SURE (BASLA TIMESTAMP, BITIS TIMESTAMP)
RETURNS (SAAT INTEGER, GUN INTEGER, HAFTA INTEGER, AY INTEGER)
AS
DECLARE SANIYE BIGINT;
DECLARE DAKIKA BIGINT;
DECLARE M INTEGER;
BEGIN
  SAAT = NULL;
  GUN = NULL;
  HAFTA = NULL;
  AY = NULL;
  IF (BASLA IS NULL OR BITIS IS NULL) THEN
    EXIT;
  SANIYE = DATEDIFF(SECOND, BASLA, BITIS);
  IF (SANIYE <= 0) THEN
  BEGIN
    SAAT = 0;
    GUN = 0;
    HAFTA = 0;
    AY = 0;
    EXIT;
  END
  DAKIKA = (SANIYE + 59) / 60;
  SAAT = (DAKIKA + 59) / 60;
  GUN = (SAAT + 23) / 24;
  HAFTA = (GUN + 6) / 7;

  /* BASLA plus the calendar month difference lands in the month of BITIS: one month fewer
     ends before BITIS, one more ends after it. So the answer is that difference, or one
     more when it still falls short. */
  M = (EXTRACT(YEAR FROM BITIS) - EXTRACT(YEAR FROM BASLA)) * 12
      + EXTRACT(MONTH FROM BITIS) - EXTRACT(MONTH FROM BASLA);
  IF (DATEDIFF(SECOND, BASLA, DATEADD(MONTH, M, BASLA)) < SANIYE) THEN
    M = M + 1;
  AY = M;
END^

/*
  Unit price of a kind for a duration given in all four units.
  A duration counts at least one started unit (a deposit taken in has begun its first hour,
  day, week and month); an unknown duration counts as that first unit.
  1. Among the kind's rows with a valid unit (0..3), the one with the smallest unit whose band
     holds the duration in that unit (ILK <= d <= SON; an empty ILK is 0; an empty SON holds
     nothing); on a tie the lowest ILK, then the lowest ID. Its price is the unit price.
  2. Else the kind's row with the largest unit and, within it, the greatest SON (then the
     lowest ID): its price once per started SON-long period of the duration in that unit
     (a row without a positive SON counts as a band of 1).
  3. A kind without valid tariff rows costs 0. An empty price counts as 0.
*/
CREATE PROCEDURE SP_FIYAT (CINSI_ID INTEGER, SAAT INTEGER, GUN INTEGER, HAFTA INTEGER, AY INTEGER)
RETURNS (UCRET NUMERIC(18,4))
AS
DECLARE FIYAT NUMERIC(18,2);
DECLARE TUR INTEGER;
DECLARE SON_ NUMERIC(18,2);
DECLARE D INTEGER;
DECLARE DONEM BIGINT;
DECLARE BULUNDU INTEGER;
BEGIN
  UCRET = 0;
  IF (CINSI_ID IS NULL) THEN
    EXIT;
  SAAT = MAXVALUE(COALESCE(SAAT, 0), 1);
  GUN = MAXVALUE(COALESCE(GUN, 0), 1);
  HAFTA = MAXVALUE(COALESCE(HAFTA, 0), 1);
  AY = MAXVALUE(COALESCE(AY, 0), 1);

  BULUNDU = 0;
  FOR SELECT FIRST 1 T.UCRET
      FROM TARIFE T
      WHERE T.CINSI_ID = :CINSI_ID
        AND T.TURU BETWEEN 0 AND 3
        AND COALESCE(T.ILK, 0) <= DECODE(T.TURU, 0, :SAAT, 1, :GUN, 2, :HAFTA, :AY)
        AND T.SON >= DECODE(T.TURU, 0, :SAAT, 1, :GUN, 2, :HAFTA, :AY)
      ORDER BY T.TURU, COALESCE(T.ILK, 0), T.ID
      INTO :FIYAT
  DO
    BULUNDU = 1;
  IF (BULUNDU = 1) THEN
  BEGIN
    UCRET = COALESCE(FIYAT, 0);
    EXIT;
  END

  FOR SELECT FIRST 1 T.TURU, T.SON, T.UCRET
      FROM TARIFE T
      WHERE T.CINSI_ID = :CINSI_ID
        AND T.TURU BETWEEN 0 AND 3
      ORDER BY T.TURU DESC, T.SON DESC NULLS LAST, T.ID
      INTO :TUR, :SON_, :FIYAT
  DO
    BULUNDU = 1;
  IF (BULUNDU = 0) THEN
    EXIT;

  D = DECODE(TUR, 0, SAAT, 1, GUN, 2, HAFTA, AY);
  IF (SON_ IS NULL OR SON_ <= 0) THEN
    SON_ = 1;
  /* Started periods, exactly: the quotient is truncated, so step up when it falls short. */
  DONEM = FLOOR(D / SON_);
  IF (DONEM * SON_ < D) THEN
    DONEM = DONEM + 1;
  UCRET = COALESCE(FIYAT, 0) * DONEM;
END^

/* Pieces and fee of a slip from its lines; writes only when they changed. */
CREATE PROCEDURE SP_FIS_TOPLAM (EMANET_ID INTEGER)
AS
DECLARE ADET INTEGER;
DECLARE TUTAR NUMERIC(18,2);
BEGIN
  IF (EMANET_ID IS NULL) THEN
    EXIT;
  SELECT COALESCE(SUM(C.ADET), 0), COALESCE(SUM(C.TUTAR), 0)
    FROM EMANET_CINSI C
    WHERE C.EMANET_ID = :EMANET_ID
    INTO :ADET, :TUTAR;
  UPDATE EMANET_FISI F
    SET F.PARCA_ADET = :ADET, F.TUTAR = :TUTAR
    WHERE F.ID = :EMANET_ID
      AND (F.PARCA_ADET IS DISTINCT FROM :ADET OR F.TUTAR IS DISTINCT FROM :TUTAR);
END^

/*
  The slip's kinds with their counts, in line order: "2 Valiz, 1 Canta". Empty text for a
  slip without lines. A line whose kind no longer exists (or has no name) is left out.
  Always exactly one row. The lines drive the join through their EMANET_ID index; the
  sort is on the few lines of the slip only.
*/
CREATE PROCEDURE SP_CINSI (ID INTEGER)
RETURNS (OP_CINSI VARCHAR(1000))
AS
DECLARE ADET INTEGER;
DECLARE ADI VARCHAR(100);
DECLARE PARCA VARCHAR(120);
DECLARE AYRAC VARCHAR(2);
BEGIN
  OP_CINSI = '';
  AYRAC = '';
  FOR SELECT C.ADET, K.EMANET_CINSI
      FROM EMANET_CINSI C
      LEFT JOIN CINSI K ON K.ID = C.CINSI_ID
      WHERE C.EMANET_ID = :ID
      ORDER BY C.ID + 0
      INTO :ADET, :ADI
  DO
  BEGIN
    IF (ADI IS NOT NULL AND ADI <> '') THEN
    BEGIN
      PARCA = AYRAC || COALESCE(ADET, 0) || ' ' || ADI;
      /* A very long list ends with an ellipsis instead of overflowing the column. */
      IF (CHAR_LENGTH(OP_CINSI) + CHAR_LENGTH(PARCA) > 995) THEN
      BEGIN
        OP_CINSI = OP_CINSI || AYRAC || '...';
        LEAVE;
      END
      OP_CINSI = OP_CINSI || PARCA;
      AYRAC = ', ';
    END
  END
  SUSPEND;
END^

/* Slip: key, durations and totals. Lines are not re-priced here: the client raises GUNCEL
   of every line after a date change. */
CREATE TRIGGER EMANET_FISI_BIU FOR EMANET_FISI
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE SAAT INTEGER;
DECLARE GUN INTEGER;
DECLARE HAFTA INTEGER;
DECLARE AY INTEGER;
DECLARE ADET INTEGER;
DECLARE TUTAR NUMERIC(18,2);
BEGIN
  IF (INSERTING AND NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_EMANET_FISI_ID;

  EXECUTE PROCEDURE SP_SURE(NEW.ALIS_TARIH, NEW.TAHMINI_TESLIM)
    RETURNING_VALUES :SAAT, :GUN, :HAFTA, :AY;
  NEW.TAHMINI_SAAT = SAAT;
  NEW.TAHMINI_GUN = GUN;
  NEW.TAHMINI_HAFTA = HAFTA;
  NEW.TAHMINI_AY = AY;

  EXECUTE PROCEDURE SP_SURE(NEW.ALIS_TARIH, NEW.VERIS_TARIH)
    RETURNING_VALUES :SAAT, :GUN, :HAFTA, :AY;
  NEW.SAAT = SAAT;
  NEW.GUN = GUN;
  NEW.HAFTA = HAFTA;
  NEW.AY = AY;

  SELECT COALESCE(SUM(C.ADET), 0), COALESCE(SUM(C.TUTAR), 0)
    FROM EMANET_CINSI C
    WHERE C.EMANET_ID = NEW.ID
    INTO :ADET, :TUTAR;
  NEW.PARCA_ADET = ADET;
  NEW.TUTAR = TUTAR;
  NEW.KALAN_TUTAR = TUTAR - COALESCE(NEW.ALINAN_UCRET, 0);
END^

/* A deleted slip takes its lines with it. */
CREATE TRIGGER EMANET_FISI_AD FOR EMANET_FISI
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  DELETE FROM EMANET_CINSI WHERE EMANET_ID = OLD.ID;
END^

/* Line: key, count of a new line, and the price for the slip's duration (the actual one
   once the slip is handed back, the expected one before). Every insert and update prices
   the line again. */
CREATE TRIGGER EMANET_CINSI_BIU FOR EMANET_CINSI
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE SAAT INTEGER;
DECLARE GUN INTEGER;
DECLARE HAFTA INTEGER;
DECLARE AY INTEGER;
DECLARE UCRET NUMERIC(18,4);
BEGIN
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.ID IS NULL) THEN
      NEW.ID = NEXT VALUE FOR GEN_EMANET_CINSI_ID;
    IF (NEW.ADET IS NULL) THEN
      NEW.ADET = 1;
  END

  SELECT IIF(F.VERIS_TARIH IS NULL, F.TAHMINI_SAAT, F.SAAT),
         IIF(F.VERIS_TARIH IS NULL, F.TAHMINI_GUN, F.GUN),
         IIF(F.VERIS_TARIH IS NULL, F.TAHMINI_HAFTA, F.HAFTA),
         IIF(F.VERIS_TARIH IS NULL, F.TAHMINI_AY, F.AY)
    FROM EMANET_FISI F
    WHERE F.ID = NEW.EMANET_ID
    INTO :SAAT, :GUN, :HAFTA, :AY;

  EXECUTE PROCEDURE SP_FIYAT(NEW.CINSI_ID, SAAT, GUN, HAFTA, AY) RETURNING_VALUES :UCRET;
  NEW.UCRET = UCRET;
  NEW.TUTAR = COALESCE(NEW.ADET, 0) * UCRET;
END^

/* Every change of lines updates the totals of the slips concerned. */
CREATE TRIGGER EMANET_CINSI_AIUD FOR EMANET_CINSI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE SP_FIS_TOPLAM(NEW.EMANET_ID);
  IF (NOT INSERTING) THEN
    IF (DELETING OR OLD.EMANET_ID IS DISTINCT FROM NEW.EMANET_ID) THEN
      EXECUTE PROCEDURE SP_FIS_TOPLAM(OLD.EMANET_ID);
END^

CREATE TRIGGER CINSI_BI FOR CINSI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_CINSI_ID;
END^

CREATE TRIGGER TARIFE_BI FOR TARIFE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_TARIFE_ID;
END^

CREATE TRIGGER TANIMLAR_BI FOR TANIMLAR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_TANIMLAR_ID;
END^

SET TERM ; ^
COMMIT;
